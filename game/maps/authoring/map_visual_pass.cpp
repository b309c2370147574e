/*
 * Dresses a laid-out map: ground and decoration placements are rebuilt from the templates of the
 * chosen visual theme, and a ring of clouds is set just outside the map's edges. Apply drives it:
 * it resolves the theme, builds the whole new placement list, writes it to the map, then creates
 * the clouds. Ground fitting and cloud placing both rely on TemplateBounds, whose process-wide
 * cache PrepareTemplateBounds can fill beforehand. Random choices come from seeded generators, so
 * the order of draws is part of the result.
 */
#include "game/maps/authoring/map_visual_pass.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/core.h"
#include "engine/math/random.h"
#include "engine/render/renderer.h"
#include "engine/text/format.h"
#include "game/maps/authoring/map_authoring_error.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using engine::Vector3;

// XORed into the seed so that theme swaps and clouds draw from different sequences even when both
// start from the same seed. Changing either value changes the look of existing seeds.
constexpr int32_t kSwapSeedMix = 333476;
constexpr int32_t kCloudSeedMix = 827661;

// Variants that count towards the heavy limit in CreateClouds. Matching is by exact template name,
// so a renamed template no longer counts.
const std::set<std::string>& HeavyCloudVariants() {
  static const std::set<std::string> heavy = {"BW_Cloud_01", "BW_Cloud_02"};
  return heavy;
}

// Returns a reference, so the empty fallback has to be static. Otherwise the reference stays
// usable only while the template lives.
const std::string& NameOf(const MapTemplate& t) {
  static const std::string none;
  return t ? t->name() : none;
}

// With no table, or for a name absent from it, the weight is 1, so a new variant takes part
// without being listed. Zero, negative and NaN entries become 0, which bars the variant.
float Weight(const std::string& name, const std::map<std::string, float>* weights) {
  if (!weights) return 1.0f;
  const auto it = weights->find(name);
  if (it == weights->end()) return 1.0f;
  return it->second > 0.0f ? it->second : 0.0f;
}

// Compares template handles, not names, and gives the lowest matching row if a template is listed
// twice. A result of -1 means the template is not in the catalogue.
int32_t CatalogIndexOf(const MapAssetCatalog* catalog, const MapTemplate& t) {
  if (!catalog || !t) return -1;
  const auto& rows = catalog->Entries();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] && rows[i]->Template() == t) return static_cast<int32_t>(i);
  }
  return -1;
}

// The first matching definition wins. The pointer belongs to settings and must not outlive it.
const MapThemeDefinition* FindTheme(const MapGenerationSettings& settings, MapTheme theme) {
  for (const auto& definition : settings.VisualThemes()) {
    if (definition && definition->Theme() == theme) return definition.get();
  }
  return nullptr;
}

bool IsOutdoor(MapTheme theme) {
  return theme == MapTheme::Grass || theme == MapTheme::Desert || theme == MapTheme::Frozen;
}

// Stretches a ground tile to one cell across, never thicker than 0.5 m, with its top at 0.
MapPlacedAsset FitGround(const MapPlacedAsset& p, const MapTemplate& t, int32_t index,
                         float gridSize) {
  const engine::Bounds b = MapVisualPass::TemplateBounds(t);
  // A tile 1 m high gets 0.5 / 1 = 0.5, while one 0.2 m high stays at 1 because thin tiles are not
  // stretched. A flat tile divides by zero, and min turns the infinity into 1.
  const float sy = std::min(1.0f, 0.5f / (2.0f * b.extents.y));
  const float sx = gridSize / (2.0f * b.extents.x);
  const float sz = gridSize / (2.0f * b.extents.z);
  // Scaling happens about the pivot, so the scaled top is subtracted to bring the surface to 0.
  // The old y is dropped; x and z stay.
  const Vector3 position(p.Position().x, -(b.center.y + b.extents.y) * sy, p.Position().z);
  return MapPlacedAsset(t, index, NameOf(t), p.Kind(), position, p.EulerAngles(),
                        Vector3(sx, sy, sz), p.Footprint(), p.BlocksMovement(),
                        p.BlocksLineOfSight());
}

// The new placement list of a themed map, or an error before anything is changed.
std::vector<MapPlacedAsset> SwapPlacements(const MapDefinition& map,
                                           const MapThemeDefinition& theme, MapTheme resolved,
                                           int32_t seed) {
  const auto& ground = theme.Ground();
  if (ground.empty()) throw MapAuthoringError("Theme requires at least one ground prefab.");
  engine::math::Random swap(seed ^ kSwapSeedMix);
  const MapAssetCatalog* catalog = map.AssetCatalog().get();
  const MapGridDimensions dims = map.Dimensions();
  std::vector<MapPlacedAsset> placements;
  placements.reserve(map.PlacedAssets().size());
  for (const MapPlacedAsset& p : map.PlacedAssets()) {
    MapTemplate t = p.Template();
    if (p.Kind() == MapPlacementKind::Ground) {
      size_t index = 0;
      if (resolved == MapTheme::Mixed) {
        const engine::Vector2Int c = MapGrid::WorldToCell(p.Position(), dims, map.GridSize());
        // Mixed maps change ground in bands five cells wide along x. With three grounds, cells 0
        // to 4 use the first, 5 to 9 the second, and cell 17 gives 3 % 3 = 0, the first again.
        // Other themes use only the first ground.
        index = static_cast<size_t>(std::abs(c.x / 5)) % ground.size();
      }
      // Decorations without a catalogue index, markers of other kinds and the like keep their own
      // template below; only catalogued decorations are swapped, by the category of their old row.
      t = ground[index];
    } else if (p.Kind() == MapPlacementKind::Decoration && p.CatalogIndex() >= 0) {
      const MapAssetEntry* row = catalog ? catalog->Row(p.CatalogIndex()) : nullptr;
      t = theme.ChooseDecoration(row ? row->Category() : MapAssetCategory::Other, swap);
    }
    // A placement left without a template is dropped, so the new list can be shorter than the old
    // one.
    if (!t) continue;
    // The old index described the old template, so it is looked up again after the swap.
    const int32_t index = CatalogIndexOf(catalog, t);
    if (p.Kind() == MapPlacementKind::Ground) {
      placements.push_back(FitGround(p, t, index, map.GridSize()));
    } else {
      placements.emplace_back(t, index, NameOf(t), p.Kind(), p.Position(), p.EulerAngles(),
                              p.Scale(), p.Footprint(), p.BlocksMovement(), p.BlocksLineOfSight());
    }
  }
  return placements;
}

int32_t PickCloudIndex(const MapDefinition& map, const std::vector<int32_t>& indices,
                       const std::map<std::string, float>* weights, engine::math::Random& random,
                       bool excludeHeavy) {
  const auto& heavy = HeavyCloudVariants();
  const auto nameAt = [&](int32_t index) -> const std::string& {
    return NameOf(map.AssetCatalog()->Row(index)->Template());
  };
  float total = 0.0f;
  for (int32_t index : indices) {
    const std::string& name = nameAt(index);
    if (excludeHeavy && heavy.count(name)) continue;
    total += Weight(name, weights);
  }
  // Also reached when the heavy limit is used up and the catalogue holds only heavy variants with
  // weight.
  if (!(total > 0.0f)) throw MapAuthoringError("Cloud Border needs at least one weighted cloud.");
  float roll = total * static_cast<float>(random.NextDouble());
  int32_t last = indices.front();
  for (int32_t index : indices) {
    const std::string& name = nameAt(index);
    const float w = Weight(name, weights);
    if ((excludeHeavy && heavy.count(name)) || w <= 0.0f) continue;
    last = index;
    roll -= w;
    if (roll <= 0.0f) return index;
  }
  // Rounding can leave a tiny positive roll after the final subtraction; the last eligible row
  // then takes it.
  return last;
}

}  // namespace

// Relative weights that need not add up to 1. With each variant in the catalogue once they total
// 7.1, so the two heavy ones together come up in about 3% of unrestricted draws.
const std::map<std::string, float>& MapVisualPass::DefaultCloudVariantWeights() {
  static const std::map<std::string, float> weights = {
      {"BW_Cloud_01", 0.08f}, {"BW_Cloud_02", 0.12f}, {"BW_Cloud_03", 0.45f},
      {"BW_Cloud_04", 0.45f}, {"BW_Cloud_05", 1.0f},  {"BW_Cloud_06", 1.0f},
      {"BW_Cloud_07", 1.0f},  {"BW_Cloud_08", 1.0f},  {"BW_Cloud_09", 1.0f},
      {"BW_Cloud_10", 1.0f}};
  return weights;
}

MapTheme MapVisualPass::ResolveTheme(MapTheme requested, int32_t seed) {
  if (requested != MapTheme::Random) return requested;
  static constexpr MapTheme kOutdoor[] = {MapTheme::Grass, MapTheme::Desert, MapTheme::Frozen};
  // The unsigned cast keeps the index in range for negative seeds: -1 becomes 4294967295, whose
  // remainder is 0, giving Grass. Seed 7 gives Desert.
  return kOutdoor[static_cast<uint32_t>(seed) % 3u];
}

void MapVisualPass::Apply(MapDefinition& map, const MapGenerationSettings& settings) {
  const MapTheme resolved = ResolveTheme(settings.Theme(), settings.Seed());
  const MapThemeDefinition* theme = FindTheme(settings, resolved);
  // Only the outdoor themes insist on a definition. Any other theme without one leaves placements
  // and the map's theme as they are, and just the edges are set.
  if (IsOutdoor(resolved) && !theme) {
    throw MapAuthoringError(engine::text::Format(
        "Assign the {0} visual theme to generation settings.", EnumName(resolved)));
  }
  if (theme) {
    std::vector<MapPlacedAsset> placements = SwapPlacements(map, *theme, resolved, settings.Seed());
    map.ReplaceContent(std::move(placements), map.Markers());
    // Passes the map's own values back unchanged except for the theme, which is stored resolved,
    // not as Random.
    map.ConfigureLayout(map.Seed(), map.Size(), resolved, map.SupportedGameModes(), map.GridSize(),
                        map.AssetCatalog(), map.GenerationMetadata(), map.Dimensions());
  }
  // Clouds are seeded from the map's seed, whereas the swap above uses the settings' seed.
  map.SetEdges(settings.EdgeTreatment(), CreateClouds(map, settings.EdgeTreatment()));
}

// Measures a temporary instance once per template address and keeps the box for the life of the
// process, so later edits to a template are not seen. A template without renderers is not cached
// and throws on each call.
engine::Bounds MapVisualPass::TemplateBounds(const MapTemplate& objectTemplate) {
  static std::mutex mutex;
  static std::unordered_map<const engine::core::ObjectTemplate*, engine::Bounds> measured;
  if (!objectTemplate) throw MapAuthoringError("No renderer on ");
  {
    // The lock is not held while instantiating. Two threads may measure the same template at once;
    // emplace then keeps the first entry.
    std::lock_guard lock(mutex);
    if (auto it = measured.find(objectTemplate.get()); it != measured.end()) return it->second;
  }
  engine::core::GameObject* copy = engine::core::Instantiate(*objectTemplate);
  std::vector<engine::render::Renderer*> renderers;
  if (copy) copy->GetComponentsInChildren(renderers, true);
  std::optional<engine::Bounds> bounds;
  for (const auto* renderer : renderers) {
    if (bounds) {
      bounds->Encapsulate(renderer->bounds());
    } else {
      // The first renderer starts the box, so the origin is not pulled into it.
      bounds = renderer->bounds();
    }
  }
  // Comes before the throw, so the copy is also removed when nothing could be measured.
  if (copy) engine::core::GameObject::Destroy(copy);
  if (!bounds) throw MapAuthoringError("No renderer on " + objectTemplate->name());
  std::lock_guard lock(mutex);
  measured.emplace(objectTemplate.get(), *bounds);
  return *bounds;
}

// Covers the templates that FitGround and CreateClouds measure, so a later Apply finds them cached
// and creates no temporary objects for them.
void MapVisualPass::PrepareTemplateBounds(const MapAssetCatalog* catalog,
                                          const MapGenerationSettings& settings) {
  const auto measure = [](const MapTemplate& t) {
    try {
      if (t) TemplateBounds(t);
    } catch (const MapAuthoringError&) {
      // Reported by the generation that needs it.
    }
  };
  if (catalog) {
    for (const auto& row : catalog->Entries()) {
      if (row && (row->Category() == MapAssetCategory::GroundTile ||
                  row->Category() == MapAssetCategory::Cloud)) {
        measure(row->Template());
      }
    }
  }
  for (const auto& theme : settings.VisualThemes()) {
    if (!theme) continue;
    for (const MapTemplate& t : theme->Ground()) measure(t);
  }
}

std::vector<MapPlacedAsset> MapVisualPass::CreateClouds(const MapDefinition& map,
                                                        MapEdgeTreatment treatment) {
  return CreateClouds(map, treatment, kDefaultSmallCloudCount, kDefaultMediumCloudCount,
                      kDefaultLargeCloudCount);
}

std::vector<MapPlacedAsset> MapVisualPass::CreateClouds(const MapDefinition& map,
                                                        MapEdgeTreatment treatment, int32_t small,
                                                        int32_t medium, int32_t large) {
  return CreateClouds(map, treatment, small, medium, large, &DefaultCloudVariantWeights(),
                      kDefaultMaxHeavyCloudCount);
}

std::vector<MapPlacedAsset> MapVisualPass::CreateClouds(const MapDefinition& map,
                                                        MapEdgeTreatment treatment, int32_t small,
                                                        int32_t medium, int32_t large,
                                                        const std::map<std::string, float>* weights,
                                                        int32_t maximumHeavy) {
  std::vector<MapPlacedAsset> clouds;
  if (treatment == MapEdgeTreatment::None) return clouds;
  std::vector<int32_t> indices;
  if (const auto& catalog = map.AssetCatalog()) {
    const auto& rows = catalog->Entries();
    for (size_t i = 0; i < rows.size(); ++i) {
      // A cloud row names its variant through its template; one without a template names none.
      if (rows[i] && rows[i]->Category() == MapAssetCategory::Cloud && rows[i]->Template()) {
        indices.push_back(static_cast<int32_t>(i));
      }
    }
  }
  if (indices.empty()) throw MapAuthoringError("Cloud Border needs catalog clouds.");

  engine::math::Random random(map.Seed() ^ kCloudSeedMix);
  // At least one cloud is made even for a count of 0, and 100 is cut to 64.
  const int32_t count = std::clamp(map.Size() == MapSize::Large    ? large
                                   : map.Size() == MapSize::Medium ? medium
                                                                   : small,
                                   1, 64);
  maximumHeavy = std::max(0, maximumHeavy);
  int32_t heavyPlaced = 0;
  const float ex = map.Bounds().extents.x;
  const float ez = map.Bounds().extents.z;
  for (int32_t i = 0; i < count; ++i) {
    const auto u1 = static_cast<float>(random.NextDouble());
    // Maps the border to 0 to 4, one unit per side, with one slot per cloud. The jitter stays
    // within 0.15 to 0.85 of a slot, which keeps neighbours apart. With 8 clouds, i = 3 and u1 =
    // 0.5, g is 3.5 / 8 * 4 = 1.75: side 1, three quarters along.
    const float g = (static_cast<float>(i) + 0.15f + u1 * 0.7f) / static_cast<float>(count) * 4.0f;
    const int32_t side = static_cast<int32_t>(std::floor(g));
    const float t = std::clamp(g - static_cast<float>(std::min(side, 3)), 0.0f, 1.0f);
    const int32_t index =
        PickCloudIndex(map, indices, weights, random, heavyPlaced >= maximumHeavy);
    const MapTemplate& cloud = map.AssetCatalog()->Row(index)->Template();
    const bool heavy = HeavyCloudVariants().count(NameOf(cloud)) > 0;
    const engine::Bounds b = TemplateBounds(cloud);
    const auto u2 = static_cast<float>(random.NextDouble());
    const auto u3 = static_cast<float>(random.NextDouble());
    const float s = u2 * 0.6f + 0.75f;
    // Farthest extent from the pivot, not the box centre, since the cloud turns about its pivot.
    // Centre 1 with extent 3 gives 4.
    const float hx =
        std::max(std::fabs(b.center.x - b.extents.x), std::fabs(b.center.x + b.extents.x));
    const float hz =
        std::max(std::fabs(b.center.z - b.extents.z), std::fabs(b.center.z + b.extents.z));
    // The radius covers the cloud at any yaw, plus a gap of 0.5 to 3 m. With hx 4, hz 3, s 1 and
    // u3 0, reach is 5.5, so the cloud stays outside the edge however it is turned.
    const float reach = std::sqrt(hx * hx + hz * hz) * s + 0.5f + u3 * 2.5f;
    Vector3 at(0.0f);
    // Positions use the extents alone, so the map is taken to be centred on the origin.
    switch (side) {
      case 0:
        at = Vector3(2.0f * ex * t - ex, 0, -(reach + ez));
        break;
      case 1:
        at = Vector3(2.0f * ex * t - ex, 0, reach + ez);
        break;
      case 2:
        at = Vector3(-(reach + ex), 0, 2.0f * ez * t - ez);
        break;
      default:
        at = Vector3(reach + ex, 0, 2.0f * ez * t - ez);
        break;
    }
    const auto u4 = static_cast<float>(random.NextDouble());
    // Puts the cloud's top 0.35 to 1.6 m below 0, the height of the fitted ground surface.
    at.y = u4 * -1.25f - 0.35f - (b.center.y + b.extents.y) * s;
    const auto u5 = static_cast<float>(random.NextDouble());
    clouds.emplace_back(cloud, index, NameOf(cloud), MapPlacementKind::Decoration, at,
                        Vector3(0, u5 * 360.0f, 0), Vector3(s), engine::Vector2Int(1, 1), false,
                        false);
    if (heavy) ++heavyPlaced;
  }
  return clouds;
}

}  // namespace brasswold::maps::authoring

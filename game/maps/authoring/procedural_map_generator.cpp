/*
 * Builds a generated map by carrying one GenerationState through a fixed run of stages and moving
 * the result into a MapDefinition. Generate checks its inputs, creates the state and gives it the
 * planned region graph; LayOut then fills the catalogue lists, lays the ground and calls the later
 * stages. The state holds the random generator, the occupied cells and the placements, so the
 * order of calls decides the map. The visual pass comes last, on the filled map.
 */
#include "game/maps/authoring/procedural_map_generator.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/text/format.h"
#include "game/maps/authoring/generation_state.h"
#include "game/maps/authoring/map_region_planner.h"
#include "game/maps/authoring/map_visual_pass.h"

namespace brasswold::maps::authoring {

namespace generation {

namespace {

using Category = MapAssetCategory;

char Lower(char c) {
  // std::tolower is undefined for negative values other than EOF, which a plain char above 127 may
  // be; the cast avoids that.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Case-insensitive, ordinal.
bool Contains(std::string_view text, std::string_view fragment) {
  return std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                     [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> fragments) {
  return std::any_of(fragments.begin(), fragments.end(),
                     [&](std::string_view f) { return Contains(text, f); });
}

bool IsSmallDecorativeProp(std::string_view name) {
  return ContainsAny(name, {"Ammo Box", "Button", "Crate", "Flag", "Modular Pipe", "Sandbag",
                            "Tire", "Wooden Sign"});
}

// Rows that exist, have a template and pass the test, in index order.
template <class Test>
Choices FindEntries(const MapAssetCatalog& catalog, Test test) {
  Choices found;
  const auto& rows = catalog.Entries();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Keeps the row's index in the whole catalogue, not its place among the matches, so a result
    // can go straight to Row and into a placement.
    if (rows[i] && rows[i]->Template() && test(*rows[i])) found.push_back(static_cast<int32_t>(i));
  }
  return found;
}

// Themes past Hazard choose their cover by the Mixed rules.
MapTheme CoverTheme(MapTheme theme) {
  return static_cast<int32_t>(theme) <= static_cast<int32_t>(MapTheme::Hazard) ? theme
                                                                               : MapTheme::Mixed;
}

}  // namespace

// The profile is resolved from mode and seed without being handed random, so it uses up none of
// the layout's draws. The centre is an integer division: 21 cells give 10, the exact middle, and
// 20 also give 10, the upper of the two middle cells.
GenerationState::GenerationState(const MapAssetCatalog& catalogIn,
                                 const MapGenerationSettings& settingsIn)
    : catalog(catalogIn),
      settings(settingsIn),
      random(settingsIn.Seed()),
      profile(MapGenerationProfile::Resolve(settingsIn.TargetGameMode(), settingsIn.Seed())),
      dims(settingsIn.Dimensions()),
      cx(dims.Width() / 2),
      cy(dims.Height() / 2),
      occupied(dims) {}

void GenerationState::Append(MapPlacedAsset placement) {
  const auto kind = static_cast<size_t>(placement.Kind());
  if (kind < kindCounts.size()) ++kindCounts[kind];
  placements.push_back(std::move(placement));
}

// One cell of margin on the left and right, two at the bottom and top.
bool GenerationState::CanPlace(Cell c) const {
  // On a 20 by 20 grid x may run from 1 to 18 and y from 2 to 17. Occupancy is asked last, so only
  // for cells inside those margins.
  return c.x >= 1 && c.x <= dims.Width() - 2 && c.y >= 2 && c.y <= dims.Height() - 3 &&
         !occupied.Has(c);
}

// Draws evenly and, when the pick repeats previous, draws once more among the other slots. Choices
// must not be empty; a single choice is returned without a draw, so the list's size affects how
// many values are consumed.
int32_t GenerationState::ChooseVaried(const Choices& choices, int32_t previous) {
  const auto count = static_cast<int32_t>(choices.size());
  if (count < 2) return choices.front();
  const int32_t pick = choices[static_cast<size_t>(random.Next(count))];
  if (pick != previous) return pick;
  const auto first = std::find(choices.begin(), choices.end(), previous) - choices.begin();
  // The offset runs from 1 to count - 1, so the walk never ends on the slot it started from. With
  // 4 choices, previous in slot 2 and a draw of 1, (2 + 1 + 1) % 4 gives slot 0.
  const int32_t other = (static_cast<int32_t>(first) + random.Next(count - 1) + 1) % count;
  return choices[static_cast<size_t>(other)];
}

MapPlacedAsset CreatePlacement(const MapTemplate& objectTemplate, int32_t catalogIndex,
                               MapPlacementKind kind, engine::Vector3 position, float yaw,
                               Cell footprint, bool blocksMovement, bool blocksSight) {
  return MapPlacedAsset(objectTemplate, catalogIndex, objectTemplate ? objectTemplate->name() : "",
                        kind, position, engine::Vector3(0, MapGrid::SnapRotation(yaw, 90), 0),
                        engine::Vector3(1.0f), footprint, blocksMovement, blocksSight);
}

// Sorts rows into lists by role. The lists may overlap: one Rock row can stand in mainCover,
// secondaryCover and rocks at once.
CatalogLists BuildCatalogLists(const MapAssetCatalog& catalog, MapTheme requestedTheme) {
  const MapTheme theme = CoverTheme(requestedTheme);
  const bool mixedOrIndustrial = theme == MapTheme::Mixed || theme == MapTheme::Industrial;
  CatalogLists lists;
  lists.ground = FindEntries(catalog, [](const MapAssetEntry& e) {
    return e.Category() == Category::GroundTile && Contains(e.DisplayName(), "Top") &&
           !Contains(e.DisplayName(), "Path");
  });
  // With no "Top" tile outside the "Path" ones, any ground tile will do; the list stays empty only
  // if the catalogue has none with a template.
  if (lists.ground.empty()) {
    lists.ground = FindEntries(
        catalog, [](const MapAssetEntry& e) { return e.Category() == Category::GroundTile; });
  }
  lists.mainCover = FindEntries(catalog, [&](const MapAssetEntry& e) {
    const std::string& n = e.DisplayName();
    return (e.Category() == Category::Obstacle && ContainsAny(n, {"Barricade", "Wooden Spike"})) ||
           (e.Category() == Category::Rock && !Contains(n, "Rock A 02")) ||
           (mixedOrIndustrial && e.Category() == Category::Prop &&
            Contains(n, "Broken Wall A 02")) ||
           (theme == MapTheme::Dungeon && e.Category() == Category::DungeonStructureTile);
  });
  lists.secondaryCover = FindEntries(catalog, [&](const MapAssetEntry& e) {
    return e.Category() == Category::Obstacle || e.Category() == Category::Rock ||
           (mixedOrIndustrial && e.Category() == Category::Prop &&
            ContainsAny(e.DisplayName(), {"Crate", "Sandbag", "Construction Barricade", "Fence"}));
  });
  lists.rocks =
      FindEntries(catalog, [](const MapAssetEntry& e) { return e.Category() == Category::Rock; });
  lists.props = FindEntries(catalog, [](const MapAssetEntry& e) {
    return e.Category() == Category::Prop && IsSmallDecorativeProp(e.DisplayName());
  });
  lists.plants =
      FindEntries(catalog, [](const MapAssetEntry& e) { return e.Category() == Category::Plant; });
  return lists;
}

// One tile and one quarter turn cover the whole grid, row by row.
void AddGround(GenerationState& s) {
  const Choices& ground = s.lists.ground;
  if (ground.empty()) return;
  // Two draws, tile and then turn, whatever the grid size; the draws of later stages follow on
  // from them.
  const int32_t tile =
      ground[static_cast<size_t>(s.random.Next(static_cast<int32_t>(ground.size())))];
  const float turn = static_cast<float>(s.random.Next(0, 4) * 90);
  const MapTemplate& t = s.Row(tile).Template();
  for (int32_t y = 0; y < s.dims.Height(); ++y) {
    for (int32_t x = 0; x < s.dims.Width(); ++x) {
      // Ground is not entered in occupied, or CanPlace would refuse these cells to whatever is
      // placed on top.
      s.Append(CreatePlacement(t, tile, MapPlacementKind::Ground, s.WorldOf({x, y}), turn, {1, 1},
                               false, false));
    }
  }
}

}  // namespace generation

namespace {

using common::GameModeKind;
using generation::GenerationState;

// A ReactorRush map also offers Annihilation, but not the reverse. A mode without a case of its
// own is taken as Annihilation.
maps::SupportedGameModes ModesOf(GameModeKind mode) {
  switch (mode) {
    case GameModeKind::SoloFFA:
      return SupportedGameModes::SoloFFA;
    case GameModeKind::ReactorRush:
      return SupportedGameModes::Annihilation | SupportedGameModes::ReactorRush;
    default:
      return SupportedGameModes::Annihilation;
  }
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Archetype, profile name and contest radius come from the resolved profile, and symmetry is the
// effective value, not the raw setting. The arguments are positional and many are plain numbers,
// so a swapped pair could still compile.
MapGenerationMetadata MetadataOf(const GenerationState& s) {
  const MapGenerationSettings& g = s.settings;
  return MapGenerationMetadata(
      g.TargetGameMode(), s.profile.Archetype(), s.profile.DisplayName(),
      s.profile.ContestRadiusCells(), g.Strategy(), ProceduralMapGenerator::EffectiveSymmetry(g),
      g.LaneCount(), g.CoverDensity(), g.DestructibleDensity(), g.DecorationDensity(),
      g.MainCoverBudget(), g.SecondaryCoverBudget(), g.DestructibleBudget(),
      g.DecorativeRockBudget(), g.DecorativePropBudget(), g.PlantBudget(),
      g.DecorationSpacingCells(), g.LaneClearHalfWidthCells());
}

void LayOut(GenerationState& s) {
  using namespace generation;
  s.lists = BuildCatalogLists(s.catalog, s.settings.Theme());
  AddGround(s);
  AddMarkers(s);
  ReserveProtectedOpenSpace(s);
  ReserveRegions(s);
  ReserveReactorCardinalEntries(s);
  AddModeSignatureCover(s);
  AddSpawnSightlineScreens(s);
  // Routes come after the signature cover and the screens, which may stand on them; every later
  // stage keeps off them.
  ReserveModeRoutes(s);
  AddGameplayCover(s);
  AddDecorationPass(s);
}

}  // namespace

// SoloFFA gets 0 whatever the strategy. Otherwise a setting of 0.5 becomes 0.9 for
// CompetitiveSymmetric and 0.65 for SemiSymmetric, and stays 0.5 for the rest, which are capped at
// 0.8.
float ProceduralMapGenerator::EffectiveSymmetry(const MapGenerationSettings& settings) {
  if (settings.TargetGameMode() == GameModeKind::SoloFFA) return 0.0f;
  const float symmetry = settings.Symmetry();
  switch (settings.Strategy()) {
    case MapGenerationStrategy::CompetitiveSymmetric:
      return std::max(symmetry, 0.9f);
    case MapGenerationStrategy::SemiSymmetric:
      return std::clamp(symmetry, 0.65f, 0.95f);
    default:
      return std::clamp(symmetry, 0.0f, 0.8f);
  }
}

MapDefinition ProceduralMapGenerator::Generate(const std::shared_ptr<MapAssetCatalog>& catalog,
                                               const MapGenerationSettings* settings) {
  if (!catalog) throw std::invalid_argument("catalog");
  if (!settings) throw std::invalid_argument("settings");
  if (!MapGrid::IsPlayableSize(settings->Dimensions())) {
    throw std::invalid_argument("settings: the size preset is not 1 to 1024 cells on a side");
  }
  GenerationState s(*catalog, *settings);
  MapRegionPlanner::Graph graph = MapRegionPlanner::Generate(*settings);
  s.regions = std::move(graph.regions);
  s.connections = std::move(graph.connections);
  // One ground placement per cell plus room for 48 more; only a capacity hint, so a larger count
  // merely reallocates.
  s.placements.reserve(static_cast<size_t>(s.dims.CellCount()) + 48);
  s.markers.reserve(8);
  LayOut(s);

  const GameModeKind mode = settings->TargetGameMode();
  MapDefinition map;
  map.ConfigureIdentity(
      engine::text::Format("generated-{0}-{1}", LowerCase(EnumName(mode)), settings->Seed()),
      engine::text::Format("BW_{0}_Seed{1}", EnumName(mode), settings->Seed()),
      "Brasswold Generator", MapSourceKind::Generated,
      MapReviewStatus::CandidateHumanReviewPending);
  // Passing s.dims ties the stored bounds to the grid that was laid out, instead of looking the
  // size preset up again.
  map.ConfigureLayout(settings->Seed(), settings->Size(), settings->Theme(), ModesOf(mode),
                      kCellSize, catalog, MetadataOf(s), s.dims);
  map.ReplaceContent(std::move(s.placements), std::move(s.markers));
  map.SetRegions(std::move(s.regions), std::move(s.connections));
  // Runs after the content is in place because it swaps placed tiles and decoration, and records
  // the resolved theme over the one set above.
  MapVisualPass::Apply(map, *settings);
  return map;
}

}  // namespace brasswold::maps::authoring

/*
 * Reads a text arena cell by cell and rebuilds it as a map definition: solid pieces and bush beds
 * become placed assets over one floor slab, while spawn, reactor and deposit letters become
 * markers. ExportArenaMap drives this through an Exporter and adds what the text can't say, namely
 * identity, modes and the region graph, from an ArenaMapInfo filled by hand per arena. Info
 * functions that use SixRegionGraph must list their regions in the order its indices expect.
 * Nothing is cached, so each call of ShippedArenaMaps exports all the arenas again.
 */
#include "game/scenes/arena_map_export.h"

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/maps/authoring/map_asset_templates.h"
#include "game/maps/map_grid.h"
#include "game/scenes/arena_scenes.h"

namespace brasswold::scenes {

namespace {

using engine::Vector2Int;
using engine::Vector3;
using maps::MapPlacementKind;

constexpr const char* kCatalogPath = "Brasswold/Maps/MapAssetCatalog";

// What one layout character becomes in the export. The name serves both to find the template and
// to label the placement, so it has to match the template's name.
struct Piece {
  const char* objectName;
  MapPlacementKind kind;
  bool blocks;
};

// Returns null for open ground and for marker letters such as 'B' or 'X', which Markers handles
// instead. The pieces are function statics, so the returned pointer stays valid after the call.
const Piece* PieceOf(char c) {
  static const Piece wall{"BW_Arena_Wall", MapPlacementKind::Structure, true};
  static const Piece cover{"BW_Arena_Low_Cover", MapPlacementKind::StaticCover, true};
  static const Piece crate{"BW_Arena_Crate", MapPlacementKind::DestructibleCover, true};
  static const Piece barrel{"BW_Arena_Barrel", MapPlacementKind::DestructibleCover, true};
  static const Piece chest{"BW_Arena_Chest", MapPlacementKind::DestructibleCover, true};
  // A bush bed counts as ground and does not block, so units can walk into it.
  static const Piece bush{"BW_Arena_Bush_Bed", MapPlacementKind::Ground, false};
  switch (c) {
    case '#':
      return &wall;
    case '=':
      return &cover;
    case 'c':
      return &crate;
    case 'o':
      return &barrel;
    case 'H':
      return &chest;
    case '*':
      return &bush;
    default:
      return nullptr;
  }
}

// Keeps a reference to the layout, so the layout must outlive the exporter. Both scans are const
// and can run in either order.
class Exporter {
 public:
  Exporter(const ArenaLayout& layout) : layout_(layout), dims_(layout.Width(), layout.Height()) {
    catalog_ = engine::assets::Resources::Load<maps::MapAssetCatalog>(kCatalogPath);
  }

  // The floor slab comes first, then the pieces from the south row upwards, west to east within a
  // row.
  std::vector<maps::MapPlacedAsset> Placements() const {
    std::vector<maps::MapPlacedAsset> placements;
    // The floor slab under the whole arena.
    placements.push_back(Place("BW_Ground_Stone_Top", MapPlacementKind::Ground,
                               {dims_.Width() / 2, dims_.Height() / 2},
                               {dims_.Width(), dims_.Height()}, false));
    for (int y = 0; y < layout_.Height(); ++y) {
      // The loop has no increment of its own: the body moves x past the piece or run it has just
      // read.
      for (int x = 0; x < layout_.Width();) {
        const char c = layout_.At(x, y);
        const Piece* piece = PieceOf(c);
        // Stays equal to x for anything but '#' and '=', so two crates side by side remain two
        // placements that can break separately.
        int end = x;
        // Runs of walls and of low cover are one block each in the scene.
        if (c == '#' || c == '=') {
          while (end + 1 < layout_.Width() && layout_.At(end + 1, y) == c) ++end;
        }
        if (piece) {
          const int length = end - x + 1;
          // The anchor is the run's middle cell, or the left one of the two middle cells when the
          // length is even. A run over x = 8 to 11 has length 4 and is anchored at 8 + 3 / 2 = 9
          // with a 4 by 1 footprint; a full border row of 27 is anchored at cell 13.
          placements.push_back(Place(piece->objectName, piece->kind, {x + (length - 1) / 2, y},
                                     {length, 1}, piece->blocks));
        }
        // Also skips cells without a piece, where end is still x and the step is one cell.
        x = end + 1;
      }
    }
    return placements;
  }

  // Walks from the highest y down, which is the reading order of the text because y counts from
  // the south. The marker list is therefore north first, unlike the placement list.
  std::vector<maps::MapMarkerDefinition> Markers() const {
    std::vector<maps::MapMarkerDefinition> markers;
    for (int y = layout_.Height() - 1; y >= 0; --y) {
      for (int x = 0; x < layout_.Width(); ++x) {
        const Vector3 at = layout_.CellCentre(x, y);
        switch (layout_.At(x, y)) {
          case 'B':
            // Yaw 90 looks along +X and 270 along -X, so Blue in the west and Red in the east face
            // each other.
            markers.emplace_back(maps::MapMarkerKind::BlueSpawn, at, Vector3(0, 90, 0), 1.0f);
            break;
          case 'R':
            markers.emplace_back(maps::MapMarkerKind::RedSpawn, at, Vector3(0, 270, 0), 1.0f);
            break;
          // Yaw turns from +Z towards +X, hence x before z in the arctangent. A marker at (-10, 0,
          // -10) gives atan2(10, 10), which is 45 degrees and points north-east at the origin.
          case 'F': {
            // Facing the centre, as the scene's markers do.
            const float yaw = std::atan2(-at.x, -at.z) * 57.29578f;
            markers.emplace_back(maps::MapMarkerKind::FFASpawn, at,
                                 Vector3(0, maps::MapGrid::SnapRotation(yaw, 1), 0), 1.0f);
            break;
          }
          case 'X':
            // The reactor and the deposit zones have no facing, so their rotation stays zero.
            markers.emplace_back(maps::MapMarkerKind::ReactorCore, at, Vector3(0.0f), 2.0f);
            break;
          case 'b':
            markers.emplace_back(maps::MapMarkerKind::BlueDepositZone, at, Vector3(0.0f), 2.0f);
            break;
          case 'r':
            markers.emplace_back(maps::MapMarkerKind::RedDepositZone, at, Vector3(0.0f), 2.0f);
            break;
          default:
            break;
        }
      }
    }
    return markers;
  }

  const std::shared_ptr<maps::MapAssetCatalog>& Catalog() const { return catalog_; }
  maps::MapGridDimensions Dimensions() const { return dims_; }

 private:
  // Resolves the template by name and then its row in the catalogue. The footprint does not shift
  // the position, which comes from the anchor cell alone.
  maps::MapPlacedAsset Place(const char* objectName, MapPlacementKind kind, Vector2Int cell,
                             Vector2Int footprint, bool blocks) const {
    auto tmpl = engine::core::Templates::Find(maps::authoring::MapAssetTemplatePath(objectName));
    int32_t index = -1;
    if (catalog_) {
      const auto& rows = catalog_->Entries();
      for (size_t i = 0; i < rows.size(); ++i) {
        // Compares template identity, not names. With no template or no catalogue nothing matches
        // and the index stays -1; if several rows share the template, the last one wins.
        if (rows[i] && tmpl && rows[i]->Template() == tmpl) index = static_cast<int32_t>(i);
      }
    }
    return maps::MapPlacedAsset(tmpl, index, objectName, kind,
                                maps::MapGrid::CellToWorld(cell, dims_, ArenaLayout::kCellSize, 0),
                                Vector3(0.0f), Vector3(1.0f), footprint, blocks, blocks);
  }

  const ArenaLayout& layout_;
  maps::MapGridDimensions dims_;
  std::shared_ptr<maps::MapAssetCatalog> catalog_;
};

// Both limits are inclusive: a 27 by 21 arena has 567 cells and is still Medium, while 33 by 27
// gives 891 and is Large.
maps::MapSize SizeOf(maps::MapGridDimensions d) {
  const int64_t cells = d.CellCount();
  if (cells <= 19 * 15) return maps::MapSize::Small;
  if (cells <= 27 * 21) return maps::MapSize::Medium;
  return maps::MapSize::Large;
}

}  // namespace

// The indices are not checked, so both must be valid positions in the list.
maps::MapRegionConnection Connect(const std::vector<maps::MapRegion>& regions, int32_t from,
                                  int32_t to) {
  return maps::MapRegionConnection(
      from, to,
      {regions[static_cast<size_t>(from)].Center(), regions[static_cast<size_t>(to)].Center()});
}

maps::MapDefinition ExportArenaMap(const ArenaLayout& layout, const ArenaMapInfo& info) {
  const Exporter exporter(layout);
  maps::MapDefinition map;
  map.ConfigureIdentity(info.mapId, info.displayName, "Brasswold", maps::MapSourceKind::Authored,
                        maps::MapReviewStatus::Official);
  // The judged mode travels as the map's metadata: without it the validator would take any map
  // that does not host Reactor Rush for an Annihilation map.
  const maps::MapGenerationMetadata metadata(
      info.mode, info.archetype, "Hand-built", info.contestRadiusCells,
      maps::MapGenerationStrategy::CompetitiveSymmetric, 1.0f, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1);
  map.ConfigureLayout(0, SizeOf(exporter.Dimensions()), maps::MapTheme::Mixed, info.modes,
                      ArenaLayout::kCellSize, exporter.Catalog(), metadata, exporter.Dimensions());
  map.ReplaceContent(exporter.Placements(), exporter.Markers());
  map.SetRegions(info.regions, info.connections);
  return map;
}

namespace {

using maps::MapRegion;
using maps::MapRegionRole;

// Six regions joined along their rows, across the middle and on the two diagonals through the
// middle column, as the generator joins its own.
std::vector<maps::MapRegionConnection> SixRegionGraph(const std::vector<MapRegion>& r) {
  // The indices assume 0 to 2 are one row and 3 to 5 the other, in the same direction, so
  // reordering a region list changes the graph. Region 4 is the hub with five links; region 1 has
  // only three, as no diagonal ends there.
  return {Connect(r, 0, 1), Connect(r, 1, 2), Connect(r, 3, 4), Connect(r, 4, 5), Connect(r, 0, 3),
          Connect(r, 1, 4), Connect(r, 2, 5), Connect(r, 0, 4), Connect(r, 2, 4)};
}

// Archetype and contest radius keep the struct's defaults, the three-lane Annihilation layout and
// zero.
ArenaMapInfo FoundryInfo() {
  ArenaMapInfo info;
  info.mapId = "foundry";
  info.displayName = "Foundry";
  info.mode = common::GameModeKind::Annihilation;
  info.modes = maps::SupportedGameModes::Annihilation;
  // Blue holds the west and Red the east: the regions run in two columns of three.
  info.regions = {MapRegion("West Yard", MapRegionRole::FlankArea, {6, 17}, 3),
                  MapRegion("West Floor", MapRegionRole::OpenArea, {6, 11}, 3),
                  MapRegion("West Dock", MapRegionRole::CoverCluster, {6, 4}, 3),
                  MapRegion("East Yard", MapRegionRole::FlankArea, {20, 16}, 3),
                  MapRegion("East Floor", MapRegionRole::OpenArea, {18, 10}, 3),
                  MapRegion("East Dock", MapRegionRole::CoverCluster, {20, 4}, 3)};
  // Has to follow the region list, because each connection copies in the centres of the regions it
  // joins.
  info.connections = SixRegionGraph(info.regions);
  return info;
}

ArenaMapInfo ReactorYardInfo() {
  ArenaMapInfo info;
  info.mapId = "reactor-yard";
  info.displayName = "Reactor Yard";
  info.mode = common::GameModeKind::ReactorRush;
  info.modes = maps::SupportedGameModes::Annihilation | maps::SupportedGameModes::ReactorRush;
  info.archetype = maps::MapLayoutArchetype::ReactorHubAndSpoke;
  info.contestRadiusCells = 2;
  // No region graph: the yard runs west to east, while the deposit corridors the region checks
  // look for run south to north (the generator's orientation).
  return info;
}

// Region cells use the layout's axes, with y growing to the north. The two rows mirror each other
// in the 27-row grid: 20 and 6 add up to 26, the highest y.
ArenaMapInfo QuarryInfo() {
  ArenaMapInfo info;
  info.mapId = "quarry";
  info.displayName = "Quarry";
  info.mode = common::GameModeKind::SoloFFA;
  info.modes = maps::SupportedGameModes::SoloFFA | maps::SupportedGameModes::Annihilation;
  info.archetype = maps::MapLayoutArchetype::SoloDistributedRing;
  // A ring of six duel grounds around the central block.
  info.regions = {MapRegion("North West", MapRegionRole::CoverCluster, {7, 20}, 3),
                  MapRegion("North", MapRegionRole::FlankArea, {16, 20}, 3),
                  MapRegion("North East", MapRegionRole::CoverCluster, {25, 20}, 3),
                  MapRegion("South West", MapRegionRole::FlankArea, {7, 6}, 3),
                  MapRegion("South", MapRegionRole::CoverCluster, {16, 6}, 3),
                  MapRegion("South East", MapRegionRole::FlankArea, {25, 6}, 3)};
  info.connections = SixRegionGraph(info.regions);
  return info;
}

// The same two-row order as the quarry, on a 27 by 21 grid: y values 15 and 5 add up to 20, and
// column 13 is the middle.
ArenaMapInfo DocksInfo() {
  ArenaMapInfo info;
  info.mapId = "driftwood-docks";
  info.displayName = "Driftwood Docks";
  info.mode = common::GameModeKind::SoloFFA;
  info.modes = maps::SupportedGameModes::SoloFFA | maps::SupportedGameModes::Annihilation;
  info.archetype = maps::MapLayoutArchetype::SoloDistributedRing;
  // The yards before the four warehouses and the quays north and south of the crane.
  info.regions = {MapRegion("North West Yard", MapRegionRole::CoverCluster, {4, 15}, 3),
                  MapRegion("North Quay", MapRegionRole::FlankArea, {13, 15}, 3),
                  MapRegion("North East Yard", MapRegionRole::CoverCluster, {22, 15}, 3),
                  MapRegion("South West Yard", MapRegionRole::FlankArea, {4, 5}, 3),
                  MapRegion("South Quay", MapRegionRole::CoverCluster, {13, 5}, 3),
                  MapRegion("South East Yard", MapRegionRole::FlankArea, {22, 5}, 3)};
  info.connections = SixRegionGraph(info.regions);
  return info;
}

}  // namespace

// Each key repeats the mapId set by the matching info function, so a renamed arena needs both
// changed.
std::vector<ShippedArena> ShippedArenaMaps() {
  return {{"foundry", ExportArenaMap(FoundryLayout(), FoundryInfo())},
          {"reactor-yard", ExportArenaMap(ReactorLayout(), ReactorYardInfo())},
          {"quarry", ExportArenaMap(QuarryLayout(), QuarryInfo())},
          {"driftwood-docks", ExportArenaMap(DocksLayout(), DocksInfo())}};
}

}  // namespace brasswold::scenes

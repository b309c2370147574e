/*
 * Checks how a map's regions, team spawns and deposit zones hang together, using path searches on
 * the logical grid. Validate records the region count, stops if there are no regions, then hands
 * the map, grid and report to one RegionRun. The graph and spawn checks run in any mode; after
 * them comes either the deposit check or the combat region check, chosen by the mode in the
 * generation metadata. Results leave through the shared report, as issues and as metrics.
 */
#include "game/maps/authoring/map_region_validation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/vector_math.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using engine::Vector2Int;
using engine::Vector3;
using Severity = MapValidationSeverity;

// Holds references only, so it must not outlive the map, grid and report passed to Validate. The
// checks share no other state.
struct RegionRun {
  const MapDefinition& map;
  const MapLogicalGrid& grid;
  MapValidationReport& report;

  Vector2Int CellOf(Vector3 position) const {
    return MapGrid::WorldToCell(position, grid.Dimensions(), map.GridSize());
  }

  bool ReachesAnyRegion(Vector2Int cell) const {
    for (const MapRegion& region : map.Regions()) {
      // One reachable centre is enough, so the search stops at the first path found.
      if (grid.TryFindPath(cell, region.Center())) return true;
    }
    return false;
  }

  // Spreads "reached" from region 0 along usable connections until a whole pass adds nothing.
  // Several passes are needed because connections come in any order: with 1-2 listed before 0-1,
  // the first pass reaches region 1 and the second reaches region 2.
  void PropagateGraph() {
    const auto& regions = map.Regions();
    const auto count = static_cast<int64_t>(regions.size());
    std::vector<bool> reached(regions.size(), false);
    // Needs at least one region, which Validate ensures by returning early on an empty list.
    reached[0] = true;
    const auto& connections = map.Connections();
    // Whether each connection is usable is decided once: a path does not change between passes.
    std::vector<int8_t> usable(connections.size(), -1);
    bool firstPass = true;
    bool grew = true;
    while (grew) {
      grew = false;
      for (size_t i = 0; i < connections.size(); ++i) {
        const MapRegionConnection& c = connections[i];
        if (c.From() < 0 || c.From() >= count || c.To() < 0 || c.To() >= count) {
          // The bad edge is met again on each pass, so it is reported in the first one alone.
          if (firstPass) {
            report.Add(Severity::Error, "REGION_EDGE_INVALID",
                       "A region edge has an invalid endpoint.");
          }
          continue;
        }
        const auto from = static_cast<size_t>(c.From());
        const auto to = static_cast<size_t>(c.To());
        // An edge with both ends reached adds nothing, and one with neither end reached may become
        // useful in a later pass. Skipping both also saves their path searches.
        if (reached[from] == reached[to]) continue;
        if (usable[i] < 0) {
          usable[i] = grid.TryFindPath(regions[from].Center(), regions[to].Center()) ? 1 : 0;
        }
        if (usable[i] == 0) continue;
        // Exactly one end was reached, so the link works in either direction.
        reached[from] = reached[to] = true;
        grew = true;
      }
      firstPass = false;
    }
    report.Metrics().regionGraphConnected =
        std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
    if (!report.Metrics().regionGraphConnected) {
      report.Add(Severity::Error, "REGION_DISCONNECTED",
                 "The navigable POI graph is disconnected.");
    }
  }

  void CheckTeamSpawnsReachRegions() {
    for (const MapMarkerDefinition& m : map.Markers()) {
      if (m.Kind() != MapMarkerKind::BlueSpawn && m.Kind() != MapMarkerKind::RedSpawn) continue;
      if (!ReachesAnyRegion(CellOf(m.Position()))) {
        report.Add(Severity::Error, "SPAWN_REGION_DISCONNECTED",
                   "A spawn cannot reach any region.");
      }
    }
  }

  const MapMarkerDefinition* FirstMarker(MapMarkerKind kind) const {
    for (const MapMarkerDefinition& m : map.Markers()) {
      if (m.Kind() == kind) return &m;
    }
    return nullptr;
  }

  void CheckDeposits() {
    const MapMarkerDefinition* reactor = FirstMarker(MapMarkerKind::ReactorCore);
    if (!reactor) return;
    int32_t& minimumReturnRoutes = report.Metrics().minimumReturnRoutes;
    // Starts at the highest count CountReturnCorridors can give, and each deposit can then only
    // lower it.
    minimumReturnRoutes = 3;
    std::vector<size_t> lengths;
    const Vector2Int start = CellOf(reactor->Position());
    for (MapMarkerKind kind : {MapMarkerKind::BlueDepositZone, MapMarkerKind::RedDepositZone}) {
      const std::string name = EnumName(kind);
      const MapMarkerDefinition* deposit = FirstMarker(kind);
      if (!deposit) {
        report.Add(Severity::Error, "DEPOSIT_MISSING", name + " is missing.");
        minimumReturnRoutes = 0;
        // Leaves lengths short of one entry, which turns off the distance comparison below.
        continue;
      }
      const Vector2Int end = CellOf(deposit->Position());
      std::vector<Vector2Int> path;
      if (grid.TryFindPath(start, end, {}, path)) {
        lengths.push_back(path.size());
      } else {
        report.Add(Severity::Error, "DEPOSIT_INACCESSIBLE", name + " is inaccessible.");
      }
      if (grid.HasLineOfSight(start, end)) {
        report.Add(Severity::Warning, "BASE_REACTOR_LOS",
                   name + " is directly exposed from the Reactor.");
      }
      const int32_t corridors = MapRegionValidation::CountReturnCorridors(grid, start, end);
      minimumReturnRoutes = std::min(minimumReturnRoutes, corridors);
      if (corridors <= 2) {
        report.Add(Severity::Error, "RETURN_ROUTES",
                   name + " needs left, middle and right return corridors.");
      }
    }
    // Compares only when both deposits gave a path.
    if (lengths.size() == 2) {
      const auto l1 = static_cast<double>(lengths[0]);
      const auto l2 = static_cast<double>(lengths[1]);
      // The allowed gap is a share of the longer path: for 40 and 48 cells it is 7.2, so the gap
      // of 8 warns, while 42 and 48 pass.
      if (std::fabs(l1 - l2) > 0.15 * std::max(l1, l2)) {
        report.Add(Severity::Warning, "DEPOSIT_DISTANCE_IMBALANCE",
                   "Base path distances differ by more than 15%.");
      }
    }
  }

  void CheckCombatRegions() {
    if (map.Size() != MapSize::Small && map.Regions().size() <= 3) {
      report.Add(Severity::Error, "COMBAT_REGIONS_MISSING",
                 "Medium/Large needs at least four combat regions.");
    }
    for (const MapMarkerDefinition& m : map.Markers()) {
      if (m.Kind() != MapMarkerKind::BlueSpawn && m.Kind() != MapMarkerKind::RedSpawn) continue;
      // The region list is not empty here, so this is replaced by a real distance.
      float nearest = INFINITY;
      for (const MapRegion& region : map.Regions()) {
        const Vector3 centre =
            MapGrid::CellToWorld(region.Center(), grid.Dimensions(), map.GridSize(), 0.0f);
        nearest = std::min(nearest, engine::math::Distance(m.Position(), centre));
      }
      // With a grid size of 2, a spawn 5 units from the nearest centre warns and one at 6 does
      // not.
      if (nearest < 3.0f * map.GridSize()) {
        report.Add(Severity::Warning, "SPAWN_APPROACH_SHORT",
                   "A combat region is less than three cells from a spawn.");
      }
    }
  }
};

}  // namespace

void MapRegionValidation::Validate(const MapDefinition& map, const MapLogicalGrid& grid,
                                   MapValidationReport& report) {
  report.Metrics().regionCount = static_cast<int32_t>(map.Regions().size());
  // Without regions the graph stays marked as not connected, and no issue is added here.
  if (map.Regions().empty()) return;
  RegionRun run{map, grid, report};
  run.PropagateGraph();
  run.CheckTeamSpawnsReachRegions();
  const auto& metadata = map.GenerationMetadata();
  // A map without metadata takes the combat region branch, even if it supports Reactor Rush.
  if (metadata && metadata->TargetMode() == common::GameModeKind::ReactorRush) {
    run.CheckDeposits();
  } else {
    run.CheckCombatRegions();
  }
}

int32_t MapRegionValidation::CountReturnCorridors(const MapLogicalGrid& grid, Vector2Int start,
                                                  Vector2Int end) {
  const int32_t width = grid.Dimensions().Width();
  // Adding in 64 bits avoids overflow; rows 4 and 35 give middle row 19.
  const auto middle = static_cast<int32_t>((int64_t{start.y} + end.y) / 2);
  int32_t corridors = 0;
  std::vector<Vector2Int> extra;
  extra.reserve(static_cast<size_t>(width));
  for (int32_t third = 0; third < 3; ++third) {
    extra.clear();
    for (int32_t x = 0; x < width; ++x) {
      // Closes the middle row outside the current third. With a width of 10, columns 0-3 are the
      // left third, 4-6 the middle and 7-9 the right.
      if (std::min<int64_t>(2, int64_t{3} * x / width) != third) extra.emplace_back(x, middle);
    }
    // The path may wander freely elsewhere; only its crossing of the middle row is confined.
    if (grid.TryFindPath(start, end, extra)) ++corridors;
  }
  return corridors;
}

}  // namespace brasswold::maps::authoring

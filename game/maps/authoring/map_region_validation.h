#pragma once
// The region graph's checks, run once by the map validator: the graph connected through
// connections that really have a walkable path, every team spawn able to reach a region, a
// Reactor Rush map's deposit zones reachable from the reactor by three separate corridors at
// similar distances, and enough combat regions kept away from the spawns on other maps.

#include <cstdint>

#include "engine/math/types.h"
#include "game/maps/authoring/map_logical_grid.h"
#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class MapRegionValidation {
 public:
  MapRegionValidation() = delete;

  // Adds the issues and sets RegionCount, RegionGraphConnected and MinimumReturnRoutes.
  static void Validate(const MapDefinition& map, const MapLogicalGrid& grid,
                       MapValidationReport& report);
  // Through how many thirds of the columns (left, middle, right) the end can be reached when the
  // row half-way between the two is open over that third alone (0 to 3).
  static int32_t CountReturnCorridors(const MapLogicalGrid& grid, engine::Vector2Int start,
                                      engine::Vector2Int end);
};

}  // namespace brasswold::maps::authoring

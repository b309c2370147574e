#pragma once
// The region graph of a generated map: a few named regions (a centre cell, a role and a radius)
// and straight connections between their centres. It depends on the target mode, the grid size
// and the seed's route offset only, and draws nothing from the random source.

#include <vector>

#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/map_region.h"
#include "game/maps/map_region_connection.h"

namespace brasswold::maps::authoring {

class MapRegionPlanner {
 public:
  MapRegionPlanner() = delete;

  struct Graph {
    std::vector<MapRegion> regions;
    std::vector<MapRegionConnection> connections;
  };

  static Graph Generate(const MapGenerationSettings& settings);
};

}  // namespace brasswold::maps::authoring

#pragma once
// An edge of a map's region graph: the indices of its two regions in the map's region list and
// the cells its route passes, in order. Indices are not checked here; the region validation
// reports bad ones.

#include <cstdint>
#include <vector>

#include "engine/math/types.h"

namespace brasswold::maps {

class MapRegionConnection {
 public:
  MapRegionConnection() = default;
  MapRegionConnection(int32_t from, int32_t to, std::vector<engine::Vector2Int> waypoints)
      : from_(from), to_(to), waypoints_(std::move(waypoints)) {}

  int32_t From() const { return from_; }
  int32_t To() const { return to_; }
  const std::vector<engine::Vector2Int>& Waypoints() const { return waypoints_; }

  friend bool operator==(const MapRegionConnection&, const MapRegionConnection&) = default;

 private:
  int32_t from_ = 0;
  int32_t to_ = 0;
  std::vector<engine::Vector2Int> waypoints_;
};

}  // namespace brasswold::maps

#pragma once
// A node of a map's region graph: a named point of interest with a role, a centre cell and a
// radius in cells. Immutable.

#include <cstdint>
#include <string>

#include "engine/math/types.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

class MapRegion {
 public:
  MapRegion() = default;
  MapRegion(std::string id, MapRegionRole role, engine::Vector2Int center, int32_t radius)
      : id_(std::move(id)), role_(role), center_(center), radius_(radius) {}

  const std::string& Id() const { return id_; }
  MapRegionRole Role() const { return role_; }
  engine::Vector2Int Center() const { return center_; }
  int32_t Radius() const { return radius_; }

  friend bool operator==(const MapRegion&, const MapRegion&) = default;

 private:
  std::string id_;
  MapRegionRole role_ = MapRegionRole::OpenArea;
  engine::Vector2Int center_{0, 0};
  int32_t radius_ = 0;
};

}  // namespace brasswold::maps

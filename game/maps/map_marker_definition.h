#pragma once
// One marker of a map (a spawn, the reactor, a deposit zone ...). Immutable.

#include "engine/math/types.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

class MapMarkerDefinition {
 public:
  static constexpr float kMinimumRadius = 0.1f;

  MapMarkerDefinition() = default;
  // The radius is raised to at least 0.1 m.
  MapMarkerDefinition(MapMarkerKind kind, engine::Vector3 position, engine::Vector3 eulerAngles,
                      float radius);

  MapMarkerKind Kind() const { return kind_; }
  engine::Vector3 Position() const { return position_; }
  engine::Vector3 EulerAngles() const { return eulerAngles_; }
  engine::Quaternion Rotation() const;
  float Radius() const { return radius_; }

  friend bool operator==(const MapMarkerDefinition&, const MapMarkerDefinition&) = default;

 private:
  MapMarkerKind kind_ = MapMarkerKind::BlueSpawn;
  engine::Vector3 position_{0.0f};
  engine::Vector3 eulerAngles_{0.0f};
  float radius_ = 1.0f;
};

}  // namespace brasswold::maps

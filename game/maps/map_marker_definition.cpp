#include "game/maps/map_marker_definition.h"

namespace brasswold::maps {

MapMarkerDefinition::MapMarkerDefinition(MapMarkerKind kind, engine::Vector3 position,
                                         engine::Vector3 eulerAngles, float radius)
    : kind_(kind),
      position_(position),
      eulerAngles_(eulerAngles),
      // NaN fails the comparison and takes the floor too.
      radius_(radius >= kMinimumRadius ? radius : kMinimumRadius) {}

engine::Quaternion MapMarkerDefinition::Rotation() const {
  return engine::math::Euler(eulerAngles_);
}

}  // namespace brasswold::maps

#pragma once
// Map enumerations used by the scene components of a map (values as stored).

#include <cstdint>

#include "engine/assets/field_list.h"

namespace brasswold::maps {

enum class MapMarkerKind : int32_t {
  BlueSpawn = 0,
  RedSpawn = 1,
  Objective = 2,
  ReactorCore = 3,
  PointOfInterest = 4,
  BlueDepositZone = 5,
  RedDepositZone = 6,
  FFASpawn = 7,
};

enum class MapPlacementKind : int32_t {
  Ground = 0,
  StaticCover = 1,
  DestructibleCover = 2,
  Decoration = 3,
  Structure = 4,
  Hazard = 5,
};

inline engine::assets::EnumNames<MapMarkerKind> DescribeEnum(MapMarkerKind) {
  return {{"BlueSpawn", MapMarkerKind::BlueSpawn},
          {"RedSpawn", MapMarkerKind::RedSpawn},
          {"Objective", MapMarkerKind::Objective},
          {"ReactorCore", MapMarkerKind::ReactorCore},
          {"PointOfInterest", MapMarkerKind::PointOfInterest},
          {"BlueDepositZone", MapMarkerKind::BlueDepositZone},
          {"RedDepositZone", MapMarkerKind::RedDepositZone},
          {"FFASpawn", MapMarkerKind::FFASpawn}};
}

inline engine::assets::EnumNames<MapPlacementKind> DescribeEnum(MapPlacementKind) {
  return {{"Ground", MapPlacementKind::Ground},
          {"StaticCover", MapPlacementKind::StaticCover},
          {"DestructibleCover", MapPlacementKind::DestructibleCover},
          {"Decoration", MapPlacementKind::Decoration},
          {"Structure", MapPlacementKind::Structure},
          {"Hazard", MapPlacementKind::Hazard}};
}

}  // namespace brasswold::maps

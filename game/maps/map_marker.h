#pragma once
// Scene components that tie an authored map scene to the map data: markers of map points, the
// map root and the catalogue identity of placed objects. They only hold values; the editor
// overlay colours are offered for tools that draw them.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/color.h"
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

class MapDefinition;

// A marked point of a map; the point is the position and rotation of its object.
class MapMarker : public engine::core::Component {
 public:
  static constexpr float kMinimumRadius = 0.1f;

  MapMarkerKind Kind() const { return kind_; }
  float Radius() const { return radius_; }
  void Configure(MapMarkerKind markerKind, float markerRadius);

  // The overlay colour of a kind (alpha 0.9): blue for the blue spawn and deposit zone, red for
  // the red ones, gold for an objective, green for the reactor core, violet for the rest.
  static engine::assets::Color OverlayColor(MapMarkerKind kind);

 private:
  MapMarkerKind kind_ = MapMarkerKind::BlueSpawn;
  float radius_ = 1.0f;
};

// The root object of a map scene under construction.
class MapAuthoringRoot : public engine::core::Component {
 public:
  const std::shared_ptr<MapDefinition>& Definition() const { return definition_; }
  bool SnapEnabled() const { return snapEnabled_; }
  void Configure(std::shared_ptr<MapDefinition> mapDefinition, bool useSnap);

  // The overlay colour of the map bounds box.
  static constexpr engine::assets::Color kBoundsColor{1.0f, 0.85f, 0.15f, 0.8f};

 private:
  std::shared_ptr<MapDefinition> definition_;
  bool snapEnabled_ = true;
};

// The catalogue identity and grid role of an object placed from the asset catalogue.
class MapPlacedAssetAuthoring : public engine::core::Component {
 public:
  int32_t CatalogIndex() const { return catalogIndex_; }
  const std::string& CatalogAssetId() const { return catalogAssetId_; }
  MapPlacementKind PlacementKind() const { return placementKind_; }
  engine::Vector2Int Footprint() const { return footprint_; }
  bool BlocksMovement() const { return blocksMovement_; }
  bool BlocksLineOfSight() const { return blocksLineOfSight_; }

  // Each footprint side is at least 1.
  void Configure(int32_t sourceIndex, std::string sourceId, MapPlacementKind placementKind,
                 engine::Vector2Int occupiedFootprint, bool movementBlocked, bool sightBlocked);

 private:
  int32_t catalogIndex_ = -1;
  std::string catalogAssetId_;
  MapPlacementKind placementKind_ = MapPlacementKind::Ground;
  engine::Vector2Int footprint_{1, 1};
  bool blocksMovement_ = false;
  bool blocksLineOfSight_ = false;
};

}  // namespace brasswold::maps

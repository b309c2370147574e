#pragma once
// One placed object of a map: its template and catalogue identity, kind, placement and the grid
// cells it occupies. Immutable, so maps may share records.

#include <cstdint>
#include <string>

#include "engine/math/types.h"
#include "game/maps/map_asset_entry.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

class MapPlacedAsset {
 public:
  MapPlacedAsset() = default;
  // Each footprint side is raised to at least 1; the scale is kept as given.
  MapPlacedAsset(MapTemplate objectTemplate, int32_t catalogIndex, std::string catalogAssetId,
                 MapPlacementKind kind, engine::Vector3 position, engine::Vector3 eulerAngles,
                 engine::Vector3 scale, engine::Vector2Int footprint, bool blocksMovement,
                 bool blocksLineOfSight);

  const MapTemplate& Template() const { return template_; }
  int32_t CatalogIndex() const { return catalogIndex_; }
  const std::string& CatalogAssetId() const { return catalogAssetId_; }
  MapPlacementKind Kind() const { return kind_; }
  engine::Vector3 Position() const { return position_; }
  engine::Vector3 EulerAngles() const { return eulerAngles_; }
  engine::Quaternion Rotation() const;
  engine::Vector3 Scale() const { return scale_; }
  engine::Vector2Int Footprint() const { return footprint_; }
  bool BlocksMovement() const { return blocksMovement_; }
  bool BlocksLineOfSight() const { return blocksLineOfSight_; }

  friend bool operator==(const MapPlacedAsset&, const MapPlacedAsset&) = default;

 private:
  MapTemplate template_;
  int32_t catalogIndex_ = -1;
  std::string catalogAssetId_;
  MapPlacementKind kind_ = MapPlacementKind::Ground;
  engine::Vector3 position_{0.0f};
  engine::Vector3 eulerAngles_{0.0f};
  engine::Vector3 scale_{1.0f};
  engine::Vector2Int footprint_{1, 1};
  bool blocksMovement_ = false;
  bool blocksLineOfSight_ = false;
};

}  // namespace brasswold::maps

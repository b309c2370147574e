/*
 * Takes its arguments by value and moves the template and the id into the record; the rotation is
 * not stored but computed from the Euler angles on each request, so the two cannot disagree.
 */
#include "game/maps/map_placed_asset.h"

#include <algorithm>
#include <utility>

namespace brasswold::maps {

// A footprint of (0, 3) is stored as (1, 3), so a record covers at least one cell whatever is
// passed.
MapPlacedAsset::MapPlacedAsset(MapTemplate objectTemplate, int32_t catalogIndex,
                               std::string catalogAssetId, MapPlacementKind kind,
                               engine::Vector3 position, engine::Vector3 eulerAngles,
                               engine::Vector3 scale, engine::Vector2Int footprint,
                               bool blocksMovement, bool blocksLineOfSight)
    : template_(std::move(objectTemplate)),
      catalogIndex_(catalogIndex),
      catalogAssetId_(std::move(catalogAssetId)),
      kind_(kind),
      position_(position),
      eulerAngles_(eulerAngles),
      scale_(scale),
      footprint_(std::max(1, footprint.x), std::max(1, footprint.y)),
      blocksMovement_(blocksMovement),
      blocksLineOfSight_(blocksLineOfSight) {}

engine::Quaternion MapPlacedAsset::Rotation() const {
  return engine::math::Euler(eulerAngles_);
}

}  // namespace brasswold::maps

/*
 * Fills in the map scene components and picks overlay colours. Each Configure call overwrites all
 * the settings of its component, so it can be repeated, and undersized radii and footprints are
 * raised instead of refused.
 */
#include "game/maps/map_marker.h"

#include <algorithm>
#include <utility>

namespace brasswold::maps {

void MapMarker::Configure(MapMarkerKind markerKind, float markerRadius) {
  kind_ = markerKind;
  // NaN fails the comparison inside max and would survive it; treat it as too small too.
  radius_ = markerRadius >= kMinimumRadius ? markerRadius : kMinimumRadius;
}

engine::assets::Color MapMarker::OverlayColor(MapMarkerKind kind) {
  constexpr float kAlpha = 0.9f;
  switch (kind) {
    case MapMarkerKind::BlueSpawn:
    case MapMarkerKind::BlueDepositZone:
      return {0.15f, 0.55f, 1.0f, kAlpha};
    case MapMarkerKind::RedSpawn:
    case MapMarkerKind::RedDepositZone:
      return {1.0f, 0.2f, 0.15f, kAlpha};
    case MapMarkerKind::Objective:
      return {1.0f, 0.85f, 0.15f, kAlpha};
    case MapMarkerKind::ReactorCore:
      return {0.15f, 1.0f, 0.7f, kAlpha};
    // A kind without its own case ends up here, so a newly added one shows violet until it gets a
    // colour.
    default:
      return {0.85f, 0.35f, 1.0f, kAlpha};
  }
}

void MapAuthoringRoot::Configure(std::shared_ptr<MapDefinition> mapDefinition, bool useSnap) {
  // Shares ownership of the definition with the caller; null is accepted and leaves the root
  // without one.
  definition_ = std::move(mapDefinition);
  snapEnabled_ = useSnap;
}

void MapPlacedAssetAuthoring::Configure(int32_t sourceIndex, std::string sourceId,
                                        MapPlacementKind placementKind,
                                        engine::Vector2Int occupiedFootprint, bool movementBlocked,
                                        bool sightBlocked) {
  catalogIndex_ = sourceIndex;
  catalogAssetId_ = std::move(sourceId);
  placementKind_ = placementKind;
  // Each side is raised separately, so (0, 3) becomes (1, 3). The index and id are stored
  // unchecked.
  footprint_ =
      engine::Vector2Int(std::max(1, occupiedFootprint.x), std::max(1, occupiedFootprint.y));
  blocksMovement_ = movementBlocked;
  blocksLineOfSight_ = sightBlocked;
}

}  // namespace brasswold::maps

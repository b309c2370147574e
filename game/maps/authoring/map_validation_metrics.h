#pragma once
// What one validation measured; the candidate scorer turns it into a score. Every value starts
// at 0 or false; the validator sets the five ratios to 1 before any check, so a check that does
// not run leaves them at 1. Only the validator writes them.

#include <cstdint>

#include "game/maps/map_enums.h"

namespace brasswold::maps::authoring {

struct MapValidationMetrics {
  MapLayoutArchetype archetype = MapLayoutArchetype::AnnihilationThreeLane;
  int32_t instanceCount = 0;           // placements + markers + edge decorations
  int32_t estimatedColliderCount = 0;  // blocking placements + 1
  int32_t estimatedDrawComplexity = 0;
  int32_t mainCoverCount = 0;          // Structure placements
  int32_t secondaryCoverCount = 0;     // StaticCover
  int32_t destructibleCoverCount = 0;  // DestructibleCover
  int32_t decorationCount = 0;         // Decoration
  float coverDensity = 0.0f;           // blocked cells / cells
  float decorationDensity = 0.0f;      // decoration cells / cells
  float openSpaceRatio = 0.0f;
  int32_t maximumDecorationClusterSize = 0;
  float reachableRatio = 0.0f;
  int32_t directSpawnSightlines = 0;
  int32_t minimumRouteCount = 0;
  float spawnDistanceBalance = 0.0f;
  float objectiveDistanceBalance = 0.0f;
  float symmetryRatio = 0.0f;
  float assetVarietyRatio = 0.0f;
  int32_t approachRouteCount = 0;
  int32_t flankRouteCount = 0;
  int32_t alternateRouteCount = 0;
  int32_t contestAreaBlockedCells = 0;
  int32_t contestRingCoverCount = 0;
  int32_t combatPocketRegionCount = 0;
  bool centralChokeMandatory = false;
  int32_t regionCount = 0;
  bool regionGraphConnected = false;
  int32_t minimumReturnRoutes = 0;
};

}  // namespace brasswold::maps::authoring

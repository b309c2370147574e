#pragma once
// The layout profile the generator derives from the target mode and the seed: an archetype with
// its name and the constants that shape its routes, spawns and cover mix. Made only by Resolve.

#include <array>
#include <cstdint>
#include <string>

#include "game/common/match_types.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps::authoring {

class MapGenerationProfile {
 public:
  // The archetype comes from the seed's two lowest bits (Solo FFA has one); the route offset
  // from the bits above them.
  static MapGenerationProfile Resolve(common::GameModeKind mode, int32_t seed);

  common::GameModeKind Mode() const { return mode_; }
  MapLayoutArchetype Archetype() const { return archetype_; }
  const std::string& DisplayName() const { return displayName_; }
  int32_t ContestRadiusCells() const { return contestRadiusCells_; }
  int32_t CrossLaneConnectorCount() const { return crossLaneConnectorCount_; }
  float MainCoverShare() const { return mainCoverShare_; }
  float DestructibleShareMultiplier() const { return destructibleShareMultiplier_; }
  // -1, 0 or 1.
  int32_t SeedRouteOffset() const { return seedRouteOffset_; }
  // Left, middle and right spawn column (or lane slot).
  const std::array<int32_t, 3>& SpawnColumnOffsets() const { return spawnColumnOffsets_; }
  const std::array<int32_t, 3>& RouteColumnOffsets() const { return routeColumnOffsets_; }

 private:
  MapGenerationProfile(common::GameModeKind mode, MapLayoutArchetype archetype,
                       std::string displayName, int32_t contestRadius, int32_t connectors,
                       float mainCoverShare, float destructibleShareMultiplier, int32_t seed,
                       std::array<int32_t, 3> spawnColumnOffsets,
                       std::array<int32_t, 3> routeColumnOffsets);

  common::GameModeKind mode_;
  MapLayoutArchetype archetype_;
  std::string displayName_;
  int32_t contestRadiusCells_;
  int32_t crossLaneConnectorCount_;
  float mainCoverShare_;
  float destructibleShareMultiplier_;
  int32_t seedRouteOffset_;
  std::array<int32_t, 3> spawnColumnOffsets_;
  std::array<int32_t, 3> routeColumnOffsets_;
};

}  // namespace brasswold::maps::authoring

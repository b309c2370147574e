/*
 * Turns a set of generation inputs into a stored record, pulling each number into range while the
 * members are initialised. An out-of-range value is altered silently, so callers read back what
 * was kept and not what they passed.
 */
#include "game/maps/map_generation_metadata.h"

#include <algorithm>
#include <utility>

namespace brasswold::maps {

namespace {

// NaN takes the lower end.
float Unit(float v) {
  // For example 1.7 gives 1, 0.4 stays 0.4 and -0.2 gives 0.
  return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

}  // namespace

// The integer floors differ: the lane count and the decoration spacing go up to at least 1, the
// radius, budgets and clear half width to at least 0, and none has an upper limit. A lane count of
// 0 becomes 1 and a plant budget of -5 becomes 0.
MapGenerationMetadata::MapGenerationMetadata(
    common::GameModeKind targetMode, MapLayoutArchetype archetype, std::string profileName,
    int32_t contestRadiusCells, MapGenerationStrategy strategy, float symmetry, int32_t laneCount,
    float coverDensity, float destructibleDensity, float decorationDensity, int32_t mainCoverBudget,
    int32_t secondaryCoverBudget, int32_t destructibleBudget, int32_t decorativeRockBudget,
    int32_t decorativePropBudget, int32_t plantBudget, int32_t decorationSpacingCells,
    int32_t laneClearHalfWidthCells)
    : targetMode_(targetMode),
      archetype_(archetype),
      profileName_(std::move(profileName)),
      contestRadiusCells_(std::max(0, contestRadiusCells)),
      strategy_(strategy),
      symmetry_(Unit(symmetry)),
      laneCount_(std::max(1, laneCount)),
      coverDensity_(Unit(coverDensity)),
      destructibleDensity_(Unit(destructibleDensity)),
      decorationDensity_(Unit(decorationDensity)),
      mainCoverBudget_(std::max(0, mainCoverBudget)),
      secondaryCoverBudget_(std::max(0, secondaryCoverBudget)),
      destructibleBudget_(std::max(0, destructibleBudget)),
      decorativeRockBudget_(std::max(0, decorativeRockBudget)),
      decorativePropBudget_(std::max(0, decorativePropBudget)),
      plantBudget_(std::max(0, plantBudget)),
      decorationSpacingCells_(std::max(1, decorationSpacingCells)),
      laneClearHalfWidthCells_(std::max(0, laneClearHalfWidthCells)) {}

}  // namespace brasswold::maps

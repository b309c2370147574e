/*
 * Holds one value object that carries the settings behind a generated map. Values enter through
 * the full constructor, which brings the numbers into range, or through the member defaults; after
 * that the class offers reads and comparison but no setters. Code that receives one can therefore
 * rely on the ranges without checking them again.
 */
#pragma once
// The resolved inputs a generated map was made from. Immutable; the constructor applies the
// clamps (densities and symmetry to 0..1, counts and budgets to their floors).

#include <cstdint>
#include <string>

#include "game/common/match_types.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

class MapGenerationMetadata {
 public:
  // Skips the clamps, so the member defaults below must lie within the ranges the full constructor
  // enforces. They do now: for instance 3 lanes and a spacing of 2, both with a floor of 1.
  MapGenerationMetadata() = default;
  // The last eight parameters are all int32_t and the three densities all float, so swapped
  // arguments still compile. Keep call sites in exactly this order.
  MapGenerationMetadata(common::GameModeKind targetMode, MapLayoutArchetype archetype,
                        std::string profileName, int32_t contestRadiusCells,
                        MapGenerationStrategy strategy, float symmetry, int32_t laneCount,
                        float coverDensity, float destructibleDensity, float decorationDensity,
                        int32_t mainCoverBudget, int32_t secondaryCoverBudget,
                        int32_t destructibleBudget, int32_t decorativeRockBudget,
                        int32_t decorativePropBudget, int32_t plantBudget,
                        int32_t decorationSpacingCells, int32_t laneClearHalfWidthCells);

  common::GameModeKind TargetMode() const { return targetMode_; }
  MapLayoutArchetype Archetype() const { return archetype_; }
  // Refers to the member, so the reference is good for as long as this object lives; copy the
  // string to keep it longer.
  const std::string& ProfileName() const { return profileName_; }
  int32_t ContestRadiusCells() const { return contestRadiusCells_; }
  MapGenerationStrategy Strategy() const { return strategy_; }
  float Symmetry() const { return symmetry_; }
  int32_t LaneCount() const { return laneCount_; }
  float CoverDensity() const { return coverDensity_; }
  float DestructibleDensity() const { return destructibleDensity_; }
  float DecorationDensity() const { return decorationDensity_; }
  int32_t MainCoverBudget() const { return mainCoverBudget_; }
  int32_t SecondaryCoverBudget() const { return secondaryCoverBudget_; }
  int32_t DestructibleBudget() const { return destructibleBudget_; }
  int32_t DecorativeRockBudget() const { return decorativeRockBudget_; }
  int32_t DecorativePropBudget() const { return decorativePropBudget_; }
  int32_t PlantBudget() const { return plantBudget_; }
  int32_t DecorationSpacingCells() const { return decorationSpacingCells_; }
  int32_t LaneClearHalfWidthCells() const { return laneClearHalfWidthCells_; }

  // Compares the values after clamping, floats exactly: two requests that differ just in a lane
  // count of 0 against 1 come out equal. Since NaN is turned into 0 on the way in, an object
  // equals itself.
  friend bool operator==(const MapGenerationMetadata&, const MapGenerationMetadata&) = default;

 private:
  common::GameModeKind targetMode_ = common::GameModeKind::Annihilation;
  MapLayoutArchetype archetype_ = MapLayoutArchetype::AnnihilationThreeLane;
  std::string profileName_;
  int32_t contestRadiusCells_ = 0;
  MapGenerationStrategy strategy_ = MapGenerationStrategy::CompetitiveSymmetric;
  float symmetry_ = 1.0f;
  int32_t laneCount_ = 3;
  float coverDensity_ = 0.0f;
  float destructibleDensity_ = 0.0f;
  float decorationDensity_ = 0.0f;
  int32_t mainCoverBudget_ = 0;
  int32_t secondaryCoverBudget_ = 0;
  int32_t destructibleBudget_ = 0;
  int32_t decorativeRockBudget_ = 0;
  int32_t decorativePropBudget_ = 0;
  int32_t plantBudget_ = 0;
  int32_t decorationSpacingCells_ = 2;
  int32_t laneClearHalfWidthCells_ = 1;
};

}  // namespace brasswold::maps

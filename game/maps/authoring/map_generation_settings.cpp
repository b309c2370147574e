/*
 * Holds the generator's inputs and works out the values that depend on map size or mode. The
 * Configure methods limit most numbers they are given and store them; dimensions, open radii and
 * scaled budgets are then derived from the stored fields at each call, so nothing has to be
 * refreshed after a change. Budgets run through ScaleBudget, which in turn needs Dimensions and
 * RegionCount.
 */
#include "game/maps/authoring/map_generation_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

// NaN takes the lower end.
float Clamp(float v, float lo, float hi) {
  // A comparison with NaN is false, so NaN falls through to lo; std::clamp would hand it back
  // unchanged.
  return v >= lo ? std::min(v, hi) : lo;
}

// The cell count of the default Small preset (19 x 15).
constexpr float kSmallCells = 285.0f;

}  // namespace

MapGridDimensions MapGenerationSettings::Dimensions() const {
  // sizePresets_ is mutable, so this const call can write: it fills a missing record, which then
  // stays until the field is set again.
  if (!sizePresets_) sizePresets_.emplace();
  return sizePresets_->Get(size_);
}

// Kept in step with MapRegionPlanner by hand: a region added there needs a change here, or
// ScaleBudget works from a wrong count.
int32_t MapGenerationSettings::RegionCount() const {
  return targetGameMode_ == common::GameModeKind::ReactorRush ? 7 : 6;
}

// A stored 0 or less passes through even on a Small map; ConfigureReadabilityBudgets cannot
// produce one, but a field loaded from an asset can. On Small, 3 becomes 1; on Medium it stays 3.
int32_t MapGenerationSettings::SpawnOpenRadiusCells() const {
  return size_ == MapSize::Small && spawnOpenRadiusCells_ > 0 ? 1 : spawnOpenRadiusCells_;
}

int32_t MapGenerationSettings::ObjectiveOpenRadiusCells() const {
  return size_ == MapSize::Small && objectiveOpenRadiusCells_ > 0 ? 1 : objectiveOpenRadiusCells_;
}

// The factor adds 0.03 for each region to 0.85 times the square root of the cell count over 285,
// so four times the cells doubles only the second part. With 285 cells and 6 regions it is 0.18 +
// 0.85 = 1.03, which turns a budget of 12 into 12.36 before rounding. A negative stored budget
// ends at 0.
int32_t MapGenerationSettings::ScaleBudget(int32_t mediumBudget) const {
  const MapGridDimensions d = Dimensions();
  const auto regions = static_cast<float>(RegionCount());
  const auto cells = static_cast<float>(d.CellCount());
  const float factor = (regions / 5.0f) * 0.15f + std::sqrt(cells / kSmallCells) * 0.85f;
  return std::max(0, MapGrid::Nearest(factor * static_cast<float>(mediumBudget)));
}

void MapGenerationSettings::ConfigureVisuals(
    std::vector<std::shared_ptr<MapThemeDefinition>> themes, MapEdgeTreatment edgeTreatment) {
  visualThemes_ = std::move(themes);
  edgeTreatment_ = edgeTreatment;
}

void MapGenerationSettings::Configure(int32_t seed, MapSize size, common::GameModeKind mode,
                                      MapTheme theme, MapGenerationStrategy strategy,
                                      float symmetry, int32_t lanes, float cover,
                                      float destructible, float decoration,
                                      MapTemplate destructibleTemplate) {
  seed_ = seed;
  size_ = size;
  targetGameMode_ = mode;
  theme_ = theme;
  strategy_ = strategy;
  symmetry_ = Clamp(symmetry, 0.0f, 1.0f);
  lanes = std::min(lanes, 5);
  laneCount_ = lanes < 2 ? 1 : lanes;
  coverDensity_ = Clamp(cover, 0.04f, 0.25f);
  destructibleDensity_ = Clamp(destructible, 0.0f, 1.0f);
  decorationDensity_ = Clamp(decoration, 0.0f, 0.15f);
  destructibleTemplate_ = std::move(destructibleTemplate);
}

void MapGenerationSettings::ConfigureReadabilityBudgets(
    int32_t mainCover, int32_t secondaryCover, int32_t destructibles, int32_t rocks, int32_t props,
    int32_t plants, int32_t decorationSpacing, int32_t spawnOpenRadius, int32_t objectiveOpenRadius,
    int32_t laneClearHalfWidth) {
  mainCoverBudget_ = std::max(0, mainCover);
  secondaryCoverBudget_ = std::max(0, secondaryCover);
  destructibleBudget_ = std::max(0, destructibles);
  decorativeRockBudget_ = std::max(0, rocks);
  decorativePropBudget_ = std::max(0, props);
  plantBudget_ = std::max(0, plants);
  decorationSpacingCells_ = std::clamp(decorationSpacing, 1, 4);
  spawnOpenRadiusCells_ = std::clamp(spawnOpenRadius, 1, 3);
  objectiveOpenRadiusCells_ = std::clamp(objectiveOpenRadius, 1, 3);
  laneClearHalfWidthCells_ = std::clamp(laneClearHalfWidth, 0, 2);
}

// The last argument of each Int, Enum and Float entry repeats the member's initial value in the
// header, so a new default has to be entered in both places.
void MapGenerationSettings::DescribeFields(engine::assets::FieldList<MapGenerationSettings>& f) {
  using S = MapGenerationSettings;
  f.Int("seed", &S::seed_, 41001);
  f.Enum("size", &S::size_, MapSize::Medium);
  f.OptionalRecord("sizePresets", &S::sizePresets_);
  f.Enum("targetGameMode", &S::targetGameMode_, common::GameModeKind::Annihilation);
  f.Enum("theme", &S::theme_, MapTheme::Mixed);
  f.Array("visualThemes", &S::visualThemes_);
  f.Enum("edgeTreatment", &S::edgeTreatment_, MapEdgeTreatment::None);
  f.Enum("strategy", &S::strategy_, MapGenerationStrategy::CompetitiveSymmetric);
  f.Float("symmetry", &S::symmetry_, 1.0f);
  f.Int("laneCount", &S::laneCount_, 3);
  f.Float("coverDensity", &S::coverDensity_, 0.09f);
  f.Float("destructibleDensity", &S::destructibleDensity_, 0.12f);
  f.Float("decorationDensity", &S::decorationDensity_, 0.025f);
  f.Int("mainCoverBudget", &S::mainCoverBudget_, 12);
  f.Int("secondaryCoverBudget", &S::secondaryCoverBudget_, 8);
  f.Int("destructibleBudget", &S::destructibleBudget_, 4);
  f.Int("decorativeRockBudget", &S::decorativeRockBudget_, 2);
  f.Int("decorativePropBudget", &S::decorativePropBudget_, 3);
  f.Int("plantBudget", &S::plantBudget_, 2);
  f.Int("decorationSpacingCells", &S::decorationSpacingCells_, 2);
  f.Int("spawnOpenRadiusCells", &S::spawnOpenRadiusCells_, 2);
  f.Int("objectiveOpenRadiusCells", &S::objectiveOpenRadiusCells_, 2);
  f.Int("laneClearHalfWidthCells", &S::laneClearHalfWidthCells_, 1);
  f.Ref("destructibleTemplate", &S::destructibleTemplate_);
}

}  // namespace brasswold::maps::authoring

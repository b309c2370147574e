/*
 * Limits the validation thresholds to usable ranges and describes them as asset fields. Configure
 * is the path for values set from code, while DescribeFields gives the asset system the names,
 * defaults and limits. Both state the same limits for a single value, so a changed limit has to be
 * changed in both.
 */
#include "game/maps/authoring/map_validation_settings.h"

#include <algorithm>

namespace brasswold::maps::authoring {

namespace {

// NaN takes the lower end.
float Clamp(float v, float lo, float hi) {
  // A comparison with NaN is false, which is what sends NaN to the lower end.
  return v >= lo ? std::min(v, hi) : lo;
}

float AtLeast(float v, float lo) {
  // Written as a comparison because std::max(v, lo) would hand a NaN back. There is no upper
  // limit.
  return v >= lo ? v : lo;
}

}  // namespace

void MapValidationSettings::Configure(int32_t minimumSpawns, float minimumSpawnDistance,
                                      float reactorImbalance, float minimumCover,
                                      float maximumCover, float reachableRatio, int32_t routes,
                                      int32_t maximumInstances, int32_t maximumColliders,
                                      float maximumDecorationDensity, float minimumOpenSpaceRatio,
                                      int32_t maximumDecorationCluster,
                                      float maximumDecorationToCover) {
  minimumSpawnsPerTeam_ = std::max(1, minimumSpawns);
  minimumOpposingSpawnDistance_ = AtLeast(minimumSpawnDistance, 0.0f);
  maximumReactorDistanceImbalance_ = Clamp(reactorImbalance, 0.0f, 1.0f);
  minimumCoverDensity_ = Clamp(minimumCover, 0.0f, 1.0f);
  // Reads the minimum stored on the line before, so the order matters. A minimum of 0.1 with a
  // maximum of 0.05 stores 0.1 for both, which keeps the range from being inverted.
  maximumCoverDensity_ = std::max(Clamp(maximumCover, 0.0f, 1.0f), minimumCoverDensity_);
  minimumReachableRatio_ = Clamp(reachableRatio, 0.0f, 1.0f);
  minimumRoutes_ = std::clamp(routes, 1, 4);
  maximumRecommendedInstances_ = std::max(1, maximumInstances);
  maximumRecommendedColliders_ = std::max(1, maximumColliders);
  maximumDecorationDensity_ = Clamp(maximumDecorationDensity, 0.0f, 1.0f);
  minimumOpenSpaceRatio_ = Clamp(minimumOpenSpaceRatio, 0.0f, 1.0f);
  maximumDecorationClusterSize_ = std::max(1, maximumDecorationCluster);
  maximumDecorationToCoverRatio_ = AtLeast(maximumDecorationToCover, 0.0f);
}

void MapValidationSettings::DescribeFields(engine::assets::FieldList<MapValidationSettings>& f) {
  using S = MapValidationSettings;
  // The third argument repeats the member's initialiser in the header; the two must stay equal, or
  // a default-built object and these field defaults would differ.
  f.Int("minimumSpawnsPerTeam", &S::minimumSpawnsPerTeam_, 3).AtLeast(1);
  f.Float("minimumOpposingSpawnDistance", &S::minimumOpposingSpawnDistance_, 16.0f).AtLeast(0.0f);
  f.Float("maximumReactorDistanceImbalance", &S::maximumReactorDistanceImbalance_, 0.15f)
      .Range(0.0f, 1.0f);
  f.Float("minimumCoverDensity", &S::minimumCoverDensity_, 0.06f).Range(0.0f, 1.0f);
  f.Float("maximumCoverDensity", &S::maximumCoverDensity_, 0.34f).Range(0.0f, 1.0f);
  f.Float("minimumReachableRatio", &S::minimumReachableRatio_, 0.85f).Range(0.0f, 1.0f);
  f.Int("minimumRoutes", &S::minimumRoutes_, 2).Range(1, 4);
  f.Int("maximumRecommendedInstances", &S::maximumRecommendedInstances_, 500).AtLeast(1);
  f.Int("maximumRecommendedColliders", &S::maximumRecommendedColliders_, 180).AtLeast(1);
  f.Float("maximumDecorationDensity", &S::maximumDecorationDensity_, 0.04f).Range(0.0f, 1.0f);
  f.Float("minimumOpenSpaceRatio", &S::minimumOpenSpaceRatio_, 0.8f).Range(0.0f, 1.0f);
  f.Int("maximumDecorationClusterSize", &S::maximumDecorationClusterSize_, 2).AtLeast(1);
  f.Float("maximumDecorationToCoverRatio", &S::maximumDecorationToCoverRatio_, 0.45f).AtLeast(0.0f);
}

}  // namespace brasswold::maps::authoring

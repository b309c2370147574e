/*
 * Holds the severity levels and the limits that decide when a measured value becomes an issue. The
 * limits are private and read through getters, so Configure and the fields listed in
 * DescribeFields are the ways to set them. Densities and ratios are shares from 0 to 1, distances
 * are in world units, and the remaining limits are counts.
 */
#pragma once
// The thresholds a map is validated against. The defaults are also what the validator uses when
// it is given no settings.

#include <cstdint>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"

namespace brasswold::maps::authoring {

// The numbers rise with seriousness.
enum class MapValidationSeverity : int32_t { Pass = 0, Warning = 1, Error = 2 };

// Pairs each severity with its text name; a new severity needs a row here as well.
inline engine::assets::EnumNames<MapValidationSeverity> DescribeEnum(MapValidationSeverity) {
  return {{"Pass", MapValidationSeverity::Pass},
          {"Warning", MapValidationSeverity::Warning},
          {"Error", MapValidationSeverity::Error}};
}

class MapValidationSettings : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MapValidationSettings";

  int32_t MinimumSpawnsPerTeam() const { return minimumSpawnsPerTeam_; }
  float MinimumOpposingSpawnDistance() const { return minimumOpposingSpawnDistance_; }
  float MaximumReactorDistanceImbalance() const { return maximumReactorDistanceImbalance_; }
  float MinimumCoverDensity() const { return minimumCoverDensity_; }
  float MaximumCoverDensity() const { return maximumCoverDensity_; }
  float MinimumReachableRatio() const { return minimumReachableRatio_; }
  int32_t MinimumRoutes() const { return minimumRoutes_; }
  int32_t MaximumRecommendedInstances() const { return maximumRecommendedInstances_; }
  int32_t MaximumRecommendedColliders() const { return maximumRecommendedColliders_; }
  float MaximumDecorationDensity() const { return maximumDecorationDensity_; }
  float MinimumOpenSpaceRatio() const { return minimumOpenSpaceRatio_; }
  int32_t MaximumDecorationClusterSize() const { return maximumDecorationClusterSize_; }
  float MaximumDecorationToCoverRatio() const { return maximumDecorationToCoverRatio_; }

  // Stores the thirteen values with their clamps; the maximum cover density is at least the
  // minimum.
  void Configure(int32_t minimumSpawns, float minimumSpawnDistance, float reactorImbalance,
                 float minimumCover, float maximumCover, float reachableRatio, int32_t routes,
                 int32_t maximumInstances, int32_t maximumColliders, float maximumDecorationDensity,
                 float minimumOpenSpaceRatio, int32_t maximumDecorationCluster,
                 float maximumDecorationToCover);

  // Gives access to the private members through member pointers, so a new threshold needs an entry
  // there too.
  static void DescribeFields(engine::assets::FieldList<MapValidationSettings>& f);

 private:
  // These initialisers apply to a default-built object and match the defaults in DescribeFields.
  int32_t minimumSpawnsPerTeam_ = 3;
  float minimumOpposingSpawnDistance_ = 16.0f;
  // Compared with one minus the ratio of the teams' average distances to the reactor.
  float maximumReactorDistanceImbalance_ = 0.15f;
  // Together with the next value this accepts blocked cells from 6% to 34% of the grid.
  float minimumCoverDensity_ = 0.06f;
  float maximumCoverDensity_ = 0.34f;
  float minimumReachableRatio_ = 0.85f;
  int32_t minimumRoutes_ = 2;
  int32_t maximumRecommendedInstances_ = 500;
  int32_t maximumRecommendedColliders_ = 180;
  float maximumDecorationDensity_ = 0.04f;
  float minimumOpenSpaceRatio_ = 0.8f;
  int32_t maximumDecorationClusterSize_ = 2;
  // Decorations allowed per cover piece: 20 covers allow 9.
  float maximumDecorationToCoverRatio_ = 0.45f;
};

}  // namespace brasswold::maps::authoring

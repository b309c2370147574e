/*
 * Holds the numbers that SafeSpawnSelector reads and lists them, each with its name and default,
 * for the asset system. Each default is written twice, at the member and in DescribeFields, and
 * the two must be changed together.
 */
#pragma once
// Weights and distances of the free-for-all danger score. Used as authored: no clamps here,
// the readers guard the few values that must stay positive.

#include <cstdint>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"

namespace brasswold::match {

struct SafeSpawnSettings : engine::assets::DataAsset {
  static constexpr std::string_view kAssetType = "SafeSpawnSettings";

  int32_t RecommendedPlayers = 10;
  float ProtectionDuration = 1.5f;
  // The selector treats values below 1 as 1, which makes the choice the single safest point.
  int32_t SafestCandidateCount = 3;
  float CriticalEnemyDistance = 6.0f;
  float PreferredEnemyDistance = 18.0f;
  // Full only at zero distance, fading to nothing at CriticalEnemyDistance.
  float CriticalEnemyWeight = 20.0f;
  float EnemyRadius = 12.0f;
  float NearestEnemyWeight = 10.0f;
  // A flat charge for each enemy inside EnemyRadius, without falloff.
  float NearbyEnemyWeight = 3.0f;
  // Charged for each enemy with a clear line, at whatever distance.
  float SightlineWeight = 6.0f;
  float CombatRadius = 10.0f;
  float CombatWeight = 5.0f;
  float RecentDeathRadius = 8.0f;
  float RecentDeathWeight = 4.0f;

  static void DescribeFields(engine::assets::FieldList<SafeSpawnSettings>& f) {
    using S = SafeSpawnSettings;
    f.Int("RecommendedPlayers", &S::RecommendedPlayers, 10);
    f.Float("ProtectionDuration", &S::ProtectionDuration, 1.5f);
    f.Int("SafestCandidateCount", &S::SafestCandidateCount, 3);
    f.Float("CriticalEnemyDistance", &S::CriticalEnemyDistance, 6.0f);
    f.Float("PreferredEnemyDistance", &S::PreferredEnemyDistance, 18.0f);
    f.Float("CriticalEnemyWeight", &S::CriticalEnemyWeight, 20.0f);
    f.Float("EnemyRadius", &S::EnemyRadius, 12.0f);
    f.Float("NearestEnemyWeight", &S::NearestEnemyWeight, 10.0f);
    f.Float("NearbyEnemyWeight", &S::NearbyEnemyWeight, 3.0f);
    f.Float("SightlineWeight", &S::SightlineWeight, 6.0f);
    f.Float("CombatRadius", &S::CombatRadius, 10.0f);
    f.Float("CombatWeight", &S::CombatWeight, 5.0f);
    f.Float("RecentDeathRadius", &S::RecentDeathRadius, 8.0f);
    f.Float("RecentDeathWeight", &S::RecentDeathWeight, 4.0f);
  }
};

}  // namespace brasswold::match

/*
 * Holds one body's numbers as private members, read through const getters and changed by Configure
 * or by the asset loader through the field list. The getters marked override answer
 * ICharacterStats, so code holding that interface can read them without knowing this class; the
 * rest need the concrete type. Nothing signals a change, so a reader that copied a value is not
 * told of a later Configure.
 */
#pragma once
// A body's stats: health, speed, turning, regeneration and the ultimate meter.

#include <string_view>

#include "engine/assets/field_list.h"
#include "game/characters/character_interfaces.h"

namespace brasswold::characters {

class TankDefinition : public engine::assets::DataAsset, public characters::ICharacterStats {
 public:
  static constexpr std::string_view kAssetType = "TankDefinition";

  // Clamps, applied when the asset is loaded and by Configure; every other number is
  // floored at 0.
  static constexpr float kMinimumMaxHealth = 1.0f;
  static constexpr float kMinimumMaxUltimateCharge = 1.0f;

  float MaxHealth() const override { return maxHealth_; }
  float MoveSpeed() const override { return moveSpeed_; }
  float Acceleration() const override { return acceleration_; }
  float HullRotationSpeed() const { return hullRotationSpeed_; }
  float TurretRotationSpeed() const { return turretRotationSpeed_; }
  bool HealthRegenerationEnabled() const { return healthRegenerationEnabled_; }
  float RegenerationDelay() const { return regenerationDelay_; }
  float RegenerationPerSecond() const { return regenerationPerSecond_; }
  float MaxUltimateCharge() const { return maxUltimateCharge_; }
  float UltimateChargePerDamage() const { return ultimateChargePerDamage_; }

  // Replaces all ten stats at once. Nine of the arguments are floats, so two swapped ones still
  // compile; check the order at each call.
  void Configure(float health, float speed, float accelerationValue, float hullTurnSpeed,
                 float turretTurnSpeed, bool regenerationEnabled, float regenDelay,
                 float regenPerSecond, float ultimateMaximum, float ultimatePerDamage);

  static void DescribeFields(engine::assets::FieldList<TankDefinition>& f);

 private:
  float maxHealth_ = 100.0f;
  float moveSpeed_ = 5.0f;
  float acceleration_ = 24.0f;
  float hullRotationSpeed_ = 360.0f;
  float turretRotationSpeed_ = 540.0f;
  bool healthRegenerationEnabled_ = true;
  float regenerationDelay_ = 4.0f;
  float regenerationPerSecond_ = 10.0f;
  float maxUltimateCharge_ = 100.0f;
  float ultimateChargePerDamage_ = 1.0f;
};

}  // namespace brasswold::characters

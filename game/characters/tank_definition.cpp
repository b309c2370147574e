/*
 * Fills a body's stats by two routes, code through Configure and authored assets through
 * DescribeFields, and holds both to the same floors. A number below its floor is raised to it, not
 * rejected. A floor changed or added in one route has to be matched in the other.
 */
#include "game/characters/tank_definition.h"

#include <algorithm>

namespace brasswold::characters {

void TankDefinition::Configure(float health, float speed, float accelerationValue,
                               float hullTurnSpeed, float turretTurnSpeed, bool regenerationEnabled,
                               float regenDelay, float regenPerSecond, float ultimateMaximum,
                               float ultimatePerDamage) {
  // A health of -20 or 0 is stored as 1, because health has a positive floor, while a speed of -3
  // is stored as 0.
  maxHealth_ = std::max(kMinimumMaxHealth, health);
  moveSpeed_ = std::max(0.0f, speed);
  acceleration_ = std::max(0.0f, accelerationValue);
  hullRotationSpeed_ = std::max(0.0f, hullTurnSpeed);
  turretRotationSpeed_ = std::max(0.0f, turretTurnSpeed);
  healthRegenerationEnabled_ = regenerationEnabled;
  regenerationDelay_ = std::max(0.0f, regenDelay);
  regenerationPerSecond_ = std::max(0.0f, regenPerSecond);
  maxUltimateCharge_ = std::max(kMinimumMaxUltimateCharge, ultimateMaximum);
  ultimateChargePerDamage_ = std::max(0.0f, ultimatePerDamage);
}

void TankDefinition::DescribeFields(engine::assets::FieldList<TankDefinition>& f) {
  using T = TankDefinition;
  // The third argument repeats the member's initialiser in the header; change both together, or a
  // code-built body and a loaded one start from different values.
  f.Float("maxHealth", &T::maxHealth_, 100.0f).AtLeast(kMinimumMaxHealth);
  f.Float("moveSpeed", &T::moveSpeed_, 5.0f).AtLeast(0.0f);
  f.Float("acceleration", &T::acceleration_, 24.0f).AtLeast(0.0f);
  f.Float("hullRotationSpeed", &T::hullRotationSpeed_, 360.0f).AtLeast(0.0f);
  f.Float("turretRotationSpeed", &T::turretRotationSpeed_, 540.0f).AtLeast(0.0f);
  f.Bool("healthRegenerationEnabled", &T::healthRegenerationEnabled_, true);
  f.Float("regenerationDelay", &T::regenerationDelay_, 4.0f).AtLeast(0.0f);
  f.Float("regenerationPerSecond", &T::regenerationPerSecond_, 10.0f).AtLeast(0.0f);
  f.Float("maxUltimateCharge", &T::maxUltimateCharge_, 100.0f).AtLeast(kMinimumMaxUltimateCharge);
  f.Float("ultimateChargePerDamage", &T::ultimateChargePerDamage_, 1.0f).AtLeast(0.0f);
}

}  // namespace brasswold::characters

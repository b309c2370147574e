/*
 * Stores the mode's tuning values and works out from them how many cubes a death drops. Values
 * arrive through the Configure methods or through the field list, which ties each member to a name
 * and a default. The methods that set times finish with ClampTimes, while cube values are stored
 * as given and DeathDropCount guards its own arithmetic.
 */
#include "game/match/modes/battle_royale_settings.h"

#include <algorithm>

namespace brasswold::match::modes {

std::shared_ptr<engine::core::ObjectTemplate> BattleRoyaleSettings::CubeVisualTemplate() const {
  // Without a path there is nothing to look up, so callers have to accept null.
  if (cubeVisualTemplate_.empty()) return nullptr;
  return engine::core::Templates::Find(cubeVisualTemplate_);
}

int32_t BattleRoyaleSettings::DeathDropCount(int32_t heldCubes) const {
  // Whole-number division: with a base of 1, one extra per 3 cubes and a limit of 5, holding 0
  // drops 1, 7 drops 3, and 12 or more drops 5. The inner limits keep a negative holding or a zero
  // divisor out of the division.
  return std::min(maxDeathDrops_,
                  baseDeathDrops_ + std::max(0, heldCubes) / std::max(1, cubesPerExtraDeathDrop_));
}

void BattleRoyaleSettings::ClampTimes() {
  // With the minimum as first argument, a NaN also turns into the minimum, because its comparison
  // fails. The closing delay is not limited here.
  closingDuration_ = std::max(kMinimumSeconds, closingDuration_);
  poisonTickSeconds_ = std::max(kMinimumSeconds, poisonTickSeconds_);
}

void BattleRoyaleSettings::ConfigureArea(engine::Vector2 center, engine::Vector2 initialHalf,
                                         engine::Vector2 finalHalf, float delay, float duration) {
  center_ = center;
  initialHalfExtents_ = initialHalf;
  finalHalfExtents_ = finalHalf;
  closingDelay_ = delay;
  closingDuration_ = duration;
  // Clamping works on the stored members, so it has to follow the assignments.
  ClampTimes();
}

void BattleRoyaleSettings::ConfigurePoison(float tickSeconds, float damageStart, float damageEnd) {
  poisonTickSeconds_ = tickSeconds;
  poisonDamageStart_ = damageStart;
  poisonDamageEnd_ = damageEnd;
  ClampTimes();
}

void BattleRoyaleSettings::ConfigureCubes(float crateMaximumHealth, float damagePerCube,
                                          float healthPerCube, int32_t cap, int32_t baseDrops,
                                          int32_t perExtraDrop, int32_t maximumDrops) {
  crateHealth_ = crateMaximumHealth;
  damageBonusPerCube_ = damagePerCube;
  // A fraction despite its name: 0.1 adds a tenth of the base maximum per cube.
  maxHealthBonusPercentPerCube_ = healthPerCube;
  cubeCap_ = cap;
  baseDeathDrops_ = baseDrops;
  cubesPerExtraDeathDrop_ = perExtraDrop;
  maxDeathDrops_ = maximumDrops;
}

void BattleRoyaleSettings::ConfigureLooks(std::string cubeVisualTemplatePath,
                                          std::shared_ptr<engine::render::Material> powerUp,
                                          std::shared_ptr<engine::render::Material> gas) {
  cubeVisualTemplate_ = std::move(cubeVisualTemplatePath);
  ConfigureMaterials(std::move(powerUp), std::move(gas));
}

// Replaces both materials, even with null, and leaves the cube template path alone.
void BattleRoyaleSettings::ConfigureMaterials(std::shared_ptr<engine::render::Material> powerUp,
                                              std::shared_ptr<engine::render::Material> gas) {
  powerUpMaterial_ = std::move(powerUp);
  gasParticleMaterial_ = std::move(gas);
}

void BattleRoyaleSettings::DescribeFields(engine::assets::FieldList<BattleRoyaleSettings>& f) {
  using S = BattleRoyaleSettings;
  f.Float("crateHealth", &S::crateHealth_, 900.0f);
  f.Float("damageBonusPerCube", &S::damageBonusPerCube_, 0.1f);
  f.Float("maxHealthBonusPercentPerCube", &S::maxHealthBonusPercentPerCube_, 0.1f);
  // At this cap, the default 0.1 bonuses bring a holder to 2.2 times the base damage and maximum
  // health.
  f.Int("cubeCap", &S::cubeCap_, 12);
  f.Int("baseDeathDrops", &S::baseDeathDrops_, 1).RefuseAbove(kMostDeathDrops);
  f.Int("cubesPerExtraDeathDrop", &S::cubesPerExtraDeathDrop_, 3);
  f.Int("maxDeathDrops", &S::maxDeathDrops_, 5).RefuseAbove(kMostDeathDrops);
  f.String("cubeVisualTemplate", &S::cubeVisualTemplate_, "");
  f.Vector2("center", &S::center_, engine::Vector2(0, 0));
  f.Vector2("initialHalfExtents", &S::initialHalfExtents_, engine::Vector2(40, 40));
  f.Vector2("finalHalfExtents", &S::finalHalfExtents_, engine::Vector2(2.5f, 2.5f));
  f.Float("closingDelay", &S::closingDelay_, 10.0f);
  f.Float("closingDuration", &S::closingDuration_, 135.0f);
  f.Float("poisonTickSeconds", &S::poisonTickSeconds_, 1.0f);
  // Damage is per tick, so halving the tick length doubles the poison's damage per second.
  f.Float("poisonDamageStart", &S::poisonDamageStart_, 200.0f);
  f.Float("poisonDamageEnd", &S::poisonDamageEnd_, 400.0f);
}

}  // namespace brasswold::match::modes

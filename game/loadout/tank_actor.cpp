#include "game/loadout/tank_actor.h"

#include "game/characters/tank_loadout_definition.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/ultimate_charge.h"
#include "game/loadout/character_loadout_controller.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"

namespace brasswold::loadout {

// A copy applies its definition again when it is created.
TankActor::TankActor(const TankActor& other)
    : engine::core::Component(other),
      definition_(other.definition_),
      motor_(other.motor_),
      aim_(other.aim_),
      health_(other.health_),
      healthRegeneration_(other.healthRegeneration_),
      ultimateCharge_(other.ultimateCharge_) {}

void TankActor::Configure(std::shared_ptr<characters::TankDefinition> definition,
                          tanks::TankMotor* motor, tanks::TankAim* aim, combat::Health* health,
                          combat::HealthRegeneration* regeneration,
                          combat::UltimateCharge* charge) {
  definition_ = std::move(definition);
  motor_ = motor;
  aim_ = aim;
  health_ = health;
  healthRegeneration_ = regeneration;
  ultimateCharge_ = charge;
}

void TankActor::RemapReferences(const engine::core::RefRemap& map) {
  motor_.Remap(map);
  aim_.Remap(map);
  health_.Remap(map);
  healthRegeneration_.Remap(map);
  ultimateCharge_.Remap(map);
}

void TankActor::FindCollaborators() {
  if (!motor_) motor_ = GetComponent<tanks::TankMotor>();
  if (!aim_) aim_ = GetComponent<tanks::TankAim>();
  if (!health_) health_ = GetComponent<combat::Health>();
  if (!healthRegeneration_) healthRegeneration_ = GetComponent<combat::HealthRegeneration>();
  if (!ultimateCharge_) ultimateCharge_ = GetComponent<combat::UltimateCharge>();
}

void TankActor::Awake() {
  // The loadout switch already gave this actor its body: that application stands.
  if (applied_) return;
  auto* loadout = GetComponent<CharacterLoadoutController>();
  if (loadout && loadout->Current()) {
    // The switch ran before this actor existed: its body wins, and the player's hero is scaled
    // again on top of it.
    definition_ = loadout->Current()->Tank();
    Apply();
    loadout->ApplyPlayerPower();
    return;
  }
  Apply();
}

void TankActor::SetDefinition(std::shared_ptr<characters::TankDefinition> definition) {
  definition_ = std::move(definition);
  Apply();
}

void TankActor::Apply() {
  const characters::TankDefinition* d = definition_.get();
  if (!d) return;
  // The switch may call before this actor woke, so the collaborators are found here too.
  FindCollaborators();
  applied_ = true;
  if (tanks::TankMotor* motor = motor_.get()) motor->SetDefinition(definition_);
  if (tanks::TankAim* aim = aim_.get()) aim->SetDefinition(definition_);
  combat::Health* health = health_.get();
  if (health) health->ConfigureMaxHealth(d->MaxHealth(), /*resetCurrent=*/true);
  if (combat::HealthRegeneration* regeneration = healthRegeneration_.get()) {
    regeneration->Configure(health, d->HealthRegenerationEnabled(), d->RegenerationDelay(),
                            d->RegenerationPerSecond());
  }
  if (combat::UltimateCharge* charge = ultimateCharge_.get()) {
    charge->Configure(d->MaxUltimateCharge(), d->UltimateChargePerDamage());
  }
}

}  // namespace brasswold::loadout

/*
 * Runs a countdown during which an incoming damage modifier of 0 is registered under this
 * component and the indicator is shown. Expiry and disabling both end in Cancel, which undoes all
 * three; the weapon's Fired event is passed to CancelOnOffensiveAction.
 */
#include "game/match/spawn_protection.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/tank_weapon.h"

namespace brasswold::match {

void SpawnProtection::Awake() {
  // References already set through Configure are kept.
  if (!damageModifiers_) damageModifiers_ = GetComponent<combat::DamageModifierController>();
  if (!weapon_) weapon_ = GetComponent<combat::TankWeapon>();
}

void SpawnProtection::OnEnable() {
  Attach();
  RefreshIndicator();
}

void SpawnProtection::OnDisable() {
  // Without this the modifier would stay registered, as a disabled component no longer gets the
  // updates that expire it.
  Cancel();
  Detach();
}

void SpawnProtection::Update() {
  Tick(engine::core::Time::deltaTime());
}

void SpawnProtection::Activate(float duration) {
  // A new protection replaces the old one: activating 3 seconds with 1 left gives 3, not 4. A
  // duration of zero or less just ends it.
  Cancel();
  remaining_ = std::max(0.0f, duration);
  if (remaining_ > 0) {
    if (combat::DamageModifierController* modifiers = damageModifiers_.get()) {
      modifiers->SetIncomingModifier(this, 0.0f);
    }
  }
  RefreshIndicator();
}

void SpawnProtection::Tick(float deltaTime) {
  if (remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - std::max(0.0f, deltaTime));
  if (remaining_ <= 0) Cancel();
}

void SpawnProtection::Cancel() {
  remaining_ = 0;
  if (combat::DamageModifierController* modifiers = damageModifiers_.get()) {
    modifiers->RemoveIncomingModifier(this);
  }
  RefreshIndicator();
}

void SpawnProtection::Configure(combat::DamageModifierController* modifiers,
                                combat::TankWeapon* tankWeapon,
                                engine::core::GameObject* visualIndicator) {
  // Attach does nothing while a subscription is active, so the old weapon must be released before
  // the new one can be heard.
  Detach();
  damageModifiers_ = modifiers;
  weapon_ = tankWeapon;
  indicator_ = visualIndicator;
  if (isActiveAndEnabled()) Attach();
  RefreshIndicator();
}

void SpawnProtection::Attach() {
  if (fired_.active()) return;
  if (combat::TankWeapon* weapon = weapon_.get()) {
    fired_ = weapon->Fired.Subscribe([this] { CancelOnOffensiveAction(); });
  }
}

void SpawnProtection::Detach() {
  fired_.Reset();
}

void SpawnProtection::RefreshIndicator() {
  if (engine::core::GameObject* indicator = indicator_.get()) indicator->SetActive(remaining_ > 0);
}

void SpawnProtection::RemapReferences(const engine::core::RefRemap& map) {
  damageModifiers_.Remap(map);
  weapon_.Remap(map);
  indicator_.Remap(map);
}

}  // namespace brasswold::match

#pragma once
// Keeps a fresh combatant from dying at once: invulnerable for a short time after it is
// released or respawned, and no longer as soon as it attacks.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brasswold::combat {
class DamageModifierController;
class TankWeapon;
}  // namespace brasswold::combat

namespace brasswold::match {

class SpawnProtection : public engine::core::Component {
 public:
  bool IsActive() const { return remaining_ > 0; }
  float Remaining() const { return remaining_; }

  // Ends any protection first; a non-positive duration leaves the combatant unprotected.
  // While active, every hit deals 0 (an incoming multiplier of 0 under this component).
  void Activate(float duration);
  // Counts scaled game time down; at 0 the protection ends.
  void Tick(float deltaTime);
  void Cancel();
  void CancelOnOffensiveAction() { Cancel(); }

  // Authoring; missing references are found on the object when it is created. Every shot of
  // the weapon ends the protection.
  void Configure(combat::DamageModifierController* modifiers, combat::TankWeapon* tankWeapon,
                 engine::core::GameObject* visualIndicator);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Attach();
  void Detach();
  void RefreshIndicator();

  engine::core::Ref<combat::DamageModifierController> damageModifiers_;
  engine::core::Ref<combat::TankWeapon> weapon_;
  engine::core::Ref<engine::core::GameObject> indicator_;
  float remaining_ = 0;
  engine::core::Subscription fired_;
};

}  // namespace brasswold::match

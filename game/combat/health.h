#pragma once
// Hit points of whatever can be hurt: combatants, crates, destructible obstacles, practice
// targets. Every damage in the game goes through Health::ApplyDamage, and every reaction to a
// hit (regeneration pause, bush reveal, animation, match bookkeeping) hangs on its events.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/vfx/effect_subjects.h"

namespace brasswold::combat {

class DamageModifierController;

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual bool IsDead() const = 0;
  // Returns the damage dealt. The source is the scene object behind the damage, or none.
  virtual float ApplyDamage(float amount, engine::core::GameObject* source) = 0;
};

class Health : public engine::core::Component, public IDamageable, public vfx::IEffectPassThrough {
 public:
  static constexpr float kMinimumMaxHealth = 1.0f;

  // The authored maximum (at least 1); the loadout switch overwrites it for combatants.
  explicit Health(float maxHealth = 100.0f);

  float MaxHealth() const { return maxHealth_; }
  float CurrentHealth() const { return currentHealth_; }
  bool IsDead() const override { return currentHealth_ <= 0.0f; }

  // Maximum = max(1, value). With resetCurrent, or when the new maximum is below the current
  // health, the current health becomes the maximum and HealthChanged(max, max) is raised;
  // otherwise the current health is kept and nothing is raised.
  void ConfigureMaxHealth(float value, bool resetCurrent);

  // Refuses (0, no events) non-positive amounts and dead targets. The amount passes the
  // incoming-damage multipliers, is capped at the remaining health, and then Damaged,
  // HealthChanged and, at zero, Died are raised in that order; the state is read again after
  // each event's handlers, which may heal or hurt again. Died is raised once per death, also
  // when a handler's own hit already delivered it.
  float ApplyDamage(float amount, engine::core::GameObject* source) override;

  // Refuses (0, no events) non-positive amounts, dead targets and full health. Returns what
  // the health rose by, read after the HealthChanged handlers.
  float ApplyHealing(float amount);

  // Replaces the incoming-damage multipliers in use (none: damage applies in full).
  void SetDamageModifiers(DamageModifierController* modifiers);
  DamageModifierController* DamageModifiers() const { return damageModifiers_.get(); }

  // Full health and HealthChanged(max, max); also revives the dead.
  void ResetHealth();

  // (current, max)
  engine::core::Event<float, float> HealthChanged;
  // (source or none)
  engine::core::Event<engine::core::GameObject*> Died;
  // (dealt, source or none)
  engine::core::Event<float, engine::core::GameObject*> Damaged;

  void Awake() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  float maxHealth_;
  engine::core::Ref<DamageModifierController> damageModifiers_;
  float currentHealth_;
  // Died was raised for the current death; cleared whenever the health is filled again.
  bool deathRaised_ = false;
};

}  // namespace brasswold::combat

/*
 * Moves hit points between 0 and the maximum and announces changes through events whose handlers
 * run inside the call. A handler may call back into the same object, so new values are written
 * before an event is raised and ApplyDamage reads the health again afterwards.
 */
#include "game/combat/health.h"

#include <algorithm>

#include "game/combat/damage_modifier_controller.h"
#include "game/common/match_link.h"

namespace brasswold::combat {

// currentHealth_ copies maxHealth_, which works because the header declares maxHealth_ first.
Health::Health(float maxHealth)
    : maxHealth_(std::max(kMinimumMaxHealth, maxHealth)), currentHealth_(maxHealth_) {}

void Health::Awake() {
  if (!damageModifiers_) damageModifiers_ = GetComponent<DamageModifierController>();
  currentHealth_ = maxHealth_;
  deathRaised_ = false;
  HealthChanged.Raise(maxHealth_, maxHealth_);
}

void Health::RemapReferences(const engine::core::RefRemap& map) {
  damageModifiers_.Remap(map);
}

void Health::ConfigureMaxHealth(float value, bool resetCurrent) {
  maxHealth_ = std::max(kMinimumMaxHealth, value);
  if (resetCurrent || maxHealth_ < currentHealth_) {
    currentHealth_ = maxHealth_;
    deathRaised_ = false;
    HealthChanged.Raise(maxHealth_, maxHealth_);
  }
}

float Health::ApplyDamage(float amount, engine::core::GameObject* source) {
  // The negated comparison also turns away NaN, which a plain test for amount <= 0 would let
  // through.
  if (!(amount > 0.0f) || currentHealth_ <= 0.0f) return 0.0f;
  // Once the match is over nothing takes damage: crates and obstacles included, not only the
  // combatants the match froze.
  if (common::MatchLink::MatchOver()) return 0.0f;
  if (DamageModifierController* modifiers = damageModifiers_.get()) {
    amount = std::max(0.0f, amount) * modifiers->CombinedIncomingMultiplier();
  }
  // With 30 health left, 50 damage and a multiplier of 0.8, amount is 40 but dealt is 30.
  const float dealt = std::min(currentHealth_, std::max(0.0f, amount));
  if (!(dealt > 0.0f)) return 0.0f;
  currentHealth_ -= dealt;
  Damaged.Raise(dealt, source);
  HealthChanged.Raise(currentHealth_, maxHealth_);
  // A Damaged or HealthChanged handler may have dealt the killing blow itself, and that
  // nested call already announced the death.
  if (currentHealth_ <= 0.0f && !deathRaised_) {
    // Set before the handlers run: one that revives through ResetHealth clears the flag again, and
    // setting it afterwards would silence the next death.
    deathRaised_ = true;
    Died.Raise(source);
  }
  return dealt;
}

float Health::ApplyHealing(float amount) {
  if (!(amount > 0.0f) || currentHealth_ <= 0.0f || currentHealth_ >= maxHealth_) return 0.0f;
  const float before = currentHealth_;
  currentHealth_ = std::min(maxHealth_, currentHealth_ + amount);
  HealthChanged.Raise(currentHealth_, maxHealth_);
  return currentHealth_ - before;
}

void Health::SetDamageModifiers(DamageModifierController* modifiers) {
  damageModifiers_ = modifiers;
}

void Health::ResetHealth() {
  currentHealth_ = maxHealth_;
  deathRaised_ = false;
  HealthChanged.Raise(maxHealth_, maxHealth_);
}

}  // namespace brasswold::combat

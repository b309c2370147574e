/*
 * Turns a set of keyed multipliers into one cached product, so that damage is scaled without
 * walking the list. Each method that changes the list also refreshes the product, and the two must
 * stay in step. With 0.5 and 1.5 held, 40 damage becomes 30.
 */
#include "game/combat/damage_modifier_controller.h"

#include <algorithm>

namespace brasswold::combat {

float DamageModifierController::ModifyIncomingDamage(float amount) const {
  return std::max(0.0f, amount) * combinedIncomingMultiplier_;
}

void DamageModifierController::SetIncomingModifier(Key source, float multiplier) {
  if (!source) return;
  const float value = std::max(0.0f, multiplier);
  for (auto& entry : incomingModifiers_) {
    if (entry.first == source) {
      entry.second = value;
      Recalculate();
      return;
    }
  }
  incomingModifiers_.emplace_back(source, value);
  Recalculate();
}

void DamageModifierController::RemoveIncomingModifier(Key source) {
  if (!source) return;
  auto it = std::find_if(incomingModifiers_.begin(), incomingModifiers_.end(),
                         [source](const auto& entry) { return entry.first == source; });
  if (it == incomingModifiers_.end()) return;
  incomingModifiers_.erase(it);
  Recalculate();
}

void DamageModifierController::ClearModifiers() {
  incomingModifiers_.clear();
  combinedIncomingMultiplier_ = 1.0f;
}

// Multiplies afresh from 1 instead of dividing an old value out, because a stored 0 could not be
// divided out again.
void DamageModifierController::Recalculate() {
  float combined = 1.0f;
  for (const auto& entry : incomingModifiers_) combined *= entry.second;
  combinedIncomingMultiplier_ = combined;
}

}  // namespace brasswold::combat

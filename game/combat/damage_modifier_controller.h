#pragma once
// A combatant's incoming-damage multipliers. Each is kept under the object that set it (an
// ability definition, a timed protection effect, the spawn protection), so owners never undo
// each other; together they combine by product.

#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace brasswold::combat {

class DamageModifierController : public engine::core::Component {
 public:
  // Keys are compared by identity (address). An owner removes its own key; the match
  // combatant's reset clears them all.
  using Key = const void*;

  float CombinedIncomingMultiplier() const { return combinedIncomingMultiplier_; }
  // max(0, amount) x the combined multiplier.
  float ModifyIncomingDamage(float amount) const;

  // Stores max(0, multiplier) under source, replacing its earlier value; no upper bound, so
  // a value above 1 increases incoming damage. A missing source does nothing.
  void SetIncomingModifier(Key source, float multiplier);
  // A missing source, or one never set, changes nothing.
  void RemoveIncomingModifier(Key source);
  void ClearModifiers();

  // Number of keyed modifiers held now.
  size_t ModifierCount() const { return incomingModifiers_.size(); }

 private:
  void Recalculate();

  // Few owners at a time: a flat list keeps lookups cheap and allocation-free once warm.
  std::vector<std::pair<Key, float>> incomingModifiers_;
  float combinedIncomingMultiplier_ = 1.0f;
};

}  // namespace brasswold::combat

#pragma once
// The energy cells one combatant carries in Reactor Rush. This is the counter the match and the
// team queries read, so it sits with the match although only the Reactor Rush rules a floor
// above fill it; producing cells and dropping them into the world belong to the cell spawner,
// so DropAll without one simply empties the counter.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace brasswold::match {

class MatchCombatant;

class CarriedCells : public engine::core::Component {
 public:
  int32_t Count() const { return count_; }
  MatchCombatant* Owner() const { return owner_.get(); }
  // Raised with the new count after every change.
  engine::core::Event<int32_t> CountChanged;

  void Configure(MatchCombatant* combatant) { owner_ = combatant; }

  // Adds picked-up cells; refused for a non-positive amount or a dead owner.
  bool TryAdd(int32_t amount);
  // Empties the counter and returns how many cells were carried.
  int32_t DropAll();
  // Empties the counter without dropping (a new life); silent when already empty.
  void ResetWithoutDrop();

  void RemapReferences(const engine::core::RefRemap& map) override { owner_.Remap(map); }

 private:
  int32_t count_ = 0;
  engine::core::Ref<MatchCombatant> owner_;
};

}  // namespace brasswold::match

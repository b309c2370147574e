/*
 * Keeps one saturating counter and tells listeners its new value; refused or empty operations
 * return early without an event.
 */
#include "game/match/carried_cells.h"

#include <limits>

#include "game/common/match_sounds.h"
#include "game/match/match_combatant.h"

namespace brasswold::match {

bool CarriedCells::TryAdd(int32_t amount) {
  if (amount <= 0) return false;
  // Only a dead owner refuses the cells; a missing one does not.
  if (MatchCombatant* owner = Owner(); owner && !owner->IsAlive()) return false;
  // Comparing with the maximum minus the amount avoids signed overflow: with room for 2, adding 5
  // gives the maximum.
  count_ = count_ > std::numeric_limits<int32_t>::max() - amount
               ? std::numeric_limits<int32_t>::max()
               : count_ + amount;
  MatchCombatant* owner = Owner();
  common::MatchSounds::PlayGem(transform().position(), owner && owner->IsPlayerControlled());
  CountChanged.Raise(count_);
  return true;
}

int32_t CarriedCells::DropAll() {
  const int32_t n = count_;
  if (n <= 0) return 0;
  // Cleared before the event, so a listener reads zero and a nested DropAll returns 0.
  count_ = 0;
  CountChanged.Raise(0);
  return n;
}

void CarriedCells::ResetWithoutDrop() {
  if (count_ == 0) return;
  count_ = 0;
  CountChanged.Raise(0);
}

}  // namespace brasswold::match

#pragma once
// Which game objects belong to a combatant, remembered for the length of one decision or one
// search. The same few walls and bodies answer most of a bot's physics hits, and finding the
// combatant above an object means looking through every component on the way up.
//
// Answers hold raw pointers: clear the lookup before each use, never keep it across frames.

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "game/match/match_combatant.h"

namespace brasswold::bots {

class CombatantLookup {
 public:
  static constexpr size_t kCapacity = 64;

  // Room from the start: a bot's first search may come late in a match. A copy starts empty
  // (answers are never kept), with room of its own.
  CombatantLookup() { entries_.reserve(kCapacity); }
  CombatantLookup(const CombatantLookup&) : CombatantLookup() {}
  CombatantLookup& operator=(const CombatantLookup&) {
    entries_.clear();
    return *this;
  }

  void Clear() { entries_.clear(); }

  // The combatant on the object or its nearest ancestor that has one, inactive ones included.
  match::MatchCombatant* Find(const engine::core::GameObject* object) {
    if (!object) return nullptr;
    for (const auto& [key, combatant] : entries_) {
      if (key == object) return combatant;
    }
    match::MatchCombatant* combatant = object->GetComponentInParent<match::MatchCombatant>(true);
    if (entries_.size() < kCapacity) entries_.emplace_back(object, combatant);
    return combatant;
  }

 private:
  std::vector<std::pair<const engine::core::GameObject*, match::MatchCombatant*>> entries_;
};

}  // namespace brasswold::bots

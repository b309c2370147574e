#pragma once
// What combat, abilities and hero attacks ask of the match combatant on an object, which sits
// floors above them: they find it as a component of the object (or of a parent) and read it
// without knowing the match. Carrying one at all is an answer too: a combatant never blocks a
// line of fire, and only a combatant is credited with an attack. The match's own questions
// about combatants (hostility, visibility, the roster) go through common::MatchLink.

namespace brasswold::combat {

class ICombatant {
 public:
  virtual ~ICombatant() = default;

  // The local player's combatant, rather than a bot's.
  virtual bool IsPlayerControlled() const = 0;
};

}  // namespace brasswold::combat

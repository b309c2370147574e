#pragma once
// A part of a combatant built above the match (a rule set's power, a bot's plans) that starts
// over with each new life. The combatant's reset calls every such part on its object at two
// points: a part may set the maximum the health then refills to, so that step comes before the
// health; everything else renews once the body and its motion are back at rest.

namespace brasswold::match {

class ICombatantRenewal {
 public:
  virtual ~ICombatantRenewal() = default;
  virtual void RenewBeforeHealth() {}
  virtual void RenewAfterMotion() {}
};

}  // namespace brasswold::match

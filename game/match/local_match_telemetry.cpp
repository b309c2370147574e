/*
 * Listens to the match's start and kill events and to the damage of its roster, and turns them
 * into figures; the scores are read from the controller on request, not stored. A non-empty
 * subscription list marks the attached state.
 */
#include "game/match/local_match_telemetry.h"

#include "engine/core/time.h"
#include "game/combat/health.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match {

int32_t LocalMatchTelemetry::FinalBlueScore() const {
  const MatchController* match = matchController_.get();
  return match ? match->BlueScore() : 0;
}

int32_t LocalMatchTelemetry::FinalRedScore() const {
  const MatchController* match = matchController_.get();
  return match ? match->RedScore() : 0;
}

void LocalMatchTelemetry::Configure(MatchController* match) {
  // The old subscriptions go first: Attach returns at once while there are some, which would leave
  // this listening to the previous match.
  Detach();
  matchController_ = match;
  Attach();
}

void LocalMatchTelemetry::Attach() {
  MatchController* match = matchController_.get();
  if (subscriptions_.size() > 0 || !match) return;
  subscriptions_ += match->MatchStarted.Subscribe([this] {
    matchStartTime_ = static_cast<float>(engine::core::Time::time());
    // A negative value means no damage yet; the damage handler writes only then, so later hits do
    // not replace the first.
    firstDamageTime_ = -1;
    naturalKills_ = 0;
  });
  subscriptions_ += match->TankKilled.Subscribe([this](MatchCombatant*, MatchCombatant* killer) {
    if (killer) ++naturalKills_;
  });
  // The roster is read once, here; a combatant that joins it later is not heard until the next
  // attach.
  for (const auto& ref : match->Combatants()) {
    MatchCombatant* c = ref.get();
    combat::Health* health = c ? c->Health() : nullptr;
    if (!health) continue;
    subscriptions_ += health->Damaged.Subscribe([this](float amount, engine::core::GameObject*) {
      if (amount > 0 && firstDamageTime_ < 0) {
        // With play started at 12.0 s and the first hit at 15.5 s, this stores 3.5.
        firstDamageTime_ = static_cast<float>(engine::core::Time::time()) - matchStartTime_;
      }
    });
  }
}

void LocalMatchTelemetry::Detach() {
  subscriptions_.Clear();
}

}  // namespace brasswold::match

/*
 * Answers the questions that common::MatchLink asks about teams, life, visibility and results, so
 * that the asker needs none of the match's types. Constructing a MatchLinkAnswers hands the set of
 * lambdas over once per process. After that the answers hold no state: they look up the components
 * of the objects passed in and read the match as it stands at the time of the call.
 */
#include "game/match/match_link_answers.h"

#include "engine/core/game_object.h"
#include "game/common/match_link.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match {

namespace {

using engine::core::GameObject;

common::MatchLink::Answers Answers() {
  common::MatchLink::Answers a;
  // No value when either object yields no combatant or the owner's has no match. That is distinct
  // from false, which is the match's own ruling that the two are not hostile.
  a.hostileInMatch = [](const GameObject* owner, const GameObject* target) -> std::optional<bool> {
    const auto* ownerCombatant = owner->GetComponentInParent<MatchCombatant>();
    const auto* targetCombatant = target->GetComponentInParent<MatchCombatant>();
    if (!ownerCombatant || !targetCombatant) return std::nullopt;
    const MatchController* controller = ownerCombatant->Match();
    if (!controller) return std::nullopt;
    return controller->IsHostile(ownerCombatant, targetCombatant);
  };
  a.teamOf = [](const GameObject* object) {
    const auto* member = object->GetComponentInParent<TeamMember>();
    return member ? member->Team() : common::TeamId::None;
  };
  // An object without a combatant counts as alive, so only a combatant can be reported dead.
  a.isAlive = [](const GameObject* combatant) {
    const auto* hub = combatant->GetComponent<MatchCombatant>();
    return !hub || hub->IsAlive();
  };
  a.matchOver = [] { return MatchController::AnyMatchFinished(); };
  a.hasWon = [](const GameObject* combatant) {
    const auto* hub = combatant->GetComponent<MatchCombatant>();
    const MatchController* controller = hub ? hub->Match() : nullptr;
    if (!controller || controller->State() != common::MatchState::Finished) return false;
    // Every mode names its winner one of two ways: the winning combatant of a free-for-all, or
    // the winning team of a team mode; either makes this combatant a winner.
    if (controller->WinningCombatant() == hub) return true;
    // The test against None keeps a winner of None from making every teamless combatant a winner.
    const std::optional<common::TeamId> winner = controller->Winner();
    return winner && *winner != common::TeamId::None && *winner == hub->Team();
  };
  a.combatantOf = [](const GameObject* object) -> GameObject* {
    auto* hub = object->GetComponentInParent<MatchCombatant>();
    return hub ? hub->gameObject() : nullptr;
  };
  a.isVisibleTo = [](const GameObject* candidate, const GameObject* observer) {
    const auto* hub = candidate->GetComponent<MatchCombatant>();
    if (!hub) return true;
    return hub->IsVisibleTo(observer ? observer->GetComponent<MatchCombatant>() : nullptr);
  };
  a.forEachInMatch = [](const GameObject* observer, const common::MatchLink::Visitor& visit) {
    const auto* hub = observer->GetComponent<MatchCombatant>();
    const MatchController* controller = hub ? hub->Match() : nullptr;
    if (!controller) return;
    for (const auto& member : controller->Combatants()) {
      if (MatchCombatant* combatant = member.get()) visit(combatant->gameObject());
    }
  };
  return a;
}

}  // namespace

MatchLinkAnswers::MatchLinkAnswers() {
  // The initialiser runs at the first construction only; later ones leave the provided answers as
  // they are.
  static const bool provided = [] {
    common::MatchLink::Provide(Answers());
    return true;
  }();
  (void)provided;
}

}  // namespace brasswold::match

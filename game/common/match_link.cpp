#include "game/common/match_link.h"

#include <utility>

#include "game/cover/bush_stealth.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::common {

namespace {
MatchLink::Answers& Current() {
  static MatchLink::Answers answers;
  return answers;
}
}  // namespace

void MatchLink::Install(Answers answers) {
  Current() = std::move(answers);
}

void MatchLink::Clear() {
  Current() = Answers{};
}

std::optional<bool> MatchLink::HostileInMatch(const GameObject* owner, const GameObject* target) {
  if (!owner || !target) return std::nullopt;
  if (const auto& f = Current().hostileInMatch) return f(owner, target);
  const auto* ownerCombatant = owner->GetComponentInParent<match::MatchCombatant>();
  const auto* targetCombatant = target->GetComponentInParent<match::MatchCombatant>();
  if (!ownerCombatant || !targetCombatant) return std::nullopt;
  const match::MatchController* controller = ownerCombatant->Match();
  if (!controller) return std::nullopt;
  return controller->IsHostile(ownerCombatant, targetCombatant);
}

TeamId MatchLink::TeamOf(const GameObject* object) {
  if (!object) return TeamId::None;
  if (const auto& f = Current().teamOf) return f(object);
  const auto* member = object->GetComponentInParent<match::TeamMember>();
  return member ? member->Team() : TeamId::None;
}

bool MatchLink::IsAlive(const GameObject* combatant) {
  if (!combatant) return true;
  if (const auto& f = Current().isAlive) return f(combatant);
  const auto* hub = combatant->GetComponent<match::MatchCombatant>();
  return !hub || hub->IsAlive();
}

bool MatchLink::IsLocallyVisible(const GameObject* combatant) {
  if (!combatant) return true;
  if (const auto& f = Current().isLocallyVisible) return f(combatant);
  const auto* hub = combatant->GetComponent<match::MatchCombatant>();
  const cover::BushStealth* concealment = hub ? hub->Concealment() : nullptr;
  return !concealment || concealment->IsLocallyVisible();
}

bool MatchLink::MatchOver() {
  if (const auto& f = Current().matchOver) return f();
  return match::MatchController::AnyMatchFinished();
}

engine::core::GameObject* MatchLink::CombatantOf(const GameObject* object) {
  if (!object) return nullptr;
  if (const auto& f = Current().combatantOf) return f(object);
  auto* hub = object->GetComponentInParent<match::MatchCombatant>();
  return hub ? hub->gameObject() : nullptr;
}

bool MatchLink::IsVisibleTo(const GameObject* candidate, const GameObject* observer) {
  if (!candidate) return true;
  if (const auto& f = Current().isVisibleTo) return f(candidate, observer);
  const auto* hub = candidate->GetComponent<match::MatchCombatant>();
  if (!hub) return true;
  return hub->IsVisibleTo(observer ? observer->GetComponent<match::MatchCombatant>() : nullptr);
}

void MatchLink::ForEachInMatch(const GameObject* observer, const Visitor& visit) {
  if (!observer) return;
  if (const auto& f = Current().forEachInMatch) return f(observer, visit);
  const auto* hub = observer->GetComponent<match::MatchCombatant>();
  const match::MatchController* controller = hub ? hub->Match() : nullptr;
  if (!controller) return;
  for (const auto& member : controller->Combatants()) {
    if (match::MatchCombatant* combatant = member.get()) visit(combatant->gameObject());
  }
}

}  // namespace brasswold::common

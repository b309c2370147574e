/*
 * Passes questions about the match to functions installed at run time in one shared object.
 * Without a function, or with a null object, each question gets a neutral answer: no verdict, no
 * team, alive or visible.
 */
#include "game/combat/match_link.h"

#include <utility>

namespace brasswold::combat {

namespace {
// The local static is built on first use, so it is ready even if Install runs during static
// initialisation.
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
  const auto& f = Current().hostileInMatch;
  if (!f || !owner || !target) return std::nullopt;
  return f(owner, target);
}

match::TeamId MatchLink::TeamOf(const GameObject* object) {
  const auto& f = Current().teamOf;
  if (!f || !object) return match::TeamId::None;
  return f(object);
}

bool MatchLink::IsAlive(const GameObject* combatant) {
  const auto& f = Current().isAlive;
  if (!f || !combatant) return true;
  return f(combatant);
}

bool MatchLink::IsLocallyVisible(const GameObject* combatant) {
  const auto& f = Current().isLocallyVisible;
  if (!f || !combatant) return true;
  return f(combatant);
}

}  // namespace brasswold::combat

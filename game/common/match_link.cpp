/*
 * Routes each question about the match to a replaceable function. Two static sets of answers are
 * kept, installed ones over provided ones, and the choice is made per question at every call. Each
 * query first settles a null object itself, then calls the chosen function, or returns a neutral
 * default when neither set has one.
 */
#include "game/common/match_link.h"

#include <utility>

namespace brasswold::common {

namespace {
// A function-local static is built on first use, so answers can be handed over during static
// initialisation, whatever the order of the source files.
MatchLink::Answers& Current() {
  static MatchLink::Answers answers;
  return answers;
}
MatchLink::Answers& Provided() {
  static MatchLink::Answers answers;
  return answers;
}
// The installed answer, else the provided one; empty when neither exists.
template <class F>
const F& Answer(F MatchLink::Answers::*question) {
  // The member pointer picks the same question in both sets. With only teamOf installed, TeamOf
  // uses it while IsAlive still falls through to the provided answer.
  const F& installed = Current().*question;
  return installed ? installed : Provided().*question;
}
}  // namespace

void MatchLink::Install(Answers answers) {
  Current() = std::move(answers);
}

void MatchLink::Clear() {
  Current() = Answers{};
}

// Merges instead of replacing, so separate providers can each supply their own questions without
// erasing the others'. A later non-empty function for the same question wins.
void MatchLink::Provide(const Answers& answers) {
  Answers& own = Provided();
  auto take = [](auto& mine, const auto& given) {
    if (given) mine = given;
  };
  take(own.hostileInMatch, answers.hostileInMatch);
  take(own.teamOf, answers.teamOf);
  take(own.isAlive, answers.isAlive);
  take(own.isLocallyVisible, answers.isLocallyVisible);
  take(own.matchOver, answers.matchOver);
  take(own.hasWon, answers.hasWon);
  take(own.combatantOf, answers.combatantOf);
  take(own.isVisibleTo, answers.isVisibleTo);
  take(own.forEachInMatch, answers.forEachInMatch);
}

std::optional<bool> MatchLink::HostileInMatch(const GameObject* owner, const GameObject* target) {
  // No value means the match has no say, which callers can tell apart from a definite false.
  if (!owner || !target) return std::nullopt;
  const auto& f = Answer(&Answers::hostileInMatch);
  return f ? f(owner, target) : std::nullopt;
}

TeamId MatchLink::TeamOf(const GameObject* object) {
  if (!object) return TeamId::None;
  const auto& f = Answer(&Answers::teamOf);
  return f ? f(object) : TeamId::None;
}

bool MatchLink::IsAlive(const GameObject* combatant) {
  // A null object gets the same answer as having no match, and the installed function never sees
  // it.
  if (!combatant) return true;
  const auto& f = Answer(&Answers::isAlive);
  return f ? f(combatant) : true;
}

bool MatchLink::IsLocallyVisible(const GameObject* combatant) {
  if (!combatant) return true;
  const auto& f = Answer(&Answers::isLocallyVisible);
  return f ? f(combatant) : true;
}

bool MatchLink::MatchOver() {
  const auto& f = Answer(&Answers::matchOver);
  return f ? f() : false;
}

bool MatchLink::HasWon(const GameObject* combatant) {
  if (!combatant) return false;
  const auto& f = Answer(&Answers::hasWon);
  return f ? f(combatant) : false;
}

engine::core::GameObject* MatchLink::CombatantOf(const GameObject* object) {
  if (!object) return nullptr;
  const auto& f = Answer(&Answers::combatantOf);
  return f ? f(object) : nullptr;
}

bool MatchLink::IsVisibleTo(const GameObject* candidate, const GameObject* observer) {
  // Only the candidate is checked; a null observer is passed on, so an answer function has to cope
  // with one.
  if (!candidate) return true;
  const auto& f = Answer(&Answers::isVisibleTo);
  return f ? f(candidate, observer) : true;
}

void MatchLink::ForEachInMatch(const GameObject* observer, const Visitor& visit) {
  if (!observer) return;
  // With no answer in either set the visitor is simply never called.
  if (const auto& f = Answer(&Answers::forEachInMatch)) f(observer, visit);
}

}  // namespace brasswold::common

/*
 * Answers who is hostile to whom and searches the roster for the nearest or most laden combatant
 * or for a count. Each query is one pass over combatants_ that keeps nothing for the next call, so
 * its result follows the positions, mode and life state of that moment. Enemy queries take the
 * team rule from IsHostile, while ally queries compare teams directly.
 */
#include "game/match/team_system.h"

#include <limits>

#include "engine/core/game_object.h"
#include "game/match/match_combatant.h"

namespace brasswold::match {

namespace {

using Roster = std::vector<engine::core::Ref<MatchCombatant>>;

float DistanceSquared(const MatchCombatant* a, const MatchCombatant* b) {
  const engine::Vector3 d = a->transform().position() - b->transform().position();
  return glm::dot(d, d);
}

int32_t CellsOf(const MatchCombatant* c) {
  return c->CarriedCellCount();
}

// The living combatant nearest to the requester among those `accept` admits. `accept` only
// reads, and a visibility check behind it costs far more than a distance: it is asked only of
// those that would be the nearest so far.
template <class Accept>
MatchCombatant* Closest(const Roster& roster, const MatchCombatant* requester, Accept accept) {
  // The requester may be on the roster itself, at distance 0, so `accept` has to exclude it; both
  // the hostile and the ally conditions do.
  MatchCombatant* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : roster) {
    MatchCombatant* c = ref.get();
    if (!c || !c->IsAlive()) continue;
    const float d = DistanceSquared(requester, c);
    // An equally near combatant is skipped, so the earlier roster entry wins: squared distances
    // 25, 9, 9 give the second.
    if (best && !(d < bestDistance)) continue;
    if (!accept(c)) continue;
    best = c;
    bestDistance = d;
  }
  return best;
}

// The living carrier with the most cells among those `accept` admits, the nearer on a tie
// (`accept` asked last, as above).
template <class Accept>
MatchCombatant* HighestCarrying(const Roster& roster, const MatchCombatant* requester,
                                Accept accept) {
  MatchCombatant* best = nullptr;
  int32_t bestCells = 0;
  float bestDistance = 0;
  for (const auto& ref : roster) {
    MatchCombatant* c = ref.get();
    if (!c || !c->IsAlive()) continue;
    const int32_t cells = CellsOf(c);
    // Combatants without cells never qualify, so the result is null when nobody admitted carries
    // any.
    if (cells <= 0) continue;
    const float d = DistanceSquared(requester, c);
    // With a best of 3 cells at squared distance 16, 3 cells at 9 take over and 2 cells at 1 do
    // not.
    if (best && !(cells > bestCells || (cells == bestCells && d < bestDistance))) continue;
    if (!accept(c)) continue;
    best = c;
    bestCells = cells;
    bestDistance = d;
  }
  return best;
}

}  // namespace

bool TeamSystem::IsHostile(const MatchCombatant* first, const MatchCombatant* second) const {
  if (!first || !second || first == second) return false;
  // Decided before teams are read, so in free-for-all modes two combatants of the same team are
  // hostile as well.
  if (common::IsFreeForAll(activeMode_)) return true;
  // Asked for every pair a bot or a shot weighs: each team is read once.
  const common::TeamId a = first->Team();
  const common::TeamId b = second->Team();
  if (a == common::TeamId::None || b == common::TeamId::None) return false;
  return a != b;
}

MatchCombatant* TeamSystem::FindClosestLivingEnemy(const MatchCombatant* requester,
                                                   bool visibleOnly) const {
  if (!requester) return nullptr;
  return Closest(combatants_, requester, [&](const MatchCombatant* c) {
    return IsHostile(requester, c) && (!visibleOnly || c->IsVisibleTo(requester));
  });
}

MatchCombatant* TeamSystem::FindHighestCarryingEnemy(const MatchCombatant* requester,
                                                     bool visibleOnly) const {
  if (!requester) return nullptr;
  return HighestCarrying(combatants_, requester, [&](const MatchCombatant* c) {
    return IsHostile(requester, c) && (!visibleOnly || c->IsVisibleTo(requester));
  });
}

MatchCombatant* TeamSystem::FindHighestCarryingAlly(const MatchCombatant* requester) const {
  if (!requester) return nullptr;
  return HighestCarrying(combatants_, requester, [&](const MatchCombatant* c) {
    return c != requester && c->Team() == requester->Team();
  });
}

MatchCombatant* TeamSystem::FindClosestLivingAlly(const MatchCombatant* requester) const {
  if (!requester) return nullptr;
  return Closest(combatants_, requester, [&](const MatchCombatant* c) {
    return c != requester && c->Team() == requester->Team();
  });
}

int32_t TeamSystem::CountLivingCarriedCells(common::TeamId team) const {
  // Summed in 64 bits and capped, so that a huge total ends at the int32 maximum instead of
  // wrapping to a negative count.
  int64_t total = 0;
  for (const auto& ref : combatants_) {
    const MatchCombatant* c = ref.get();
    if (c && c->IsAlive() && c->Team() == team) total += CellsOf(c);
  }
  return total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(total);
}

int32_t TeamSystem::CountTeamMembers(common::TeamId team) const {
  // Dead members count too, unlike in CountLivingCarriedCells.
  int32_t count = 0;
  for (const auto& ref : combatants_) {
    if (const MatchCombatant* c = ref.get(); c && c->Team() == team) ++count;
  }
  return count;
}

int32_t TeamSystem::CountLivingHostilesNear(const MatchCombatant* requester,
                                            engine::Vector3 position, float radius,
                                            bool visibleOnly) const {
  if (!requester) return 0;
  // A negative or NaN radius becomes 0; squaring -5 directly would give the reach of 5.
  const float r = radius > 0 ? radius : 0.0f;
  const float r2 = r * r;
  int32_t count = 0;
  for (const auto& ref : combatants_) {
    MatchCombatant* c = ref.get();
    if (!c || !c->IsAlive()) continue;
    const engine::Vector3 d = c->transform().position() - position;
    // The edge is inside: with radius 5 an offset of (3, 0, 4) gives 25 <= 25 and counts.
    // Visibility is asked last, only for those in range and hostile.
    if (!(glm::dot(d, d) <= r2) || !IsHostile(requester, c)) continue;
    if (visibleOnly && !c->IsVisibleTo(requester)) continue;
    ++count;
  }
  return count;
}

void TeamSystem::RemapReferences(const engine::core::RefRemap& map) {
  engine::core::RemapAll(combatants_, map);
}

}  // namespace brasswold::match

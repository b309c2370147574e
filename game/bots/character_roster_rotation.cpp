/*
 * Picks a hero for each bot at match start out of one process-wide session, so that a match takes
 * account of what earlier ones gave out. Apply looks for a bot with a loadout controller and then
 * hands the whole roster to TryApply, which orders the bots, turns them into team slots and passes
 * these to Choose with the session's seed, index and history. Choose reads only its arguments;
 * TryApply records the result and moves the index on.
 */
#include "game/bots/character_roster_rotation.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/math/random.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"

namespace brasswold::bots {

namespace {

using characters::HeroDefinition;
using characters::HeroRole;
using match::MatchCombatant;

struct Session {
  int32_t seed = 0;
  int32_t matchIndex = 0;
  CharacterRosterRotation::History lastUsed;
};

// Built on first use, so it is ready whichever caller comes first; the seed stays 0 until a reset
// runs.
Session& State() {
  static Session session;
  return session;
}

HeroRole RoleOf(const HeroDefinition& hero) {
  // A hero without a bot profile counts as Assault and so competes with the real Assault heroes
  // for role spread.
  return hero.BotProfile() ? hero.BotProfile()->Role() : HeroRole::Assault;
}

bool Playable(const CharacterRosterRotation::HeroPtr& hero) {
  return hero && hero->Loadout();
}

}  // namespace

int32_t CharacterRosterRotation::SessionSeed() {
  return State().seed;
}

int32_t CharacterRosterRotation::MatchIndex() {
  return State().matchIndex;
}

// Refers to the live history: a later TryApply adds to it and a reset empties it, so copy it to
// compare matches.
const CharacterRosterRotation::History& CharacterRosterRotation::LastUsed() {
  return State().lastUsed;
}

void CharacterRosterRotation::Reset() {
  ResetSession(engine::math::TickCount());
}

void CharacterRosterRotation::ResetSession(int32_t seed) {
  Session& s = State();
  s.seed = seed;
  s.matchIndex = 0;
  s.lastUsed.clear();
}

int32_t CharacterRosterRotation::MatchSeed(int32_t seed, int32_t matchIndex) {
  // Unsigned arithmetic because signed overflow is undefined. Seed 100 at index 2 gives 100 +
  // 15838 = 15938; seed 2147483647 at index 1 wraps to -2147475730.
  const uint32_t mixed =
      static_cast<uint32_t>(seed) + static_cast<uint32_t>(matchIndex) * uint32_t{kMatchSeedStep};
  return static_cast<int32_t>(mixed);
}

std::vector<CharacterRosterRotation::HeroPtr> CharacterRosterRotation::Choose(
    const std::vector<HeroPtr>& roster, const std::vector<int32_t>& teams,
    const std::string& playerId, int32_t playerTeam, int32_t seed, int32_t matchIndex,
    const History& history) {
  engine::math::Random generator(MatchSeed(seed, matchIndex));

  std::vector<HeroPtr> candidates;
  for (const HeroPtr& hero : roster) {
    if (Playable(hero) && hero->Id() != playerId) candidates.push_back(hero);
  }

  std::map<std::pair<int32_t, HeroRole>, int32_t> roleCount;
  for (const HeroPtr& hero : roster) {
    if (hero && hero->Id() == playerId) {
      // Unlike a bot's hero, a player's hero without a profile adds nothing here, not even as
      // Assault.
      if (hero->BotProfile()) roleCount[{playerTeam, hero->BotProfile()->Role()}] = 1;
      break;
    }
  }

  std::vector<HeroPtr> result;
  result.reserve(teams.size());
  for (const int32_t team : teams) {
    // More slots than heroes: start a second round. This refill leaves the player's hero in, so a
    // roster holding just that hero can still fill slots.
    if (candidates.empty()) {
      for (const HeroPtr& hero : roster) {
        if (Playable(hero)) candidates.push_back(hero);
      }
    }
    int best = -1;
    double bestScore = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      // One draw per candidate, whatever the outcome.
      const double r = generator.NextDouble();
      const HeroDefinition& hero = *candidates[i];
      const auto used = history.find(hero.Id());
      // -1 ranks a hero never given below one given in match 0.
      const double last = used != history.end() ? used->second : -1.0;
      const auto same = roleCount.find({team, RoleOf(hero)});
      const double sameRole = same != roleCount.end() ? same->second : 0.0;
      // Lowest score wins. Before the draw, a hero never given whose role the team has twice
      // scores -100 + 20 = -80, and beats one last given in match 0 with a fresh role, at 0. One
      // match of age weighs as much as ten teammates of the same role.
      const double score = r + 100.0 * last + 10.0 * sameRole;
      if (best < 0 || score < bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    // Reached when the roster has no playable hero at all, since the refill above has already been
    // tried.
    if (best < 0) throw RosterRotationError(kNoValidHeroMessage);
    HeroPtr winner = candidates[static_cast<size_t>(best)];
    candidates.erase(candidates.begin() + best);
    ++roleCount[{team, RoleOf(*winner)}];
    result.push_back(std::move(winner));
  }
  return result;
}

bool CharacterRosterRotation::TryApply(const Roster& roster, common::GameModeKind mode) {
  const auto catalog = characters::CharacterCatalog::Load();

  MatchCombatant* player = nullptr;
  for (const auto& ref : roster) {
    if (MatchCombatant* c = ref.get(); c && c->IsPlayerControlled()) {
      player = c;
      break;
    }
  }
  const loadout::TankLoadoutController* playerLoadouts =
      player ? player->GetComponent<loadout::TankLoadoutController>() : nullptr;
  const auto playerLoadout = playerLoadouts ? playerLoadouts->Current() : nullptr;
  if (!catalog || !playerLoadout || !playerLoadout->IsHero()) return false;

  std::vector<MatchCombatant*> bots;
  for (const auto& ref : roster) {
    if (MatchCombatant* c = ref.get(); c && !c->IsPlayerControlled()) bots.push_back(c);
  }
  // Slot order decides which draws a bot gets and who chooses first, so sorting makes the outcome
  // independent of roster order, except between bots equal in both team and name.
  std::stable_sort(bots.begin(), bots.end(), [](const MatchCombatant* a, const MatchCombatant* b) {
    if (a->AuthoredTeam() != b->AuthoredTeam()) {
      return static_cast<int32_t>(a->AuthoredTeam()) < static_cast<int32_t>(b->AuthoredTeam());
    }
    return a->DisplayName() < b->DisplayName();
  });

  std::vector<int32_t> teams;
  teams.reserve(bots.size());
  for (size_t i = 0; i < bots.size(); ++i) {
    // In SoloFFA each bot is a team of its own (0, 1, 2...), so bots don't push each other away
    // from a role.
    teams.push_back(mode == common::GameModeKind::SoloFFA
                        ? static_cast<int32_t>(i)
                        : static_cast<int32_t>(bots[i]->AuthoredTeam()));
  }

  Session& s = State();
  // Choose may throw, so it runs before any bot or the history is touched. The player is non-null
  // here, because a loadout was found on it.
  const std::vector<HeroPtr> heroes =
      Choose(catalog->Heroes(), teams, playerLoadout->CharacterId(),
             static_cast<int32_t>(player->AuthoredTeam()), s.seed, s.matchIndex, s.lastUsed);
  for (size_t i = 0; i < bots.size(); ++i) {
    auto* loadouts = bots[i]->gameObject()->GetOrAddComponent<loadout::TankLoadoutController>();
    loadouts->Apply(heroes[i]->Loadout());
    s.lastUsed[heroes[i]->Id()] = s.matchIndex;
  }
  // Advanced after the loop so that all heroes of this match are recorded under the same index.
  ++s.matchIndex;
  return true;
}

void BotLoadoutDistribution::Apply(const CharacterRosterRotation::Roster& roster,
                                   common::GameModeKind mode,
                                   const loadout::FrontendPlayerTankHandoff* /*profiles*/,
                                   int32_t /*seed*/) {
  // The first bot with a controller triggers the rotation for the whole roster, then the loop
  // ends. With no such bot nothing happens and the match index stays put.
  for (const auto& ref : roster) {
    const MatchCombatant* c = ref.get();
    if (!c || c->IsPlayerControlled() || !c->GetComponent<loadout::TankLoadoutController>()) {
      continue;
    }
    if (!CharacterRosterRotation::TryApply(roster, mode)) {
      throw RosterRotationError(kUnavailableMessage);
    }
    return;
  }
}

}  // namespace brasswold::bots

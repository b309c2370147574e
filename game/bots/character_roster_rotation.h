#pragma once
// The bots' heroes, given before every match so that they vary from match to match, avoid the
// player's hero, repeat heroes as late as possible and spread combat roles within a team.
//
// CharacterRosterRotation keeps the run-wide state: a seed taken once at program start, the
// index of the next match, and the match in which each hero was last given to a bot. It lives
// for the process and is never stored. BotLoadoutDistribution is the match start's entry point.
//
// Choice: a hero never given in this run beats one given before, the one given longest ago
// beats the others, a hero whose role the slot's team already has loses by 10 per such hero
// (the player counts on the player's team), and a seeded draw breaks the remaining ties. No hero
// is given twice in a match until every hero but the player's has been given once.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/common/match_types.h"

namespace brasswold::characters {
class HeroDefinition;
}
namespace brasswold::match {
class MatchCombatant;
}
namespace brasswold::loadout {
class FrontendPlayerTankHandoff;
}  // namespace brasswold::loadout

namespace brasswold::bots {

// The rotation could not fill a bot slot, or the distribution had to refuse a roster.
class RosterRotationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class CharacterRosterRotation {
 public:
  using HeroPtr = std::shared_ptr<characters::HeroDefinition>;
  using Roster = std::vector<engine::core::Ref<match::MatchCombatant>>;
  using History = std::map<std::string, int32_t>;

  static constexpr int32_t kMatchSeedStep = 7919;
  static constexpr const char* kNoValidHeroMessage = "No valid hero in bot catalog.";

  CharacterRosterRotation() = delete;

  static int32_t SessionSeed();
  static int32_t MatchIndex();
  // Hero id (exact) -> MatchIndex of the last match in which a bot got it.
  static const History& LastUsed();

  // Program start: a new session seeded from the system tick count.
  static void Reset();
  static void ResetSession(int32_t seed);
  // seed + matchIndex x 7919 with 32-bit wrap-around: the seed of one match's draws.
  static int32_t MatchSeed(int32_t seed, int32_t matchIndex);

  // One hero per entry of `teams`, drawn from `roster` as described above. Throws
  // RosterRotationError(kNoValidHeroMessage) when a slot cannot be filled.
  static std::vector<HeroPtr> Choose(const std::vector<HeroPtr>& roster,
                                     const std::vector<int32_t>& teams, const std::string& playerId,
                                     int32_t playerTeam, int32_t seed, int32_t matchIndex,
                                     const History& history);

  // Gives every bot of the roster a hero and advances the match index. False, changing
  // nothing, without a catalog, a player, or a player whose loadout is a hero.
  static bool TryApply(const Roster& roster, common::GameModeKind mode);
};

class BotLoadoutDistribution {
 public:
  static constexpr const char* kUnavailableMessage =
      "Hero catalog or player hero is unavailable; refusing to spawn legacy tank bots.";

  BotLoadoutDistribution() = delete;

  // Runs the rotation once for a roster that holds a bot with a loadout controller. When the
  // rotation refuses (no catalog, no player hero, a player on a plain tank) it throws
  // RosterRotationError(kUnavailableMessage), and a catalog without a usable hero throws
  // kNoValidHeroMessage: the match start is abandoned rather than played by bots on plain
  // tanks. The hand-off and the seed are accepted for the caller's convenience and change
  // nothing.
  static void Apply(const CharacterRosterRotation::Roster& roster, common::GameModeKind mode,
                    const loadout::FrontendPlayerTankHandoff* profiles, int32_t seed);
};

}  // namespace brasswold::bots

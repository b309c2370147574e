/*
 * Connects the bots to the engine through hooks: resets of the hero rotation, the two match-start
 * hooks, and a fallback in the chain that finds an aim source. The match hooks are plain
 * assignments and may be repeated, while the runtime callback and the aim layer are guarded
 * against being added twice.
 */
#include "game/bots/registration.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/match_controller_hooks.h"
#include "game/match/spawn_system.h"

namespace brasswold::bots {

namespace {

// Whatever answered before (the player's router) keeps the first word; a bot answers for any
// combatant it drives.
struct BotAfterPrevious {
  std::function<input::ITankCommandSource*(const engine::core::GameObject&)> previous;
  input::ITankCommandSource* operator()(const engine::core::GameObject& combatant) const {
    if (previous) {
      if (input::ITankCommandSource* source = previous(combatant)) return source;
    }
    // Null when the object has no bot source either, so callers must expect no answer.
    return combatant.GetComponent<BotTankCommandSource>();
  }
};

void DistributeLoadouts(const match::MatchController& match) {
  const match::MatchCombatant* player = match.PlayerCombatant();
  BotLoadoutDistribution::Apply(
      match.Combatants(), match.ActiveModeKind(),
      player ? player->GetComponent<loadout::FrontendPlayerTankHandoff>() : nullptr,
      match::SpawnSystem::kDefaultSeed);
}

std::optional<int32_t> BattleRoyaleSpawnSeed() {
  // Depends on when it is called: before the heroes are given out it equals the seed of their
  // draws, afterwards the index has moved on. With session seed 100 and index 2 it is 15938 before
  // and 23857 after.
  return CharacterRosterRotation::MatchSeed(CharacterRosterRotation::SessionSeed(),
                                            CharacterRosterRotation::MatchIndex());
}

}  // namespace

void RegisterBots() {
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "CharacterRosterRotation",
                         [] { CharacterRosterRotation::Reset(); });
  // The static initialiser runs once per process, so calling RegisterBots again adds no second
  // callback.
  static const bool resetWithRuntime = [] {
    engine::core::Runtime::AddResetCallback([] { CharacterRosterRotation::Reset(); });
    return true;
  }();
  (void)resetWithRuntime;

  auto& matchHooks = match::MatchControllerHooks::Edit();
  matchHooks.distributeLoadouts = &DistributeLoadouts;
  matchHooks.battleRoyaleSpawnSeed = &BattleRoyaleSpawnSeed;

  auto& links = hero_attacks::CharacterAttackLinks::Edit();
  // Registering again keeps one layer.
  if (links.aimSource.target<BotAfterPrevious>()) return;
  // Wraps whatever is installed at this moment, even an empty function; a source assigned later
  // replaces the bot layer. Keep this step last, as the return above skips everything below it on
  // a repeated call.
  links.aimSource = BotAfterPrevious{std::move(links.aimSource)};
}

}  // namespace brasswold::bots

#include "game/bots/registration.h"

#include <functional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/hero_attacks/character_attack_links.h"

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
    return combatant.GetComponent<BotTankCommandSource>();
  }
};

}  // namespace

void RegisterBots() {
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "CharacterRosterRotation",
                         [] { CharacterRosterRotation::Reset(); });
  static const bool resetWithRuntime = [] {
    engine::core::Runtime::AddResetCallback([] { CharacterRosterRotation::Reset(); });
    return true;
  }();
  (void)resetWithRuntime;

  auto& links = hero_attacks::CharacterAttackLinks::Edit();
  // Registering again keeps one layer.
  if (links.aimSource.target<BotAfterPrevious>()) return;
  links.aimSource = BotAfterPrevious{std::move(links.aimSource)};
}

}  // namespace brasswold::bots

#include "game/match/modes/registration.h"

#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/match/match_controller.h"
#include "game/match/match_controller_hooks.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match/modes/battle_royale_settings.h"

namespace brasswold::match::modes {

void RegisterModes() {
  engine::assets::Resources::RegisterType<BattleRoyaleSettings>();

  // Cubes held in Battle Royale strengthen the holder's hero attacks.
  hero_attacks::CharacterAttackLinks::Edit().powerMultiplier =
      [](const engine::core::GameObject& combatant) -> std::optional<float> {
    const auto* power = combatant.GetComponent<BattleRoyalePowerState>();
    if (!power) return std::nullopt;
    return power->DamageMultiplier();
  };

  // The Battle Royale rule set is authored on the free-for-all scene: the one on the
  // controller's object, else a new one there.
  match::MatchControllerHooks::Edit().battleRoyaleRules =
      [](match::MatchController& match) -> GameModeBase* {
    auto* own = match.GetComponent<BattleRoyaleGameMode>();
    return own ? own : match.gameObject()->AddComponent<BattleRoyaleGameMode>();
  };
}

}  // namespace brasswold::match::modes

#include "game/match/registration.h"

#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/match/game_mode_definition.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match/modes/battle_royale_settings.h"
#include "game/match/safe_spawn_settings.h"

namespace brasswold::match {

void RegisterMatch() {
  engine::assets::Resources::RegisterType<GameModeDefinition>();
  engine::assets::Resources::RegisterType<SafeSpawnSettings>();
  engine::assets::Resources::RegisterType<match::modes::BattleRoyaleSettings>();

  // Cubes held in Battle Royale strengthen the holder's hero attacks.
  hero_attacks::CharacterAttackLinks::Edit().powerMultiplier =
      [](const engine::core::GameObject& combatant) -> std::optional<float> {
    const auto* power = combatant.GetComponent<match::modes::BattleRoyalePowerState>();
    if (!power) return std::nullopt;
    return power->DamageMultiplier();
  };
}

}  // namespace brasswold::match

/*
 * Registers the game mode definition and the safe spawn settings with Resources as asset types,
 * keeping no state here.
 */
#include "game/match/registration.h"

#include "engine/assets/resources.h"
#include "game/match/game_mode_definition.h"
#include "game/match/safe_spawn_settings.h"

namespace brasswold::match {

void RegisterMatch() {
  engine::assets::Resources::RegisterType<GameModeDefinition>();
  engine::assets::Resources::RegisterType<SafeSpawnSettings>();
}

}  // namespace brasswold::match

#include "game/match/registration.h"

#include "engine/assets/resources.h"
#include "game/match/battle_royale_settings.h"
#include "game/match/game_mode_definition.h"
#include "game/match/safe_spawn_settings.h"

namespace brasswold::match {

void RegisterMatch() {
  engine::assets::Resources::RegisterType<GameModeDefinition>();
  engine::assets::Resources::RegisterType<SafeSpawnSettings>();
  engine::assets::Resources::RegisterType<BattleRoyaleSettings>();
}

}  // namespace brasswold::match

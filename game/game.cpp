#include "game/game.h"

#include "game/abilities/registration.h"
#include "game/audio/registration.h"
#include "game/characters/registration.h"
#include "game/combat/character_attack_executor.h"
#include "game/combat/registration.h"
#include "game/match/registration.h"
#include "game/match_ui/registration.h"
#include "game/progression/registration.h"
#include "game/scenes/combat_range.h"
#include "game/scenes/hero_attack_range.h"
#include "game/tanks/registration.h"
#include "game/updates/registration.h"
#include "game/vfx/registration.h"

namespace brasswold {

void RegisterGame() {
  // Each area registers here, in dependency order.
  updates::RegisterUpdates();
  audio::RegisterAudio();
  vfx::RegisterVfx();
  combat::RegisterCombat();
  combat::RegisterHeroAttacks();
  abilities::RegisterAbilities();
  tanks::RegisterTanks();
  characters::RegisterCharacters();
  match::RegisterMatch();
  match_ui::RegisterMatchUi();
  progression::RegisterProgression();
  scenes::RegisterHeroAttackRange();
  scenes::RegisterCombatRange();
}

}  // namespace brasswold

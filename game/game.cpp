/*
 * Calls the registration function of each game area in a fixed order, and separately checks the
 * hero catalog and the modes as wholes. The order counts where one area replaces or joins what an
 * earlier one registered. RegisterGame has to come before CheckGameData, which judges what has
 * been registered and loaded.
 */
#include "game/game.h"

#include "game/abilities/registration.h"
#include "game/audio/registration.h"
#include "game/bots/registration.h"
#include "game/characters/catalog_check.h"
#include "game/characters/registration.h"
#include "game/cloud/registration.h"
#include "game/combat/registration.h"
#include "game/cover/registration.h"
#include "game/hero_animation/rigs/hero_rigs.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/input/registration.h"
#include "game/lobby/registration.h"
#include "game/maps/authoring/registration.h"
#include "game/maps/registration.h"
#include "game/match/mode_check.h"
#include "game/match/modes/registration.h"
#include "game/match/registration.h"
#include "game/match_ui/registration.h"
#include "game/progression/registration.h"
#include "game/scenes/arena_scenes.h"
#include "game/scenes/dev/audio_range.h"
#include "game/scenes/dev/combat_range.h"
#include "game/scenes/dev/hero_attack_range.h"
#include "game/scenes/dev/hero_gallery.h"
#include "game/scenes/dev/wall_impacts.h"
#include "game/settings/registration.h"
#include "game/tanks/registration.h"
#include "game/updates/boot/registration.h"
#include "game/updates/registration.h"
#include "game/vfx/registration.h"

namespace brasswold {

void RegisterGame() {
  // Each area registers here, in dependency order.
  updates::RegisterUpdates();
  settings::RegisterSettings();
  audio::RegisterAudio();
  vfx::RegisterVfx();
  combat::RegisterCombat();
  hero_attacks::RegisterHeroAttacks();
  abilities::RegisterAbilities();
  tanks::RegisterTanks();
  characters::RegisterCharacters();
  // The real rigs replace the placeholders the tank area registered under the same paths.
  hero_animation::rigs::RegisterHeroRigs();
  input::RegisterInput();
  // The hero attacks aim with the player's input router and stop on its cancel.
  hero_attacks::CharacterAttackLinks::LinkPlayerInput();
  maps::RegisterMaps();
  // Stores the concealment hook in MatchControllerHooks before RegisterMatch runs, so the match
  // registration must leave that hook as it finds it.
  cover::RegisterCover();
  maps::authoring::RegisterMapAuthoring();
  match::RegisterMatch();
  match::modes::RegisterModes();
  bots::RegisterBots();
  match_ui::RegisterMatchUi();
  lobby::RegisterLobby();
  updates::boot::RegisterUpdateBoot();
  cloud::RegisterCloud();
  progression::RegisterProgression();
  scenes::dev::RegisterHeroAttackRange();
  scenes::dev::RegisterCombatRange();
  scenes::dev::RegisterHeroGallery();
  // A headless match asks SceneManager whether its scene is registered and reports the mode as
  // unavailable when it is not, so an arena scene must be registered before such a run starts.
  scenes::RegisterArenaScenes();
  scenes::dev::RegisterAudioRange();
  scenes::dev::RegisterWallImpacts();
}

// The first failure throws, so a broken catalog hides errors in the modes until it is mended.
void CheckGameData() {
  characters::CheckCatalog();
  match::CheckModes();
}

}  // namespace brasswold

#pragma once
// A headless arena for match tests: a controller with its team and spawn systems and both
// kill-count rule sets, team spawn points, free-for-all markers, and combatants made of a
// Health, a team, a scripted command source and a scripted weapon.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/frontend/frontend_session_state.h"
#include "game/input/command_source.h"
#include "game/maps/map_marker.h"
#include "game/match/carried_cells.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/annihilation_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match/safe_spawn_settings.h"
#include "game/match/spawn_protection.h"
#include "game/match/spawn_system.h"
#include "game/match/team_system.h"

namespace brasswold::match::testing {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using engine::core::Ref;

// The commands a test script sets.
class ScriptedCommandSource : public engine::core::Component, public input::ITankCommandSource {
 public:
  Vector2 move{0, 0};
  bool fire = false;
  Ref<combat::Health> target;

  Vector2 Move() const override { return move; }
  Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return static_cast<bool>(target); }
  Vector3 AimWorldPosition() const override {
    return target ? target->transform().position() : Vector3(0);
  }
  bool HasWorldAim() const override { return static_cast<bool>(target); }
  bool FireHeld() const override { return fire; }
  bool UltimatePressed() const override { return false; }
};

// Turns the combatant to face its target, as the aim would, so that its weapon's shots fly at
// it.
void FaceTarget(GameObject* shooter, const combat::Health* target);

// The arena's weapon: quick, hard-hitting straight shots (three hits kill).
std::shared_ptr<characters::WeaponDefinition> ArenaWeapon();

struct Combatant {
  GameObject* object = nullptr;
  MatchCombatant* match = nullptr;
  combat::Health* health = nullptr;
  ScriptedCommandSource* source = nullptr;
  combat::TankWeapon* weapon = nullptr;
  combat::ProjectilePool* pool = nullptr;
  SpawnProtection* protection = nullptr;
  GameObject* indicator = nullptr;
};

std::shared_ptr<GameModeDefinition> MakeDefinition(common::GameModeKind kind,
                                                   int32_t scoreTarget = 3, float countdown = 1.0f,
                                                   float duration = 60.0f,
                                                   float respawnDelay = 2.0f,
                                                   float protection = 1.5f);

// A plain tank: a box body (centred 0.5 m up), a Health with its multipliers, a team, a
// scripted command source and a real weapon whose pooled shots leave a muzzle 0.9 m up. Awake
// runs at once unless a construction scope is open.
Combatant MakeCombatant(const std::string& name, common::TeamId team, bool player = false,
                        Vector3 position = Vector3(0));

struct ArenaOptions {
  int blue = 3;
  int red = 3;
  int freeForAll = 0;  // combatants without a team (free-for-all rosters)
  bool playerFirst = true;
  common::GameModeKind initialMode = common::GameModeKind::Annihilation;
  bool allowSoloFFA = true;
  bool autoStart = false;
  std::shared_ptr<GameModeDefinition> annihilation;
  std::shared_ptr<GameModeDefinition> soloFFA;
  std::shared_ptr<SafeSpawnSettings> safeSpawns;
};

struct Arena {
  GameObject* root = nullptr;
  MatchController* controller = nullptr;
  TeamSystem* teams = nullptr;
  SpawnSystem* spawns = nullptr;
  match::modes::AnnihilationGameMode* annihilation = nullptr;
  match::modes::SoloFFAGameMode* soloFFA = nullptr;
  std::vector<Combatant> combatants;
  std::vector<TeamSpawnPoint*> teamPoints;
  std::vector<maps::MapMarker*> markers;
};

// Blue points on the west side, red on the east, free-for-all markers on a wide ring.
Arena BuildArena(const ArenaOptions& options);

// The display name the profile of every match test holds.
inline constexpr const char* kPlayerName = "Pilot";

// Every test starts and ends with an empty runtime, a cleared hand-off and no dev mode.
class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Records the controller's events as text ("State Countdown", "Killed Bot 1 by Player", ...).
  void Journal(MatchController* controller);
  std::vector<std::string> events;
  engine::core::Subscriptions journalSubscriptions;
};

std::string NameOf(const MatchCombatant* c);

}  // namespace brasswold::match::testing

#pragma once
// A small world for the bot tests: blocks and floors, lean combatants (a capsule, a health and
// a team) to aim at, and arena combatants (the game's own, with real heroes from the catalog)
// to drive. A match controller that never starts binds them, so hostility and the roster work.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/preferences.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/characters/character_catalog.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/health.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"
#include "game/scenes/arena_combatant.h"
#include "game/tanks/tank_motor.h"

namespace brasswold::bots::testing {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;

// A solid box whose foot is centred at `base`.
inline GameObject* Block(const std::string& name, Vector3 base, Vector3 size) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(base + Vector3(0, size.y / 2, 0));
  g->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
  return g;
}

// A floor slab whose top lies just below height 0, centred at (x, z).
inline GameObject* Floor(float x, float z, float sizeX, float sizeZ) {
  return Block("Floor", Vector3(x, -0.52f, z), Vector3(sizeX, 0.5f, sizeZ));
}

class BotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    static const bool registered = [] {
      brasswold::RegisterGame();
      return true;
    }();
    (void)registered;
    // Each case starts from an empty profile.
    engine::platform::Preferences::DeleteAll();
    frontend::FrontendSessionState::Clear();
    CharacterRosterRotation::ResetSession(1);
    teamsObject_ = GameObject::Create("Teams");
    teams = teamsObject_->AddComponent<match::TeamSystem>();
  }
  void TearDown() override {
    characters::CharacterCatalog::InjectForTests(nullptr);
    engine::core::Runtime::Reset();
  }

  // A standing body with a capsule, a health and a team, on the roster.
  match::MatchCombatant* Lean(const std::string& name, Vector3 at, common::TeamId team,
                              float health = 100.0f) {
    engine::core::ConstructionScope scope;
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* capsule = g->AddComponent<engine::physics::CapsuleCollider>();
    capsule->SetRadius(0.42f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    g->AddComponent<combat::Health>(health);
    g->AddComponent<match::TeamMember>(team);
    auto* c = g->AddComponent<match::MatchCombatant>(false);
    roster.emplace_back(c);
    return c;
  }

  // The game's combatant with the bot brain, standing still unless `moving`.
  BotTankCommandSource* Bot(const std::string& name, Vector3 at, common::TeamId team,
                            Vector3 facing = Vector3(0, 0, 1), bool moving = false) {
    scenes::ArenaCombatantSpec spec;
    spec.name = name;
    spec.team = team;
    spec.position = at;
    spec.facing = facing;
    spec.teams = teams;
    match::MatchCombatant* c = scenes::BuildArenaCombatant(spec);
    roster.emplace_back(c);
    if (!moving) c->GetComponent<tanks::TankMotor>()->SetEnabled(false);
    return c->GetComponent<BotTankCommandSource>();
  }

  // A hero of the catalog by id, or a loadout by resource path ("Brasswold/Tanks/...").
  void ApplyHero(BotTankCommandSource* bot, const std::string& id) {
    std::shared_ptr<characters::TankLoadoutDefinition> loadout;
    if (id.rfind("Brasswold/", 0) == 0) {
      loadout = engine::assets::Resources::Load<characters::TankLoadoutDefinition>(id);
    } else if (auto catalog = characters::CharacterCatalog::Load()) {
      loadout = catalog->Resolve(id);
    }
    ASSERT_TRUE(loadout) << id;
    bot->GetComponent<loadout::TankLoadoutController>()->Apply(loadout);
  }

  // Binds the roster to a match that never starts.
  match::MatchController* Bind(common::GameModeKind mode = common::GameModeKind::Annihilation) {
    auto* controller = teamsObject_->AddComponent<match::MatchController>();
    controller->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr, roster, mode, false);
    teams->SetMode(mode);
    return controller;
  }

  static void Step(int frames = 1) { engine::core::FrameDriver::StepFrames(frames, 1.0 / 60.0); }

  match::TeamSystem* teams = nullptr;
  match::MatchController::Roster roster;

 private:
  GameObject* teamsObject_ = nullptr;
};

}  // namespace brasswold::bots::testing

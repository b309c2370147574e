// The game's own bots against a hidden enemy: they ignore it in a bush farther than 4 m, see it
// within 4 m and for a second after it attacks or is hit, and see it at once when its grass
// tile goes away. Real arena combatants (heroes from the catalog, the bot brain, real weapons)
// on a floor, standing still so that distances stay as placed.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/characters/character_catalog.h"
#include "game/cover/bush_patch_builder.h"
#include "game/scenes/arena_combatant.h"
#include "game/tanks/tank_motor.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

using bots::BotTankCommandSource;

class BushBotsTest : public BushTest {
 protected:
  void SetUp() override {
    BushTest::SetUp();
    // Each case starts from an empty profile.
    engine::platform::Preferences::DeleteAll();
    bots::CharacterRosterRotation::ResetSession(1);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(Vector3(0, -0.27f, 0));
    floor->AddComponent<engine::physics::BoxCollider>()->SetSize(Vector3(80, 0.5f, 80));
    // A single tile: its volume covers x and z from -1 to 1.
    tile = cover::BuildGrassTile(nullptr, Vector3(0));
    teamsObject = GameObject::Create("Match");
    teams = teamsObject->AddComponent<match::TeamSystem>();
  }
  void TearDown() override {
    characters::CharacterCatalog::InjectForTests(nullptr);
    BushTest::TearDown();
  }

  match::MatchCombatant* Arena(const std::string& name, TeamId team, Vector3 at, bool player,
                               Vector3 facing) {
    scenes::ArenaCombatantSpec spec;
    spec.name = name;
    spec.team = team;
    spec.player = player;
    spec.botDriven = true;
    spec.position = at;
    spec.facing = facing;
    spec.teams = teams;
    return scenes::BuildArenaCombatant(spec);
  }

  void Build() {
    hider = Arena("Hider", TeamId::Red, Vector3(0), false, Vector3(1, 0, 0));
    watcher = Arena("Watcher", TeamId::Blue, Vector3(8, 0, 0), true, Vector3(-1, 0, 0));
    mate = Arena("Mate", TeamId::Red, Vector3(-8, 0, 0), false, Vector3(1, 0, 0));
    // Everyone stands still; only the watcher's brain decides, refreshing every frame.
    for (match::MatchCombatant* c : {hider, watcher, mate}) {
      c->GetComponent<tanks::TankMotor>()->SetEnabled(false);
    }
    hider->GetComponent<BotTankCommandSource>()->SetEnabled(false);
    mate->GetComponent<BotTankCommandSource>()->SetEnabled(false);
    // The watcher decides but cannot shoot: its hits would reveal the hider again.
    watcher->Weapon()->SetEnabled(false);
    brain = watcher->GetComponent<BotTankCommandSource>();
    brain->SetTargetRefreshInterval(0.0f);
    controller = teamsObject->AddComponent<match::MatchController>();
    controller->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr,
                          {hider, watcher, mate}, common::GameModeKind::Annihilation, false);
  }

  bool Sees() {
    Step(2);
    return brain->CurrentTarget() == hider->gameObject() && brain->TargetDetected();
  }
  void PlaceWatcher(Vector3 at) { watcher->transform().SetPosition(at); }

  GameObject* tile = nullptr;
  GameObject* teamsObject = nullptr;
  match::MatchCombatant* hider = nullptr;
  match::MatchCombatant* watcher = nullptr;
  match::MatchCombatant* mate = nullptr;
  BotTankCommandSource* brain = nullptr;
};

TEST_F(BushBotsTest, ABotIgnoresAHiddenEnemyBeyondFourMetresAndSeesItWithin) {
  Build();
  ASSERT_NE(cover::BushStealth::Of(hider), nullptr);
  ASSERT_TRUE(cover::BushStealth::Of(hider)->IsConcealed());
  EXPECT_FALSE(Sees());
  EXPECT_NE(brain->CurrentTarget(), hider->gameObject());
  // Out of the bush it is a target at once.
  hider->transform().SetPosition(Vector3(0, 0, 4));
  EXPECT_TRUE(Sees());
  // Back in, the bot drops it.
  hider->transform().SetPosition(Vector3(0));
  EXPECT_FALSE(Sees());
  PlaceWatcher(Vector3(4, 0, 0));
  EXPECT_TRUE(Sees());
  PlaceWatcher(Vector3(4.3f, 0, 0));
  EXPECT_FALSE(Sees());
  // Teammates see it wherever they stand.
  EXPECT_TRUE(hider->IsVisibleTo(mate));
}

TEST_F(BushBotsTest, ABotSeesAHiddenEnemyForASecondAfterItIsHitOrAttacks) {
  Build();
  ASSERT_FALSE(Sees());
  hider->Health()->ApplyDamage(1.0f, watcher->gameObject());
  EXPECT_TRUE(Sees());
  Step(45);  // 0.94 s after the hit
  EXPECT_EQ(brain->CurrentTarget(), hider->gameObject());
  EXPECT_TRUE(brain->TargetDetected());
  Step(4);
  EXPECT_FALSE(Sees());  // 1.06 s after

  // Its own shot gives it away the same way.
  ASSERT_TRUE(hider->Weapon()->TryFire());
  EXPECT_TRUE(Sees());
  Step(45);
  EXPECT_TRUE(Sees());
  Step(4);
  EXPECT_FALSE(Sees());
}

TEST_F(BushBotsTest, ABotSeesAnEnemyWhoseGrassTileIsDeactivated) {
  Build();
  ASSERT_FALSE(Sees());
  tile->SetActive(false);
  EXPECT_TRUE(hider->IsVisibleTo(watcher));
  EXPECT_TRUE(Sees());
}

TEST_F(BushBotsTest, TheHiddenHeroIsNotDrawnWithItsWeaponWhileItsShotIs) {
  engine::render::RenderSystem::StartNull();
  Build();
  GameObject* eye = GameObject::Create("Camera");
  eye->transform().SetPosition(Vector3(0, 40, 0));
  eye->transform().SetRotation(engine::math::Euler(90, 0, 0));
  eye->AddComponent<engine::render::Camera>()->SetFarClipPlane(200);
  Step(2);
  auto drawnUnder = [](const GameObject* root) {
    int n = 0;
    for (const auto& d : engine::render::RenderSystem::lastFrameDraws()) {
      if (d.renderer->gameObject()->IsUnder(root) &&
          !d.renderer->GetComponentInParent<combat::Projectile>(true)) {
        ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(drawnUnder(hider->gameObject()), 0);
  EXPECT_GT(drawnUnder(watcher->gameObject()), 0);
  // Revealed by its own shot: the hero and its weapon are drawn again.
  ASSERT_TRUE(hider->Weapon()->TryFire());
  Step();
  EXPECT_GT(drawnUnder(hider->gameObject()), 0);
  engine::render::RenderSystem::Stop();
}

}  // namespace
}  // namespace brasswold::maps::testing

// The player's router: it drives a combatant's motor, aim and weapon from the keyboard and
// mouse or the touch source by presentation mode, hides every command while gameplay is off,
// and drops touch commands on a switch or a cancel.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/input/player_tank_input.h"
#include "game/input/registration.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/test_shot.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::input::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using engine::input::Key;
using engine::input::MouseButton;

// Builds one player tank with real components and feeds it simulated keys, mouse and touches. The
// device calls change the input state, a frame lets the presentation service and the components
// act on it, and the checks then read both the router and what the motor and weapon did with its
// answers. Every test calls BuildPlayer first, because the component pointers are null until then.
// Touch commands are put straight into the touch source, so they show in the router without a
// frame in between.
class RouterTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    S::AddTouchscreen();
  }

  // A floating player tank (no gravity: only the motor moves it) with a quick weapon, both
  // device sources and the router, authored in one piece as a template would be.
  void BuildPlayer(bool withTouch = true, PlayerInputMode requested = PlayerInputMode::Auto) {
    // The scope lasts until BuildPlayer returns, so the components are created as one group and
    // the router may be added last although motor, aim and weapon depend on it.
    engine::core::ConstructionScope scope;
    player = GameObject::Create("Player");
    body = player->AddComponent<engine::physics::Rigidbody>();
    body->SetUseGravity(false);
    player->AddComponent<engine::physics::BoxCollider>();
    GameObject* turret = GameObject::Create("Turret", player);
    turret->transform().SetLocalPosition(Vector3(0, 0.9f, 0));
    auto definition = std::make_shared<characters::TankDefinition>();
    motor = player->AddComponent<tanks::TankMotor>();
    motor->Configure(definition, nullptr);
    aim = player->AddComponent<tanks::TankAim>();
    aim->SetLoadout(definition, nullptr, turret);
    auto* pool = player->AddComponent<combat::ProjectilePool>();
    pool->projectileTemplate = brasswold::testing::TestShotTemplate();
    weapon = player->AddComponent<combat::TankWeapon>();
    auto shots = std::make_shared<characters::WeaponDefinition>();
    shots->Configure(/*shotDamage=*/10.0f, /*fireInterval=*/0.1f, /*speed=*/40.0f,
                     /*lifetime=*/1.0f, /*capacity=*/50, /*rechargeTime=*/0.2f, /*radius=*/0.0f);
    weapon->Configure(shots, nullptr, turret, pool, nullptr, nullptr, nullptr, true);
    desktop = player->AddComponent<PlayerTankInput>();
    if (withTouch) mobile = player->AddComponent<MobileTankCommandSource>();
    router = player->AddComponent<PlayerInputRouter>(requested);
    fired = 0;
    // The handler counts into the fixture, so the subscription is kept in a member that outlives
    // this call. The count is zeroed first, so it covers this player's shots alone.
    shotSubscription = weapon->Fired.Subscribe([this] { ++fired; });
  }

  GameObject* player = nullptr;
  engine::physics::Rigidbody* body = nullptr;
  tanks::TankMotor* motor = nullptr;
  tanks::TankAim* aim = nullptr;
  combat::TankWeapon* weapon = nullptr;
  PlayerTankInput* desktop = nullptr;
  // Stays null when BuildPlayer is called with withTouch false, so such a test must not
  // dereference it.
  MobileTankCommandSource* mobile = nullptr;
  PlayerInputRouter* router = nullptr;
  int fired = 0;
  engine::core::Subscription shotSubscription;
};

// BuildPlayer hands no command source to motor, aim or weapon and no device source to the router,
// so all of these links must have been made by the components themselves at creation.
TEST_F(RouterTest, BindsTheCombatantToItselfAndStartsThePresentationService) {
  BuildPlayer();
  EXPECT_EQ(motor->CommandSourceBehaviour(), router);
  EXPECT_EQ(aim->CommandSourceBehaviour(), router);
  EXPECT_EQ(weapon->CommandSourceBehaviour(), router);
  EXPECT_EQ(router->DesktopSource(), desktop);
  EXPECT_EQ(router->MobileSource(), mobile);
  EXPECT_EQ(router->ActiveMode(), PlayerInputMode::PC);
  EXPECT_TRUE(router->SnapsHeroAim());
  ASSERT_NE(InputPresentationService::Instance(), nullptr);
}

TEST_F(RouterTest, KeyboardAndMouseDriveTheCombatant) {
  BuildPlayer();
  S::MoveMouse(Vector2(900, 500));
  S::Press(Key::Z);
  S::Press(Key::D);
  Frame(10);
  // Z counts as forward here, as W does in other tests. Forward and right together give (1, 1),
  // which is scaled to length 1, so each axis reads 1 / sqrt(2) = 0.7071 and a diagonal is no
  // faster than a straight line.
  EXPECT_NEAR(router->Move().x, 0.70710677f, 1e-5f);
  EXPECT_NEAR(router->Move().y, 0.70710677f, 1e-5f);
  // The router's x and y become world x and z for the motor, so forward input shows up as z
  // velocity.
  EXPECT_GT(motor->PlanarVelocity().x, 0.5f);
  EXPECT_GT(motor->PlanarVelocity().z, 0.5f);
  EXPECT_TRUE(router->HasAimInput());
  EXPECT_EQ(router->AimScreenPosition(), Vector2(900, 500));
  EXPECT_FALSE(router->HasWorldAim());

  EXPECT_EQ(fired, 0);
  S::PressMouse(MouseButton::Left);
  Frame(30);  // half a second at one shot every 0.1 s
  // At 0.1 s between shots, half a second has room for about five. The bound of four leaves slack
  // for intervals that do not line up with frame ends.
  EXPECT_GE(fired, 4);
  EXPECT_TRUE(router->FireHeld());
  EXPECT_TRUE(router->HasActiveAimIntent());
  S::ReleaseMouse(MouseButton::Left);
  Frame();
  // The count is taken one frame after the release, once the weapon has had a chance to see it. A
  // shot fired in that frame would otherwise look like firing after release.
  const int afterRelease = fired;
  Frame(30);
  EXPECT_EQ(fired, afterRelease);

  S::PressMouse(MouseButton::Right);
  Frame();
  EXPECT_TRUE(router->UltimatePressed());
  Frame();
  // The press is an edge, true for a single frame, while the aim intent below follows the held
  // button.
  EXPECT_FALSE(router->UltimatePressed());
  EXPECT_TRUE(router->HasActiveAimIntent());  // still held
  EXPECT_FALSE(router->TryConsumeAction(TankDiscreteAction::Primary));
}

TEST_F(RouterTest, GameplayOffStopsEverythingAtOnceButStillReportsTheAim) {
  BuildPlayer();
  S::MoveMouse(Vector2(300, 200));
  S::Press(Key::W);
  S::PressMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Right);
  Frame(10);
  ASSERT_TRUE(router->FireHeld());
  ASSERT_GT(motor->PlanarVelocity().z, 1.0f);

  router->SetEnabled(false);  // the combatant's gameplay switch
  // No frame runs between the disable and these reads, so the router must check its enabled state
  // when asked and not wait for its next update.
  EXPECT_EQ(router->Move(), Vector2(0, 0));
  EXPECT_FALSE(router->FireHeld());
  EXPECT_FALSE(router->UltimatePressed());
  EXPECT_FALSE(router->HasAimInput());
  EXPECT_FALSE(router->HasWorldAim());
  EXPECT_FALSE(router->HasActiveAimIntent());
  EXPECT_EQ(router->AimScreenPosition(), Vector2(300, 200));
  EXPECT_TRUE(desktop->FireHeld());  // the device still samples; the router hides it

  const int shots = fired;
  Frame(60);
  // The left button is still down for this whole second, so the unchanged count shows that the
  // weapon obeys the router and not the device.
  EXPECT_EQ(fired, shots);
  EXPECT_NEAR(motor->PlanarVelocity().z, 0.0f, 1e-4f);

  // W and the left button were never released, so movement and fire resume without a new press.
  router->SetEnabled(true);
  Frame(10);
  EXPECT_GT(fired, shots);
  EXPECT_GT(motor->PlanarVelocity().z, 1.0f);

  // An inactive object is not live either.
  player->SetActive(false);
  EXPECT_EQ(router->Move(), Vector2(0, 0));
  EXPECT_FALSE(router->FireHeld());
}

TEST_F(RouterTest, FollowsThePresentationAndDropsTouchCommandsOnEverySwitch) {
  BuildPlayer();
  S::Press(Key::W);
  Frame();
  // W was pressed first and stays down throughout. The touch changes the mode in the next frame,
  // when the presentation service sees it.
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  ASSERT_TRUE(router->IsMobile());
  EXPECT_FALSE(router->SnapsHeroAim());
  // The touch side drives now; the held W is not read.
  EXPECT_EQ(router->Move(), Vector2(0, 0));
  // The length is limited to 1, so (0, -2) is read back as (0, -1).
  mobile->SetMove(Vector2(0, -2));
  mobile->SetAttack(Vector2(1, 0), true);
  EXPECT_EQ(router->Move(), Vector2(0, -1));
  EXPECT_TRUE(router->FireHeld());
  EXPECT_TRUE(router->HasWorldAim());
  EXPECT_TRUE(router->HasActiveAimIntent());
  EXPECT_EQ(desktop->Move(), Vector2(0, 1));  // keyboard side left alone

  S::TouchUp(0, Vector2(100, 100));
  Wait(0.6);
  S::PressMouse(MouseButton::Left);
  Frame();
  ASSERT_FALSE(router->IsMobile());
  // The test never clears the stick or the attack itself, so these zeros can come only from the
  // mode switch. Without that, an old command would act again on the next change to touch.
  EXPECT_EQ(mobile->Move(), Vector2(0, 0));
  EXPECT_FALSE(mobile->FireHeld());
  EXPECT_FALSE(mobile->HasWorldAim());
  // The held W counts again as soon as the keyboard side is active.
  EXPECT_EQ(router->Move(), Vector2(0, 1));
}

TEST_F(RouterTest, ACancelDropsTouchCommandsWithoutAModeChange) {
  BuildPlayer();
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  mobile->SetMove(Vector2(1, 0));
  mobile->PressUltimate();
  EXPECT_TRUE(router->UltimatePressed());
  // The cancel takes effect inside this call, with no frame needed. The finger is still down, so
  // the mode stays on touch.
  InputPresentationService::CancelInteractions();
  EXPECT_TRUE(router->IsMobile());
  EXPECT_EQ(router->Move(), Vector2(0, 0));
  EXPECT_FALSE(router->UltimatePressed());

  // Disabling the router cancels too.
  mobile->SetMove(Vector2(1, 0));
  router->SetEnabled(false);
  // Read from the touch source itself, because a disabled router reports zero movement even if the
  // command is still stored.
  EXPECT_EQ(mobile->Move(), Vector2(0, 0));
}

TEST_F(RouterTest, AFixedModeIgnoresThePresentation) {
  // The platform is set before the player is built, so the presentation is already touch when the
  // router starts with its fixed PC mode.
  common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Android);
  BuildPlayer(true, PlayerInputMode::PC);
  ASSERT_TRUE(InputPresentationService::IsTouch());
  EXPECT_EQ(router->ActiveMode(), PlayerInputMode::PC);
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  EXPECT_EQ(router->ActiveMode(), PlayerInputMode::PC);
  S::Press(Key::D);
  Frame();
  EXPECT_EQ(router->Move(), Vector2(1, 0));

  router->SetModeOverride(PlayerInputMode::Auto);
  // Returning to Auto takes effect at once: the router picks up the touch presentation without a
  // frame.
  EXPECT_TRUE(router->IsMobile());
}

TEST_F(RouterTest, WithoutATouchSourceTouchModeReportsNothing) {
  BuildPlayer(/*withTouch=*/false);
  // Cursor, key and button are all active, so any fallback to the keyboard side would give values
  // other than zero below, such as (10, 10) for the aim.
  S::MoveMouse(Vector2(10, 10));
  S::Press(Key::W);
  S::PressMouse(MouseButton::Left);
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  ASSERT_TRUE(router->IsMobile());
  EXPECT_EQ(router->Move(), Vector2(0, 0));
  EXPECT_EQ(router->AimScreenPosition(), Vector2(0, 0));
  EXPECT_EQ(router->AimWorldPosition(), Vector3(0, 0, 0));
  EXPECT_FALSE(router->HasAimInput());
  EXPECT_FALSE(router->HasWorldAim());
  EXPECT_FALSE(router->FireHeld());
  EXPECT_FALSE(router->UltimatePressed());
  EXPECT_FALSE(router->HasActiveAimIntent());
  EXPECT_FALSE(router->TryConsumeAction(TankDiscreteAction::Primary));
}

TEST_F(RouterTest, TheTouchUltimatePulseLastsToTheEndOfTheNextFrame) {
  BuildPlayer();
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  // The press falls between two frames. It reads true at once and after the first frame, and false
  // after the second.
  mobile->PressUltimate();
  EXPECT_TRUE(router->UltimatePressed());
  Frame();  // the frame after the press: still up, so every reader sees it once
  EXPECT_TRUE(router->UltimatePressed());
  Frame();
  EXPECT_FALSE(router->UltimatePressed());
}

TEST_F(RouterTest, TheAttackExecutorAimsWithTheRouterAndHearsTheCancel) {
  // The links are static and outlive a test, so they are cleared before use and again at the end.
  hero_attacks::CharacterAttackLinks::Clear();
  hero_attacks::CharacterAttackLinks::LinkPlayerInput();
  hero_attacks::CharacterAttackLinks::LinkPlayerInput();  // linking twice keeps one layer
  BuildPlayer();
  const auto& links = hero_attacks::CharacterAttackLinks::Get();
  ASSERT_TRUE(links.aimSource);
  EXPECT_EQ(links.aimSource(*player), router);
  GameObject* bot = GameObject::Create("Bot");
  // The lookup goes by the object passed in, so one without a router gets null and not the
  // player's router.
  EXPECT_EQ(links.aimSource(*bot), nullptr);

  int cancels = 0;
  auto token = links.subscribeCancel([&] { ++cancels; });
  InputPresentationService::CancelInteractions();
  // Exactly one call, although the input was linked twice: a second layer would have counted the
  // cancel two times.
  EXPECT_EQ(cancels, 1);
  hero_attacks::CharacterAttackLinks::Clear();
}

}  // namespace
}  // namespace brasswold::input::testing

// The touch source's gesture protocol and aim assistance: a released gesture waits as a pending
// shot until the barrel is within 2 degrees, lapses after 0.75 s, a tap fires at the nearest
// valid enemy and a flick within 22.5 degrees of one is drawn to it, a lob lands at the distance
// of its drag, and the ultimate gesture outranks the primary one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/ability_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_link.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/tanks/tank_aim.h"
#include "tests/fakes/test_shot.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::input::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
namespace math = engine::math;

constexpr float kWeaponRange = 12.0f;

class MobileSourceTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    InstallMatch();
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition(Vector3(0, 16, -10));
    eye->transform().SetRotation(math::Euler(60, 0, 0));
    camera = eye->AddComponent<engine::render::Camera>();
    camera->SetMain(true);
  }
  void TearDown() override {
    common::MatchLink::Clear();
    InputFixture::TearDown();
  }

  // The match as the source asks it: the enemies in roster order, hostile, alive, and seen
  // unless hidden (standing in a bush).
  void InstallMatch() {
    common::MatchLink::Answers answers;
    answers.forEachInMatch = [this](const GameObject*, const common::MatchLink::Visitor& visit) {
      for (GameObject* enemy : enemies) visit(enemy);
    };
    answers.hostileInMatch = [this](const GameObject*, const GameObject* target) {
      return std::optional<bool>(target != player);
    };
    answers.isAlive = [](const GameObject*) { return true; };
    answers.isVisibleTo = [this](const GameObject* candidate, const GameObject*) {
      return !hidden.count(candidate);
    };
    answers.combatantOf = [this](const GameObject* object) -> GameObject* {
      if (player && object->IsUnder(player)) return player;
      for (GameObject* enemy : enemies)
        if (object->IsUnder(enemy)) return enemy;
      return nullptr;
    };
    common::MatchLink::Install(std::move(answers));
  }

  // A plain tank at the origin facing +Z whose turret turns at `turretRate` degrees a second,
  // with a quick weapon and a directional ultimate, both driven by the touch source alone.
  void BuildPlayer(float turretRate = 720.0f,
                   std::optional<characters::AttackPattern> pattern = std::nullopt) {
    engine::core::ConstructionScope scope;
    player = GameObject::Create("Player");
    auto* body = player->AddComponent<engine::physics::Rigidbody>();
    body->SetUseGravity(false);
    player->AddComponent<engine::physics::BoxCollider>();
    turret = GameObject::Create("Turret", player);
    turret->transform().SetLocalPosition(Vector3(0, 0.9f, 0));
    auto tank = std::make_shared<characters::TankDefinition>();
    tank->Configure(100, 5, 24, 360, turretRate, false, 4, 0, 100, 1);
    aim = player->AddComponent<tanks::TankAim>();
    auto* pool = player->AddComponent<combat::ProjectilePool>();
    pool->projectileTemplate = brasswold::testing::TestShotTemplate();
    weapon = player->AddComponent<combat::TankWeapon>();
    weaponDefinition = std::make_shared<characters::WeaponDefinition>();
    // Plain shots reach speed x lifetime.
    weaponDefinition->Configure(10.0f, 0.1f, kWeaponRange, 1.0f, 50, 0.2f, 0.0f);
    weaponDefinition->ConfigurePattern(pattern);
    charge = player->AddComponent<combat::UltimateCharge>(100.0f, 1.0f);
    abilities = player->AddComponent<abilities::TankAbilityController>();
    source = player->AddComponent<MobileTankCommandSource>();
    aim->SetLoadout(tank, source, turret);
    weapon->Configure(weaponDefinition, source, turret, pool, nullptr, nullptr, nullptr, true);
    characters::AttackPattern wave;
    wave.delivery = characters::AttackDelivery::Cone;
    wave.range = 6.0f;
    wave.spread = 60.0f;
    auto ultimate = std::make_shared<characters::AbilityDefinition>();
    ultimate->ConfigurePattern("WAVE", wave);
    abilities->Configure(nullptr, ultimate, source, nullptr, nullptr, weapon, charge, nullptr,
                         nullptr, nullptr);
    shots = 0;
    shotSubscription = weapon->Fired.Subscribe([this] { ++shots; });
  }

  GameObject* AddEnemy(const std::string& name, Vector3 position) {
    GameObject* enemy = GameObject::Create(name);
    enemy->transform().SetPosition(position);
    enemy->AddComponent<engine::physics::BoxCollider>();
    enemies.push_back(enemy);
    return enemy;
  }

  GameObject* AddWall(Vector3 position, Vector3 size) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition(position);
    wall->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
    return wall;
  }

  Vector3 Barrel() const {
    Vector3 f = turret->transform().forward();
    f.y = 0;
    return math::Normalized(f);
  }

  // The screen direction that points along a world yaw (degrees from +Z toward +X).
  static Vector2 ScreenToward(float yawDegrees, float length = 1.0f) {
    const float r = yawDegrees * math::kDeg2Rad;
    return Vector2(std::sin(r), std::cos(r)) * length;
  }

  // A gesture from press to release in one go.
  void Flick(Vector2 direction, TankDiscreteAction action = TankDiscreteAction::Primary) {
    const int32_t token = source->BeginAim(action);
    ASSERT_NE(token, 0);
    source->AimGesture(token, direction);
    source->EndAim(token, false, true);
  }
  void Tap() {
    const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
    ASSERT_NE(token, 0);
    source->EndAim(token, true, false);
  }

  engine::render::Camera* camera = nullptr;
  GameObject* player = nullptr;
  GameObject* turret = nullptr;
  tanks::TankAim* aim = nullptr;
  combat::TankWeapon* weapon = nullptr;
  std::shared_ptr<characters::WeaponDefinition> weaponDefinition;
  combat::UltimateCharge* charge = nullptr;
  abilities::TankAbilityController* abilities = nullptr;
  MobileTankCommandSource* source = nullptr;
  std::vector<GameObject*> enemies;
  std::set<const GameObject*> hidden;
  int shots = 0;
  engine::core::Subscription shotSubscription;
};

TEST_F(MobileSourceTest, ATapFiresAtTheNearestVisibleEnemyAndSkipsOneHiddenInABush) {
  BuildPlayer();
  GameObject* inBush = AddEnemy("In a bush", Vector3(-3, 0, 2));
  GameObject* behindWall = AddEnemy("Behind a wall", Vector3(0, 0, 3));
  AddWall(Vector3(0, 1, 1.5f), Vector3(2, 2, 0.4f));
  GameObject* seen = AddEnemy("Seen", Vector3(5, 0, 4));
  AddEnemy("Out of range", Vector3(-2, 0, 13));
  hidden.insert(inBush);
  Frame();
  ASSERT_EQ(shots, 0);

  // The turret points north; the one enemy it may fire at stands north-east.
  Tap();
  EXPECT_TRUE(source->HasPendingAction());
  EXPECT_EQ(source->Target(), seen);
  Frame();
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(source->HasPendingAction());
  const Vector3 toSeen = math::Normalized(Vector3(5, 0, 4));
  EXPECT_LT(math::Angle(Barrel(), toSeen), 0.5f);
  // The turret keeps facing the last shot until the next gesture.
  EXPECT_TRUE(source->HasWorldAim());
  EXPECT_LT(math::Angle(source->AimWorldPosition() - source->AimOrigin(), toSeen), 0.5f);

  // Out of the bush and with the wall gone, the nearest one draws the tap.
  hidden.clear();
  for (auto* wall : engine::core::FindObjectsByType<engine::physics::BoxCollider>())
    if (wall->gameObject()->name() == "Wall") GameObject::Destroy(wall->gameObject());
  Frame(10);
  Tap();
  EXPECT_EQ(source->Target(), behindWall);
  Frame();
  EXPECT_EQ(shots, 2);
}

TEST_F(MobileSourceTest, ATapWithoutAnEnemyFiresAlongTheBarrelAtFullRange) {
  BuildPlayer();
  Frame();
  turret->transform().SetRotation(math::Euler(0, 90, 0));
  Tap();
  EXPECT_EQ(source->Target(), nullptr);
  EXPECT_NEAR(source->ShotDistance(), kWeaponRange, 1e-4f);
  Frame();
  EXPECT_EQ(shots, 1);
  EXPECT_LT(math::Angle(source->PreviewDirection(), Vector3(1, 0, 0)), 0.01f);
}

// A flick draws the shot to an enemy standing within 22.5 degrees of it, never beyond.
struct FlickCase {
  const char* name;
  float enemyOffDegrees;
  bool assisted;
};

class FlickAssistTest : public MobileSourceTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(FlickAssistTest, AFlickIsDrawnToAnEnemyWithinItsCone) {
  BuildPlayer();
  // The flick points due east; the enemy stands that many degrees north of it, 8 m away.
  const float yaw = (90.0f - GetParam().enemyOffDegrees) * math::kDeg2Rad;
  GameObject* enemy = AddEnemy("Enemy", Vector3(std::sin(yaw), 0, std::cos(yaw)) * 8.0f);
  Frame();
  Flick(ScreenToward(90));
  ASSERT_TRUE(source->HasPendingAction());
  EXPECT_EQ(source->Target(), GetParam().assisted ? enemy : nullptr);
  const Vector3 expected = GetParam().assisted
                               ? math::Normalized(enemy->transform().position() - Vector3(0, 0, 0))
                               : Vector3(1, 0, 0);
  EXPECT_LT(math::Angle(source->PreviewDirection(), expected), 0.5f);
  // The turret turns there and the shot goes once it points within 2 degrees.
  Frame(20);
  EXPECT_EQ(shots, 1);
  EXPECT_LT(math::Angle(Barrel(), expected), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Angles, FlickAssistTest,
                         ::testing::Values(FlickCase{"TwentyDegreesOff", 20.0f, true},
                                           FlickCase{"TwentyFiveDegreesOff", 25.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MobileSourceTest, ALobLandsAtTheDistanceOfItsDragWithoutAimAssistance) {
  characters::AttackPattern lob;
  lob.delivery = characters::AttackDelivery::Lob;
  lob.range = 9.0f;
  BuildPlayer(720.0f, lob);
  // An enemy right on the flick's line is not taken: the drag alone decides.
  AddEnemy("Enemy", Vector3(8, 0, 0));
  Frame();
  struct Drag {
    float share;
    float metres;
  };
  for (const Drag drag : {Drag{0.5f, 5.0f}, Drag{1.0f, 9.0f}, Drag{0.25f, 3.0f}}) {
    const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
    source->AimGesture(token, ScreenToward(90, drag.share));
    EXPECT_NEAR(source->PreviewRange(), drag.metres, 1e-4f) << drag.share;
    source->EndAim(token, false, true);
    EXPECT_EQ(source->Target(), nullptr);
    const Vector3 offset = source->AimWorldPosition() - source->AimOrigin();
    EXPECT_NEAR(offset.x, drag.metres, 1e-4f) << drag.share;
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
  }
}

TEST_F(MobileSourceTest, AShotThatCannotAlignLapsesAfterThreeQuartersOfASecond) {
  BuildPlayer(/*turretRate=*/20.0f);
  Frame();
  Flick(ScreenToward(180));  // straight behind: 180 degrees at 20 a second
  ASSERT_TRUE(source->HasPendingAction());
  Wait(0.7);
  EXPECT_TRUE(source->HasPendingAction());
  EXPECT_FALSE(source->TryConsumeAction(TankDiscreteAction::Ultimate));  // not this one's action
  EXPECT_TRUE(source->HasPendingAction());
  Wait(0.1);
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_FALSE(source->HasWorldAim());
  EXPECT_EQ(shots, 0);
  Wait(10.0);  // the turret gets there long after: nothing fires late
  EXPECT_EQ(shots, 0);
}

TEST_F(MobileSourceTest, AWeaponThatCannotFireAtReleaseDropsTheGestureAtOnce) {
  BuildPlayer();
  Frame();
  weapon->SetEnabled(false);
  Flick(ScreenToward(0));
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_FALSE(source->HasWorldAim());
  // A release inside the neutral zone, or a held press, fires nothing either.
  weapon->SetEnabled(true);
  const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
  source->EndAim(token, false, false);
  EXPECT_FALSE(source->HasPendingAction());
  Frame(5);
  EXPECT_EQ(shots, 0);
}

TEST_F(MobileSourceTest, AnUltimateGestureTakesTheAimAndAPrimaryOneCannotTakeItBack) {
  BuildPlayer();
  charge->AddCharge(100.0f);
  Frame();
  const int32_t primary = source->BeginAim(TankDiscreteAction::Primary);
  ASSERT_NE(primary, 0);
  source->AimGesture(primary, ScreenToward(90));
  EXPECT_TRUE(source->IsPreviewing());
  const int32_t ultimate = source->BeginAim(TankDiscreteAction::Ultimate);
  ASSERT_NE(ultimate, 0);
  EXPECT_FALSE(source->OwnsAim(primary));
  EXPECT_FALSE(source->IsPreviewing());
  // The primary gesture's later calls are ignored; a new one is refused.
  source->AimGesture(primary, ScreenToward(180));
  source->EndAim(primary, false, true);
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_EQ(source->BeginAim(TankDiscreteAction::Primary), 0);
  EXPECT_TRUE(source->OwnsAim(ultimate));
  source->AimGesture(ultimate, ScreenToward(0));
  // The ultimate's own reach and pattern are previewed.
  EXPECT_EQ(source->PreviewPattern()->delivery, characters::AttackDelivery::Cone);
  EXPECT_NEAR(source->PreviewRange(), 6.0f, 1e-4f);
  source->EndAim(ultimate, false, true);
  ASSERT_TRUE(source->HasPendingAction());
  EXPECT_EQ(source->PendingAction(), TankDiscreteAction::Ultimate);
  EXPECT_FALSE(source->TryConsumeAction(TankDiscreteAction::Primary));
  Frame();
  // Taken, not dropped: the aim stays on the shot.
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_TRUE(source->HasWorldAim());
  EXPECT_EQ(shots, 0);
}

TEST_F(MobileSourceTest, TheUltimatePulseLastsToTheEndOfTheFrameAfterThePress) {
  BuildPlayer();
  Frame();
  Flick(ScreenToward(90));
  source->PressUltimate();
  EXPECT_FALSE(source->HasPendingAction());  // the press drops the aim
  EXPECT_TRUE(source->UltimatePressed());
  Frame();
  EXPECT_TRUE(source->UltimatePressed());
  Frame();
  EXPECT_FALSE(source->UltimatePressed());
}

TEST_F(MobileSourceTest, ANewWeaponDropsEveryTouchCommandButTheFirstSightingDoesNot) {
  BuildPlayer();
  source->SetMove(Vector2(0, 1));
  Frame();
  EXPECT_EQ(source->Move(), Vector2(0, 1));
  Flick(ScreenToward(90));
  ASSERT_TRUE(source->HasPendingAction());
  auto replacement = std::make_shared<characters::WeaponDefinition>();
  replacement->Configure(5.0f, 0.2f, 30.0f, 1.0f, 10, 0.5f, 0.0f);
  weapon->SetLoadout(replacement, turret);
  Frame();
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_EQ(source->Move(), Vector2(0, 0));
}

TEST_F(MobileSourceTest, TheReachStopsAtTheFirstWallButCombatantsNeverShortenIt) {
  BuildPlayer();
  AddEnemy("In the way", Vector3(0, 0.5f, 2));
  AddWall(Vector3(0, 1, 4.2f), Vector3(3, 2, 0.4f));
  Frame();
  const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
  source->AimGesture(token, ScreenToward(0));
  EXPECT_NEAR(source->PreviewRange(), 4.0f, 1e-3f);
  source->AimGesture(token, ScreenToward(90));
  EXPECT_NEAR(source->PreviewRange(), kWeaponRange, 1e-4f);
}

}  // namespace
}  // namespace brasswold::input::testing

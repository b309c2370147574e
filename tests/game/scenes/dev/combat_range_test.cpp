// The development range runs as described: the tank drives its circle at full speed, fires its
// magazine and barrages at the targets, spares the friendly dummy, and the camera follows.
#include "game/scenes/dev/combat_range.h"
#include <string>

#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/camera/top_down_camera_follow.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/combat_fixture.h"

namespace brasswold::scenes::testing {
namespace {

using combat::testing::CombatTest;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;
namespace math = engine::math;

// Loads the range scene once with the headless flag off and once with it on, then plays 15
// simulated seconds and judges the outcome. Event handlers count shots, rockets and hits while the
// frames are stepped, so they are attached after the load and before the first step. The
// expectations then compare those counts with the tank's path, the camera, the log and the
// on-screen figures.
class CombatRangeTest : public CombatTest,
                        public ::testing::WithParamInterface<bool /*headless*/> {};

TEST_P(CombatRangeTest, TheTankCirclesFiresAndSparesItsFriendWhileTheCameraFollows) {
  Runtime::SetHeadless(GetParam());
  scenes::dev::RegisterCombatRange();
  engine::core::LogCapture log;
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::dev::kCombatRangeScene));
  GameObject* tank = engine::core::FindObjectByName(scenes::dev::kCombatRangeTank);
  GameObject* dummy = engine::core::FindObjectByName(scenes::dev::kCombatRangeFriend);
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(dummy, nullptr);
  auto* motor = tank->GetComponent<tanks::TankMotor>();
  auto* weapon = tank->GetComponent<combat::TankWeapon>();
  auto* launcher = tank->GetComponent<abilities::RocketBarrageLauncher>();
  auto* camera = engine::render::Camera::main();
  ASSERT_NE(camera, nullptr);
  auto* follow = camera->GetComponent<camera::TopDownCameraFollow>();
  ASSERT_NE(follow, nullptr);

  // The handlers capture these counters by reference, so the counters are declared before the
  // subscriptions and outlive them when the test returns.
  int shots = 0, rockets = 0, friendlyHits = 0;
  auto s1 = weapon->Fired.Subscribe([&] { ++shots; });
  auto s2 = launcher->Fired.Subscribe([&] { ++rockets; });
  auto s3 = dummy->GetComponent<combat::Health>()->Damaged.Subscribe(
      [&](float, GameObject*) { ++friendlyHits; });
  std::vector<combat::Health*> enemies;
  for (auto* h : engine::core::FindObjectsByType<combat::Health>()) {
    // Whatever has health and is neither the tank nor the dummy counts as an enemy, so a new
    // damageable object in the scene changes the 9 expected below.
    if (h->gameObject() != tank && h->gameObject() != dummy) enemies.push_back(h);
  }
  ASSERT_EQ(enemies.size(), 9u);
  int enemyHits = 0;
  std::vector<engine::core::Subscription> subscriptions;
  for (auto* h : enemies) {
    subscriptions.push_back(h->Damaged.Subscribe([&](float, GameObject*) { ++enemyHits; }));
  }

  const Vector3 start = tank->transform().position();
  float topSpeed = 0;
  // 900 steps of 1/60 s make 15 seconds. At 5 units per second that is at most 75 units of travel,
  // while a lap at radius 11 is about 69, so another duration could end near the start and fail
  // the distance check.
  for (int frame = 0; frame < 60 * 15; ++frame) {
    FrameDriver::Step(1.0 / 60.0);
    topSpeed = std::max(topSpeed, math::Magnitude(motor->PlanarVelocity()));
  }
  EXPECT_FLOAT_EQ(topSpeed, 5.0f);
  EXPECT_GT(math::Distance(tank->transform().position(), start), 5.0f);
  const Vector3 flat = tank->transform().position();
  // Height is zeroed, so only the ground distance from the world origin counts, and 9.5 to 12.5
  // passes.
  EXPECT_NEAR(math::Magnitude(Vector3(flat.x, 0, flat.z)), 11.0f, 1.5f);  // on its circle
  EXPECT_GE(shots, 9);
  EXPECT_GE(rockets, 5);
  // Rocket hits count here too; with 9 shots, at least 10 hits are needed.
  EXPECT_GT(enemyHits, shots);  // explosions reach more than one target
  EXPECT_EQ(friendlyHits, 0);
  EXPECT_LT(math::Distance(follow->transform().position(), follow->DesiredPosition()), 2.0f);
  EXPECT_TRUE(log.Contains("friendly hits 0"));  // the report line
  // The same figures stand on the screen, and every gallery station and the friend is named.
  GameObject* figures = engine::core::FindObjectByName("Figures 1");
  ASSERT_NE(figures, nullptr);
  const std::string shown = figures->GetComponent<engine::ui::Text>()->text();
  // The comma ends the number, so a count of 9 does not match "shots 95,".
  EXPECT_NE(shown.find("shots " + std::to_string(shots) + ","), std::string::npos) << shown;
  EXPECT_NE(shown.find("friendly hits 0"), std::string::npos) << shown;
  for (const char* plate :
       {"Line Plate", "Lightning Plate", "Slash Plate", "Cone Plate", "Dash Plate", "Ring Plate",
        "InwardRing Plate", "Jet Plate", "FRIEND Plate"}) {
    EXPECT_NE(engine::core::FindObjectByName(plate), nullptr) << plate;
  }
  Runtime::SetHeadless(false);
}

// The generator names the cases Window and Headless in place of the default indices 0 and 1.
INSTANTIATE_TEST_SUITE_P(Builds, CombatRangeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Headless" : "Window"; });

}  // namespace
}  // namespace brasswold::scenes::testing

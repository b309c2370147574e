// The wall impacts scene stages what it shows: from the match camera, the wall stands between
// the camera and every effect of the group behind it and hides none of the group in front, and
// the effects keep playing.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/scenes/dev/wall_impacts.h"

namespace brasswold::scenes::dev {
namespace {

namespace math = engine::math;
using engine::Vector3;
using engine::core::GameObject;

TEST(WallImpacts, TheWallHidesTheEffectsBehindItAndOnlyThose) {
  engine::core::Runtime::Reset();
  RegisterWallImpacts();
  engine::render::RenderSystem::StartNull();
  engine::core::LogCapture logs;
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(kWallImpactsScene));
  engine::core::FrameDriver::StepFrames(120, 1.0 / 60.0);
  EXPECT_EQ(logs.Count(engine::core::LogLevel::Error), 0u);

  const auto* camera = engine::render::Camera::main();
  ASSERT_NE(camera, nullptr);
  GameObject* wall = engine::core::FindObjectByName(kWallImpactsWall);
  ASSERT_NE(wall, nullptr);
  const Vector3 eye = camera->transform().position();
  for (const bool behind : {false, true}) {
    for (int i = 0; i < kWallImpactPoints; ++i) {
      SCOPED_TRACE(testing::Message() << (behind ? "behind " : "in front ") << i);
      const Vector3 point = WallImpactPoint(i, behind);
      engine::physics::RaycastHit hit;
      const bool blocked = engine::physics::Physics::Raycast(eye, math::Normalized(point - eye),
                                                             hit, math::Distance(eye, point)) &&
                           hit.collider->gameObject() == wall;
      EXPECT_EQ(blocked, behind);
    }
  }

  const auto drivers = engine::core::FindObjectsByType<WallImpactsDriver>();
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_GE(drivers[0]->rounds(), 4);  // 2 s at a round every 0.4 s
  // The scene goes before the process ends: left to the exit, objects whose destructors destroy
  // others (the effect pools) tear down the runtime's object table while it is being cleared.
  engine::core::Runtime::Reset();
}

}  // namespace
}  // namespace brasswold::scenes::dev

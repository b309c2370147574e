// The follow camera: its place above and behind the target, the smoothing, the pause, and the
// clamps of authored values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "game/camera/top_down_camera_follow.h"

namespace brasswold::camera::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;
using engine::core::Time;
namespace math = engine::math;

// One step of a 60 Hz clock, so the 30 and 90 frame runs below last 0.5 s and 1.5 s.
constexpr double kFrame = 1.0 / 60.0;

// Each test builds its own camera and target between two runtime resets. The target is kept in a
// member so that a test can move, detach or destroy it after the camera exists.
class FollowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    // The pause test sets the scale to 0. Putting it back here keeps a test that ends while paused
    // from handing a stopped clock to the next one, without relying on the reset for it.
    Time::SetTimeScale(1.0f);
    Runtime::Reset();
  }

  // A camera authored with these values (before it wakes) and a target at `at`.
  TopDownCameraFollow* Camera(float height, float angle, float smoothing, Vector3 at,
                              Vector2 offset = Vector2(0)) {
    // The scope lasts until this function returns, which holds back waking until the fields below
    // are set. The clamp test depends on this: it reads clamped values straight after the call,
    // before any frame runs.
    engine::core::ConstructionScope scope;
    target = GameObject::Create("Player");
    target->transform().SetPosition(at);
    auto* g = GameObject::Create("Camera");
    // Far from every position the tests expect, so a camera that never moved cannot pass for one
    // that followed. The test without a target compares against this exact point.
    g->transform().SetPosition(Vector3(50, 50, 50));
    auto* follow = g->AddComponent<TopDownCameraFollow>();
    follow->target = target;
    follow->height = height;
    follow->angle = angle;
    follow->smoothing = smoothing;
    follow->planarOffset = offset;
    return follow;
  }

  GameObject* target = nullptr;
};

TEST_F(FollowCameraTest, TheDefaultCameraStandsThirteenMetresUpAndAboutNinePointOneBack) {
  TopDownCameraFollow* follow = Camera(13, 55, 0.12f, Vector3(2, 0, 4), Vector2(1, -1));
  FrameDriver::Step(kFrame);  // the first frame snaps
  const Vector3 p = follow->transform().position();
  EXPECT_NEAR(p.x, 3.0f, 1e-4f);
  EXPECT_NEAR(p.y, 13.0f, 1e-4f);
  // The offset's second component shifts along world Z: 4 - 1 = 3, then 13 / tan 55°, about 9.10,
  // further back gives roughly -6.10.
  EXPECT_NEAR(p.z, 4.0f - 1.0f - 13.0f / std::tan(55.0f * math::kDeg2Rad), 1e-4f);
  EXPECT_NEAR(4.0f - 1.0f - p.z, 9.1f, 0.01f);
  // Looking down at 55 degrees along world Z, no yaw or roll.
  const Vector3 forward = follow->transform().forward();
  EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
  EXPECT_NEAR(math::Angle(forward, Vector3(0, 0, 1)), 55.0f, 1e-3f);
  // The angle above is unsigned and would also be 55 for a camera looking up; the sign of y
  // settles it.
  EXPECT_LT(forward.y, 0.0f);
}

TEST_F(FollowCameraTest, WithoutSmoothingTheCameraIsExactlyWhereItWantsToBeEveryFrame) {
  TopDownCameraFollow* follow = Camera(10, 45, 0.0f, Vector3(0));
  for (int i = 0; i < 5; ++i) {
    target->transform().SetPosition(Vector3(float(i), 0, float(2 * i)));
    FrameDriver::Step(kFrame);
    // The desired position follows the target's current place, so a camera one frame late would
    // show a gap of about 2.24, the length of one (1, 0, 2) step.
    EXPECT_NEAR(math::Distance(follow->transform().position(), follow->DesiredPosition()), 0.0f,
                1e-4f);
  }
}

TEST_F(FollowCameraTest, SmoothingCatchesUpAndAPauseFreezesIt) {
  TopDownCameraFollow* follow = Camera(13, 55, 0.12f, Vector3(0));
  FrameDriver::Step(kFrame);
  target->transform().SetPosition(Vector3(10, 0, 0));
  FrameDriver::Step(kFrame);
  // The first frame snapped to the origin's view, so the 10 unit jump opens a gap of 10. One
  // smoothed frame must close some of it, but less than half.
  const float firstGap = math::Distance(follow->transform().position(), follow->DesiredPosition());
  EXPECT_GT(firstGap, 5.0f);
  EXPECT_LT(firstGap, 10.0f);

  Time::SetTimeScale(0.0f);
  const Vector3 frozen = follow->transform().position();
  FrameDriver::StepFrames(30, kFrame);
  // Exact equality, with most of the gap still open: even a tiny creep during the pause would
  // show.
  EXPECT_EQ(follow->transform().position(), frozen);

  Time::SetTimeScale(1.0f);
  // 1.5 s is more than twelve times the 0.12 smoothing value, enough to settle within a
  // millimetre-sized tolerance.
  FrameDriver::StepFrames(90, kFrame);
  EXPECT_NEAR(math::Distance(follow->transform().position(), follow->DesiredPosition()), 0.0f,
              1e-3f);
}

TEST_F(FollowCameraTest, WithoutATargetTheCameraStaysWhereTheSceneLeftIt) {
  TopDownCameraFollow* follow = Camera(13, 55, 0.0f, Vector3(0));
  // Cleared before the first frame, so no snap has happened yet. With smoothing at 0, any
  // following would show at once.
  follow->target = nullptr;
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_EQ(follow->transform().position(), Vector3(50, 50, 50));
  follow->target = target;
  // A destroyed target must count as no target, although the field was assigned just before.
  GameObject::Destroy(target);
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_EQ(follow->transform().position(), Vector3(50, 50, 50));
}

TEST_F(FollowCameraTest, AuthoredPitchAndHeightAreClampedWhenTheCameraLoads) {
  struct Case {
    float height, angle, expectedHeight, expectedAngle;
  };
  // Pitch is held to 20 to 85 degrees and height to at least 0.1. The last case breaks both lower
  // limits together.
  for (const Case& c : {Case{13, 0, 13, 20}, Case{13, 90, 13, 85}, Case{0, 55, 0.1f, 55},
                        Case{-4, -10, 0.1f, 20}}) {
    // SetUp runs once per test, not per case, so the previous case's camera and target are cleared
    // here.
    Runtime::Reset();
    TopDownCameraFollow* follow = Camera(c.height, c.angle, 0.0f, Vector3(0));
    EXPECT_FLOAT_EQ(follow->height, c.expectedHeight);
    EXPECT_FLOAT_EQ(follow->angle, c.expectedAngle);
    FrameDriver::Step(kFrame);
    const Vector3 p = follow->transform().position();
    // The distance back is height / tan(angle), which has no finite value at the authored angle of
    // 0.
    EXPECT_TRUE(std::isfinite(p.z)) << c.angle;
    EXPECT_NEAR(p.y, c.expectedHeight, 1e-4f);
  }
}

TEST_F(FollowCameraTest, ConfigureClampsAndStoresTheRest) {
  TopDownCameraFollow* follow = Camera(13, 55, 0.12f, Vector3(0));
  // After the offset come height, angle and smoothing: 0.01 rises to 0.1, 100 drops to 85 and -1
  // becomes 0.
  follow->Configure(target, Vector2(2, 3), 0.01f, 100.0f, -1.0f);
  EXPECT_FLOAT_EQ(follow->height, 0.1f);
  EXPECT_FLOAT_EQ(follow->angle, 85.0f);
  EXPECT_FLOAT_EQ(follow->smoothing, 0.0f);
  EXPECT_EQ(follow->planarOffset, Vector2(2, 3));
  // No frame is stepped in this test, so the snap itself must place the camera at x = 0 + 2 and
  // leave no velocity for later smoothing to carry on.
  follow->SnapToTarget();
  EXPECT_EQ(follow->FollowVelocity(), Vector3(0));
  EXPECT_NEAR(follow->transform().position().x, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace brasswold::camera::testing

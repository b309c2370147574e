/*
 * Checks the scalar helpers by worked values: comparison, clamping, interpolation, wrapping,
 * angles and damped motion. The functions return their result, and SmoothDamp also reads and
 * updates a velocity that the caller keeps between calls. Most damping tests therefore run frame
 * by frame with one velocity variable, and look at limits and edge cases as well as the final
 * value.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::math {
namespace {

TEST(ApproximatelyTest, RelativeToleranceWithAbsoluteFloor) {
  struct Case {
    float a, b;
    bool expected;
  };
  // The relative tolerance is about a millionth: at 1 a gap of 1e-5 fails, while at 1e6 a gap of
  // 0.5 passes and 2 fails. Near zero the fixed floor takes over, so 2e-6 fails there.
  const Case cases[] = {
      {1.0f, 1.0f, true},         {1.0f, 1.0000001f, true},  // one ulp
      {1.0f, 1.00001f, false},    {-1.0f, -1.0000001f, true},
      {1e6f, 1e6f + 0.5f, true},                        // tolerance scales with magnitude: 1
      {1e6f, 1e6f + 2.0f, false}, {0.0f, 5e-7f, true},  // below the 8-epsilon floor (~9.5e-7)
      {0.0f, 2e-6f, false},       {0.0f, -0.0f, true},
      {1.0f, -1.0f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(Approximately(c.b, c.a), c.expected) << "symmetry " << c.a << " vs " << c.b;
  }
}

TEST(ScalarTest, ClampAndLerp) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // reversed range: the lower bound is tested first
  EXPECT_EQ(Clamp(7, 0, 5), 5);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  // Lerp limits t to the range 0 to 1 and stops at an end; LerpUnclamped goes on, 2 + 2 * 2 = 6.
  EXPECT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  // A falling range works as well: (2.5 - 10) / (0 - 10) = 0.75.
  EXPECT_EQ(InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // empty range, no division by zero
  // Zero of either sign counts as positive, so Sign never gives 0 here.
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(-2.0f), -1.0f);
}

TEST(ScalarTest, RepeatAndPingPong) {
  EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
  // Negative input wraps upwards into the range, where fmod would give -10.
  EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
  EXPECT_FLOAT_EQ(Repeat(720.0f, 360.0f), 0.0f);
  EXPECT_FLOAT_EQ(Repeat(-0.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(PingPong(0.5f, 2.0f), 0.5f);
  // The value rises to 2 and falls back, so the period is 4: 3 gives 4 - 3 = 1, and -1 is the same
  // point as 3.
  EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(PingPong(4.5f, 2.0f), 0.5f);
  EXPECT_FLOAT_EQ(PingPong(-1.0f, 2.0f), 1.0f);
}

TEST(AngleTest, DeltaAngleTakesTheShortWayRound) {
  struct Case {
    float current, target, expected;
  };
  // Results lie above -180 and up to 180. A half turn is +180 whichever way it is given, and 181
  // becomes 181 - 360 = -179.
  const Case cases[] = {
      {10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {0, -180, 180},
      {0, 181, -179}, {0, 540, 180}, {-720, 30, 30}, {90, 90, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.expected) << c.current << " -> " << c.target;
}

TEST(AngleTest, LerpAndMoveAcrossTheWrap) {
  // The result is not wrapped: the short way is +20, so half of it gives 350 + 10 = 360, not 0.
  EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
  EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 3.0f), -10.0f);  // t clamped
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // The gap of 20 is within the step of 30, so the target is returned as given, 10 and not 370.
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // arrives at target itself
  EXPECT_FLOAT_EQ(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
}

TEST(ScalarTest, MoveTowardsNeverPassesTheTarget) {
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(MoveTowards(5.0f, 5.0f, 0.0f), 5.0f);
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, -1.0f), -1.0f);  // negative step moves away
}

TEST(SmoothDampTest, FirstStepFollowsThePolynomialSpring) {
  // omega = 2/0.3, x = omega/60; values from the closed form evaluated in double precision.
  float velocity = 0.0f;
  // With x = 0.1111 the decay factor is about 0.895: the value is 10 - 11.111 * 0.895 = 0.0559 and
  // the velocity 7.407 * 0.895 = 6.629.
  float out = SmoothDamp(0.0f, 10.0f, velocity, 0.3f, kInfinity, 1.0f / 60.0f);
  EXPECT_NEAR(out, 0.0559201f, 1e-5f);
  EXPECT_NEAR(velocity, 6.6293866f, 1e-4f);
}

TEST(SmoothDampTest, ApproachesMonotonicallyWithoutOvershoot) {
  float value = 0.0f;
  float velocity = 0.0f;
  float previous = value;
  // Ten seconds of frames. The velocity must be carried from call to call, or each step would
  // start from rest.
  for (int i = 0; i < 600; ++i) {
    value = SmoothDamp(value, 10.0f, velocity, 0.3f, kInfinity, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f) << "step " << i;
    ASSERT_GE(value, previous) << "step " << i;
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST(SmoothDampTest, LargeStepLandsOnTargetAndStops) {
  // A fast approach would carry the value to about 8.2; it stops on the target instead.
  float velocity = 100.0f;
  float out = SmoothDamp(0.0f, 1.0f, velocity, 1.0f, kInfinity, 0.1f);
  EXPECT_EQ(out, 1.0f);
  EXPECT_EQ(velocity, 0.0f);
  // The same in the other direction, since the overshoot test depends on the side from which the
  // target is approached.
  velocity = -100.0f;
  out = SmoothDamp(0.0f, -1.0f, velocity, 1.0f, kInfinity, 0.1f);
  EXPECT_EQ(out, -1.0f);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDampTest, ZeroStepKeepsStateFinite) {
  // A paused frame (deltaTime 0) at the target must not poison the velocity with NaN.
  float velocity = 0.0f;
  float out = SmoothDamp(5.0f, 5.0f, velocity, 0.2f, kInfinity, 0.0f);
  EXPECT_EQ(out, 5.0f);
  EXPECT_EQ(velocity, 0.0f);
  // Moving and away from the target, a zero step must leave both value and velocity as they were.
  velocity = 3.0f;
  out = SmoothDamp(0.0f, 5.0f, velocity, 0.2f, kInfinity, 0.0f);
  EXPECT_EQ(out, 0.0f);
  EXPECT_EQ(velocity, 3.0f);
}

TEST(SmoothDampTest, MaxSpeedLimitsVelocity) {
  float value = 0.0f;
  float velocity = 0.0f;
  // 500 steps of 0.02 s are 10 s, at most 50 units at speed 5, so the target of 1000 stays far
  // away and the limit applies throughout.
  for (int i = 0; i < 500; ++i) {
    value = SmoothDamp(value, 1000.0f, velocity, 1.0f, 5.0f, 0.02f);
    ASSERT_LE(velocity, 5.0f + 1e-3f) << "step " << i;
  }
  EXPECT_NEAR(value, 5.0f * 500 * 0.02f, 5.0f);  // ~5 units a second after the spin-up
}

TEST(SmoothDampTest, TinySmoothTimeIsClampedNotDividedByZero) {
  float velocity = 0.0f;
  // A smooth time of 0 would make omega = 2 / 0 infinite; with the clamp, one step all but reaches
  // the target.
  float out = SmoothDamp(0.0f, 1.0f, velocity, 0.0f, kInfinity, 0.02f);
  EXPECT_TRUE(std::isfinite(out));
  EXPECT_TRUE(std::isfinite(velocity));
  EXPECT_NEAR(out, 1.0f, 1e-4f);
  EXPECT_LE(out, 1.0f);
}

TEST(SmoothDampTest, AngleGoesTheShortWay) {
  float velocity = 0.0f;
  float angle = 350.0f;
  // Two seconds are twenty smooth times, ample to settle. The angle is not wrapped, so it ends
  // near 370, which is the same direction as 10.
  for (int i = 0; i < 120; ++i)
    angle = SmoothDampAngle(angle, 10.0f, velocity, 0.1f, kInfinity, 1.0f / 60.0f);
  EXPECT_NEAR(angle, 370.0f, 1e-2f);  // through 360, not back down through 180
}

}  // namespace
}  // namespace engine::math

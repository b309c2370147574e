/*
 * Checks vector and quaternion helpers against values that can be worked out by hand, with most
 * weight on degenerate input: zero lengths, parallel or opposite directions, steps that reach
 * their target and weights outside 0 to 1. Angles are in degrees. Approximate comparisons go
 * through two small helpers, one by component and one by the angle between rotations, whereas
 * exact equality is used where a function must hand back its input, its target or a fixed value.
 * Rotations built by one function often serve to check another, so a fault in AngleAxis or Angle
 * can fail several tests at once.
 */
#include "engine/math/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"

namespace engine::math {
namespace {

void ExpectVecNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, either sign.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 1e-2f) {
  // Compares by angle, since q and -q turn a vector the same way yet differ in all their nonzero
  // components.
  EXPECT_LT(Angle(actual, expected), degrees)
      << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(VectorTest, NormalizedDropsTinyVectors) {
  ExpectVecNear(Normalized(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0));
  EXPECT_EQ(Normalized(Vector3(1e-6f, 0, 0)), Vector3(0.0f));
  EXPECT_EQ(Normalized(Vector3(1e-5f, 0, 0)), Vector3(0.0f));  // the threshold itself is "zero"
  // Just above the threshold the result has full unit length; nothing fades in between.
  ExpectVecNear(Normalized(Vector3(2e-5f, 0, 0)), Vector3(1, 0, 0));
  EXPECT_EQ(Normalized(Vector2(0, 0)), Vector2(0.0f));
  EXPECT_NEAR(Normalized(Vector2(0, -7)).y, -1.0f, 1e-6f);
}

TEST(VectorTest, ClampMagnitudeShortensOnlyLongVectors) {
  // Length 5 cut to 2.5 halves each component. A vector already within the limit must come back
  // unchanged, hence the exact comparison after this one.
  ExpectVecNear(ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0));
  EXPECT_EQ(ClampMagnitude(Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0));
  EXPECT_EQ(ClampMagnitude(Vector3(0.0f), 1.0f), Vector3(0.0f));
  EXPECT_NEAR(Magnitude(ClampMagnitude(Vector2(6, 8), 5.0f)), 5.0f, 1e-5f);
}

TEST(VectorTest, ProjectionsWithUnnormalisedAndZeroNormals) {
  Vector3 v(1, 2, 3);
  // The normal has length 2, so the dot product 4 must be divided by the squared length 4; leaving
  // that out would give (0, 8, 0).
  ExpectVecNear(Project(v, Vector3(0, 2, 0)), Vector3(0, 2, 0));
  ExpectVecNear(ProjectOnPlane(v, Vector3(0, 2, 0)), Vector3(1, 0, 3));
  EXPECT_EQ(Project(v, Vector3(0.0f)), Vector3(0.0f));
  // With no normal there is no plane to flatten onto, so the whole vector remains; together with
  // the zero projection the two parts still add up to v.
  EXPECT_EQ(ProjectOnPlane(v, Vector3(0.0f)), v);
  // The two parts always add back up.
  Vector3 n(0.3f, -1.2f, 0.7f);
  ExpectVecNear(Project(v, n) + ProjectOnPlane(v, n), v);
}

TEST(VectorTest, AngleIsNeverNaN) {
  EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(kForward, kBack), 180.0f, 1e-4f);
  EXPECT_NEAR(Angle(Vector3(1, 1, 0), Vector3(2, 0, 0)), 45.0f, 1e-4f);
  EXPECT_EQ(Angle(kZero3, kRight), 0.0f);
  // Rounding can push the cosine of parallel vectors just past 1.
  Vector3 v(0.1f, 0.2f, 0.3f);
  float same = Angle(v, v * 3.0f);
  EXPECT_FALSE(std::isnan(same));
  // The tolerance is wide because the arc cosine is steep near 1: a cosine only 6e-8 too low
  // already reads as about 0.02 degrees.
  EXPECT_NEAR(same, 0.0f, 0.05f);
  EXPECT_NEAR(Angle(Vector2(1, 0), Vector2(-1, 1)), 135.0f, 1e-4f);
}

TEST(VectorTest, SignedAngleMatchesPositiveYaw) {
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kForward, kLeft, kUp), -90.0f, 1e-4f);
  // Turning the axis over swaps the sign and leaves the size alone.
  EXPECT_NEAR(SignedAngle(kForward, kRight, kDown), -90.0f, 1e-4f);
  EXPECT_GE(SignedAngle(kForward, kForward, kUp), 0.0f);
  // Rotating by the signed angle about the axis carries from onto to.
  Vector3 from = Normalized(Vector3(0.3f, 0, 1));
  Vector3 to = Normalized(Vector3(-0.8f, 0, -0.2f));
  float yaw = SignedAngle(from, to, kUp);
  ExpectVecNear(Rotate(AngleAxis(yaw, kUp), from), to, 1e-4f);
  // In two dimensions counter-clockwise is positive, from x towards y.
  EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90.0f, 1e-4f);
}

TEST(VectorTest, MoveTowardsStepsAndArrives) {
  ExpectVecNear(MoveTowards(kZero3, Vector3(3, 4, 0), 1.0f), Vector3(0.6f, 0.8f, 0));
  // A step equal to the remaining distance of 5 must land on the target exactly, so a caller can
  // test for arrival with ==.
  EXPECT_EQ(MoveTowards(kZero3, Vector3(3, 4, 0), 5.0f), Vector3(3, 4, 0));
  // Start and target coincide, so the direction has zero length and must not be divided by.
  EXPECT_EQ(MoveTowards(kOne3, kOne3, 0.0f), kOne3);
  // A negative step moves away from the target.
  ExpectVecNear(MoveTowards(kZero3, Vector3(2, 0, 0), -1.0f), Vector3(-1, 0, 0));
  EXPECT_EQ(MoveTowards(Vector2(0, 0), Vector2(0, 1), 2.0f), Vector2(0, 1));
}

TEST(VectorTest, LerpDistanceScale) {
  ExpectVecNear(Lerp(kZero3, Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
  // Lerp limits the weight to 1 and stops at the end point; LerpUnclamped carries on past it.
  ExpectVecNear(Lerp(kZero3, Vector3(2, 4, 6), 1.5f), Vector3(2, 4, 6));
  ExpectVecNear(LerpUnclamped(kZero3, Vector3(2, 4, 6), 1.5f), Vector3(3, 6, 9));
  EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
  EXPECT_EQ(Scale(Vector3(1, 2, 3), Vector3(2, 0, -1)), Vector3(2, 0, -3));
}

TEST(VectorSmoothDampTest, ConvergesWithoutOvershootAndHonoursMaxSpeed) {
  Vector3 target(10, 0, 5);
  Vector3 value(0.0f);
  Vector3 velocity(0.0f);
  for (int i = 0; i < 600; ++i) {
    value = SmoothDamp(value, target, velocity, 0.3f, kInfinity, 1.0f / 60.0f);
    // The path starts at the origin, so target is also the direction of travel, and a positive dot
    // product means the value has gone beyond it.
    ASSERT_LE(glm::dot(value - target, target), 1e-4f) << "passed the target at step " << i;
  }
  ExpectVecNear(value, target, 1e-3f);

  velocity = Vector3(40, 0, 0);
  // A speed of 40 over a whole second would fly far past x = 1. The value must stop on the target
  // and the velocity be cleared, or the next call would carry on moving.
  value = SmoothDamp(kZero3, Vector3(1, 0, 0), velocity, 0.1f, kInfinity, 1.0f);
  EXPECT_EQ(value, Vector3(1, 0, 0));
  EXPECT_EQ(velocity, Vector3(0.0f));

  value = kZero3;
  velocity = kZero3;
  for (int i = 0; i < 300; ++i) {
    // The velocity is passed by reference and carries the motion from one call to the next. With
    // the target 1000 away, the limit of 3 is what holds the speed down.
    value = SmoothDamp(value, Vector3(0, 0, 1000), velocity, 0.5f, 3.0f, 0.02f);
    ASSERT_LE(Magnitude(velocity), 3.0f + 1e-3f) << "step " << i;
  }
}

TEST(QuaternionTest, AngleIgnoresSign) {
  Quaternion q = AngleAxis(90.0f, kUp);
  EXPECT_NEAR(Angle(Identity(), q), 90.0f, 1e-3f);
  EXPECT_EQ(Angle(q, q), 0.0f);
  EXPECT_EQ(Angle(q, -q), 0.0f);
  EXPECT_NEAR(Angle(AngleAxis(-30.0f, kRight), AngleAxis(30.0f, kRight)), 60.0f, 1e-3f);
  EXPECT_NEAR(Dot(q, q), 1.0f, 1e-6f);
}

TEST(QuaternionTest, SlerpTakesTheShorterArc) {
  Quaternion end = AngleAxis(90.0f, kUp);
  ExpectSameRotation(Slerp(Identity(), end, 0.5f), AngleAxis(45.0f, kUp));
  // -end is the same rotation as end but has a negative dot product with the identity; unless one
  // side is negated, the blend would go the long way round.
  ExpectSameRotation(Slerp(Identity(), -end, 0.5f), AngleAxis(45.0f, kUp));
  ExpectSameRotation(Slerp(Identity(), end, 2.0f), end);  // clamped
  ExpectSameRotation(SlerpUnclamped(Identity(), end, 2.0f), AngleAxis(180.0f, kUp));
  ExpectSameRotation(Slerp(end, end, 0.3f), end);  // nearly equal: no division by sin(0)
  Quaternion mid = Slerp(AngleAxis(10.0f, kRight), AngleAxis(170.0f, kForward), 0.37f);
  EXPECT_NEAR(Dot(mid, mid), 1.0f, 1e-5f);
  ExpectSameRotation(Lerp(Identity(), -end, 0.5f), AngleAxis(45.0f, kUp));
  // A plain component blend of unit quaternions is shorter than 1, so Lerp has to normalise its
  // result.
  EXPECT_NEAR(Dot(Lerp(Identity(), end, 0.3f), Lerp(Identity(), end, 0.3f)), 1.0f, 1e-5f);
}

// A pose blended at full or no weight takes a shortcut past the trigonometry; what it gives
// must match the general sum bit for bit (a picture drawn from the blend depends on it),
// including pairs on opposite hemispheres and ends not quite normalised.
TEST(QuaternionTest, SlerpAtItsEndsMatchesTheGeneralSumExactly) {
  // The reference has no guard for a zero angle, so pairs added to the table must not be equal or
  // nearly so: s would be 0 and the weights would divide by it.
  auto general = [](Quaternion a, Quaternion b, float t) {
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
      b = -b;
      cosine = -cosine;
    }
    float theta = std::acos(cosine);
    float s = std::sin(theta);
    return Normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
  };
  // The third pair has the dot product -0.26 and squared lengths 0.95 and 0.90, so it covers the
  // negated branch and the final normalising together.
  const Quaternion pairs[][2] = {
      {AngleAxis(10.0f, kRight), AngleAxis(170.0f, kForward)},
      {AngleAxis(-35.0f, kUp), -AngleAxis(80.0f, Vector3(1, 2, 3))},
      {Quaternion(0.9f, 0.1f, -0.3f, 0.2f), Quaternion(-0.2f, 0.7f, 0.1f, -0.6f)},
      {Identity(), AngleAxis(90.0f, kUp)},
      // An infinite part makes the dot product NaN: every part of the answer stays NaN.
      {Quaternion(std::numeric_limits<float>::infinity(), 0, 0, 0), Quaternion(0, 1, 0, 0)},
      {Quaternion(0, 1, 0, 0), Quaternion(std::numeric_limits<float>::infinity(), 0, 0, 0)},
  };
  for (const auto& pair : pairs) {
    // The weights -2 and 5 must clamp to 0 and 1 and so reach the same ends.
    for (float t : {0.0f, 1.0f, -2.0f, 5.0f}) {
      SCOPED_TRACE(t);
      const Quaternion got = Slerp(pair[0], pair[1], t);
      const Quaternion want = general(pair[0], pair[1], Clamp01(t));
      for (int i = 0; i < 4; ++i) {
        // NaN compares unequal even to itself, so these components need their own check.
        if (std::isnan(want[i])) {
          EXPECT_TRUE(std::isnan(got[i])) << "component " << i << ": " << got[i];
        } else {
          EXPECT_EQ(got[i], want[i]) << "component " << i;
        }
      }
    }
  }
}

TEST(QuaternionTest, RotateTowardsLimitsTheStep) {
  Quaternion to = AngleAxis(90.0f, kUp);
  Quaternion step = RotateTowards(Identity(), to, 30.0f);
  EXPECT_NEAR(Angle(Identity(), step), 30.0f, 1e-2f);
  EXPECT_NEAR(Angle(step, to), 60.0f, 1e-2f);
  // A limit beyond the remaining 90 degrees returns the target itself, not a rotation computed
  // close to it.
  EXPECT_EQ(RotateTowards(Identity(), to, 100.0f), to);
  EXPECT_EQ(RotateTowards(to, to, 5.0f), to);
}

TEST(QuaternionTest, InverseAndNormalize) {
  Quaternion q = Euler(20, 70, -30);
  ExpectSameRotation(q * Inverse(q), Identity());
  ExpectVecNear(Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-4f);
  Quaternion doubled(2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z);
  Quaternion n = Normalize(doubled);
  EXPECT_NEAR(n.w, q.w, 1e-6f);
  EXPECT_NEAR(n.y, q.y, 1e-6f);
  // A zero quaternion has no direction to keep, so the identity stands in for it.
  EXPECT_EQ(Normalize(Quaternion(0, 0, 0, 0)), Identity());
}

TEST(QuaternionTest, FromToRotationCarriesFromOntoTo) {
  struct Case {
    Vector3 from, to;
  };
  // For opposite vectors the cross product is zero and gives no axis, so a perpendicular one has
  // to be chosen. The rows along different axes make sure the choice is not itself parallel to the
  // input.
  const Case cases[] = {
      {kForward, kRight},
      {kUp, Vector3(1, 1, 0)},
      {Vector3(3, 0, 0), Vector3(0, 0, -0.5f)},  // lengths do not matter
      {kForward, kBack},                         // opposite
      {kUp, kDown},
      {kRight, kLeft},  // opposite along the first fallback axis
      {Vector3(0.2f, -0.9f, 0.4f), Vector3(-0.2f, 0.9f, -0.4f)},
  };
  for (const auto& c : cases) {
    Quaternion q = FromToRotation(c.from, c.to);
    ExpectVecNear(q * Normalized(c.from), Normalized(c.to), 1e-4f);
    EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f);
  }
  // A zero vector has no direction, so no turn is made.
  EXPECT_EQ(FromToRotation(kZero3, kRight), Identity());
  EXPECT_EQ(FromToRotation(kRight, kRight * 2.0f), Identity());
  // The shortest rotation: forward to right is a quarter yaw.
  ExpectSameRotation(FromToRotation(kForward, kRight), AngleAxis(90.0f, kUp));
}

}  // namespace
}  // namespace engine::math

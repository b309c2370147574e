/*
 * Vector and quaternion geometry: stepping, projection, angles, blending and a spring. Inputs too
 * short to divide by take an early return with a neutral result, such as a zero vector, a zero
 * angle or the identity. The quaternion functions treat q and -q as the same rotation, so blends
 * flip one input when the dot product is negative, then normalise. RotateTowards combines Angle
 * and SlerpUnclamped, and FromToRotation starts from Normalized.
 */
#include "engine/math/vector_math.h"

#include <algorithm>
#include <cfloat>

#include "engine/math/mathf.h"

namespace engine::math {

namespace {
// Below this product of magnitudes the angle between two vectors is meaningless.
constexpr float kAngleEpsilon = 1e-15f;
// Rotations whose |dot| exceeds 1 - this are treated as equal.
constexpr float kQuaternionEqualEpsilon = 1e-6f;

// MoveTowards for any vector: a step of at most maxDistanceDelta along the line to the target.
template <typename V>
V StepTowards(V current, V target, float maxDistanceDelta) {
  V diff = target - current;
  float sqr = SqrMagnitude(diff);
  // The zero test prevents 0/0 below. The sign test is needed because squaring hides a negative
  // step: -5 at distance 3 would pass as 9 <= 25 and snap to the target instead of moving away.
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + diff / std::sqrt(sqr) * maxDistanceDelta;
}
}  // namespace

Vector3 Normalized(Vector3 v) {
  float m = Magnitude(v);
  // Written as a greater-than test so that a NaN length also gives the zero vector.
  return m > kNormalizeEpsilon ? v / m : Vector3(0.0f);
}

Vector2 Normalized(Vector2 v) {
  float m = Magnitude(v);
  return m > kNormalizeEpsilon ? v / m : Vector2(0.0f);
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
  float sqr = SqrMagnitude(v);
  // Comparing squares leaves the root for vectors that are too long: (6, 8, 0) with limit 5
  // becomes (3, 4, 0).
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vector2 ClampMagnitude(Vector2 v, float maxLength) {
  float sqr = SqrMagnitude(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * t;
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
Vector2 Lerp(Vector2 a, Vector2 b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  return StepTowards(current, target, maxDistanceDelta);
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return StepTowards(current, target, maxDistanceDelta);
}

Vector3 Project(Vector3 v, Vector3 onNormal) {
  float sqr = SqrMagnitude(onNormal);
  if (sqr < FLT_EPSILON) return Vector3(0.0f);
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) gives a factor of 6 / 4 and the result (3, 0, 0).
  return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  float sqr = SqrMagnitude(planeNormal);
  // Project returns zero for such a normal, so the two parts still add up to v.
  if (sqr < FLT_EPSILON) return v;
  return v - planeNormal * (glm::dot(v, planeNormal) / sqr);
}

float Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < kAngleEpsilon) return 0.0f;
  // Rounding can push the quotient slightly past 1, where acos would return NaN.
  float cosine = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRad2Deg;
}

float Angle(Vector2 from, Vector2 to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < kAngleEpsilon) return 0.0f;
  float cosine = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // From +Z to +X about +Y gives +90. Sign(0) is +1, so exactly opposite vectors give +180.
  return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

float SignedAngle(Vector2 from, Vector2 to) {
  return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float sqr = SqrMagnitude(change);
  // Limits the length rather than each component, so the direction to the target is kept. The
  // landing test uses originalTarget because target is moved nearer on the next line.
  if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
  target = current - change;
  Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;
  // Passed the target: land on it and stop.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = Vector3(0.0f);
  }
  return output;
}

Quaternion Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  if (m < FLT_EPSILON) return Identity();
  return Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
}

float Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q compare as equal, and the minimum keeps acos in its domain.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // The cut-off corresponds to about 0.16 degrees, so RotateTowards snaps to its target within
  // that angle.
  if (d > 1.0f - kQuaternionEqualEpsilon) return 0.0f;
  // The dot product is the cosine of half the angle: 90 degrees apart gives 0.7071, hence the
  // doubling.
  return std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosine = Dot(a, b);
  // A negative dot product means the blend would take the long way round; negating b keeps its
  // rotation and shortens the path.
  if (cosine < 0.0f) {
    b = -b;
    cosine = -cosine;
  }
  Quaternion r;
  if (cosine > 1.0f - kQuaternionEqualEpsilon) {
    // Nearly the same rotation: sin(theta) is too small to divide by.
    r = a + (b - a) * t;
  } else if ((t == 1.0f || t == 0.0f) && !std::isnan(cosine)) {
    // The weights below are then exactly 0 and 1 (sin(0) / s and s / s): the same sum without
    // the trigonometry. Blending onto a layer of full weight asks this for every posed part.
    // (A NaN dot product, from an infinite part, makes every weight NaN there.)
    const float toB = t;
    r = a * (1.0f - toB) + b * toB;
  } else {
    float theta = std::acos(cosine);
    float s = std::sin(theta);
    r = a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s);
  }
  return Normalize(r);
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Lerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0.0f) b = -b;
  // A straight blend pulled back to unit length: no trigonometry, but the turning speed is not
  // constant over t as it is in Slerp.
  return Normalize(a * (1.0f - t) + b * t);
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // The zero test also guards the division below. A negative maxDegrees gives a negative t, which
  // turns away from the target.
  if (angle == 0.0f || maxDegrees >= angle) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = Normalized(from);
  Vector3 t = Normalized(to);
  if (SqrMagnitude(f) == 0.0f || SqrMagnitude(t) == 0.0f) return Identity();
  float d = Clamp(glm::dot(f, t), -1.0f, 1.0f);
  if (d > 1.0f - 1e-6f) return Identity();
  // Here 1 + d and the cross product both approach zero, leaving the general formula nothing to
  // normalise.
  if (d < -1.0f + 1e-6f) {
    // Opposite: any axis perpendicular to from will do.
    Vector3 axis = glm::cross(kRight, f);
    // When from lies along X, its cross product with kRight vanishes, so kUp is used. AngleAxis
    // scales the axis to unit length.
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(kUp, f);
    return AngleAxis(180.0f, axis);
  }
  Vector3 axis = glm::cross(f, t);
  // Normalising (1 + cos, axis * sin) yields the half-angle quaternion without trigonometry: at 90
  // degrees, w = 1 and a unit axis become 0.7071 each.
  return Normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}

}  // namespace engine::math

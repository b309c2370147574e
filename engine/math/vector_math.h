#pragma once
// Vector and quaternion helpers on top of glm, in the world convention of types.h. Angles are
// degrees. Degenerate inputs (zero vectors, opposite directions) give defined results, never NaN.

#include "engine/math/types.h"

namespace engine::math {

// Vectors shorter than this normalise to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline float SqrMagnitude(Vector3 v) {
  return glm::dot(v, v);
}
inline float SqrMagnitude(Vector2 v) {
  return glm::dot(v, v);
}
inline float Magnitude(Vector3 v) {
  return std::sqrt(SqrMagnitude(v));
}
inline float Magnitude(Vector2 v) {
  return std::sqrt(SqrMagnitude(v));
}
inline float Distance(Vector3 a, Vector3 b) {
  return Magnitude(a - b);
}
inline float Distance(Vector2 a, Vector2 b) {
  return Magnitude(a - b);
}
inline Vector3 Scale(Vector3 a, Vector3 b) {
  return a * b;
}
inline Vector2 Scale(Vector2 a, Vector2 b) {
  return a * b;
}

// The unit vector along v, or the zero vector when |v| <= 1e-5.
Vector3 Normalized(Vector3 v);
Vector2 Normalized(Vector2 v);

// v shortened to maxLength when it is longer.
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector2 ClampMagnitude(Vector2 v, float maxLength);

Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to 0..1
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector2 Lerp(Vector2 a, Vector2 b, float t);

// Steps current toward target by at most maxDistanceDelta without passing it.
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);

// Component of v along onNormal (zero when onNormal is ~zero), and v with that component removed
// from a plane's normal (v itself when the normal is ~zero). Neither normal needs unit length.
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);

// Unsigned angle in degrees, 0..180; 0 when either vector is ~zero.
float Angle(Vector3 from, Vector3 to);
float Angle(Vector2 from, Vector2 to);
// Angle with the sign of the rotation about axis (positive when from x to points along axis, so
// forward to right about up is +90). Parallel vectors give a non-negative result.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
// Positive counter-clockwise (+X toward +Y).
float SignedAngle(Vector2 from, Vector2 to);

// Critically damped smoothing of a point; see the scalar SmoothDamp in mathf.h. maxSpeed limits
// the length of the distance the spring acts on.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);

// ---- Quaternions ----

inline float Dot(Quaternion a, Quaternion b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Unit quaternion, or the identity when q is ~zero.
Quaternion Normalize(Quaternion q);
inline Quaternion Inverse(Quaternion q) {
  return glm::inverse(q);
}

// Angle in degrees between two rotations, 0..180; 0 for (nearly) equal rotations.
float Angle(Quaternion a, Quaternion b);

// Spherical interpolation along the shorter arc; the result is normalised. Slerp clamps t to
// 0..1, SlerpUnclamped extrapolates.
Quaternion Slerp(Quaternion a, Quaternion b, float t);
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to 0..1.
Quaternion Lerp(Quaternion a, Quaternion b, float t);

// Turns from toward to by at most maxDegrees (reaching to exactly when close enough).
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

// The shortest rotation turning direction from onto direction to. Zero vectors give the identity;
// opposite vectors give a half turn about some axis perpendicular to from.
Quaternion FromToRotation(Vector3 from, Vector3 to);

}  // namespace engine::math

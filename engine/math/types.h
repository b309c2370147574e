#pragma once
// The engine's vector types and its world convention: Y up, Z forward, X right. A positive
// yaw turns +Z toward +X, Euler angles (degrees) apply Z, then X, then Y, and cameras look
// along their +Z. Quaternion and matrix algebra is plain glm; only the helpers that depend on
// handedness (look rotation, Euler order) live here.

#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159274f;  // the single-precision pi the tuning numbers assume
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kDown{0, -1, 0};
inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kBack{0, 0, -1};
inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kLeft{-1, 0, 0};
inline constexpr Vector3 kZero3{0, 0, 0};
inline constexpr Vector3 kOne3{1, 1, 1};

inline Quaternion Identity() {
  return Quaternion(1, 0, 0, 0);
}

inline Quaternion AngleAxis(float degrees, Vector3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

// Euler angles in degrees, applied Z first, then X, then Y.
inline Quaternion Euler(Vector3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}
inline Quaternion Euler(float x, float y, float z) {
  return Euler(Vector3(x, y, z));
}

// The inverse of Euler(): angles in [0, 360).
Vector3 EulerAngles(Quaternion q);

// Rotation whose +Z points along forward and whose +Y lies as close to up as possible.
// A zero forward gives the identity; forward parallel to up keeps a valid rotation.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);

inline Vector3 Rotate(Quaternion q, Vector3 v) {
  return q * v;
}

inline Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vector4(t, 1.0f);
  return m;
}

inline Vector3 TransformPoint(const Matrix4x4& m, Vector3 p) {
  return Vector3(m * Vector4(p, 1.0f));
}
inline Vector3 TransformVector(const Matrix4x4& m, Vector3 v) {
  return Vector3(m * Vector4(v, 0.0f));
}

}  // namespace math
}  // namespace engine

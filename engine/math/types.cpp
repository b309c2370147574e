#include "engine/math/types.h"

#include <cmath>

namespace engine::math {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vector3 EulerAngles(Quaternion q) {
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vector3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  float flen = glm::length(forward);
  if (flen < 1e-9f) return Identity();
  Vector3 f = forward / flen;
  Vector3 r = glm::cross(up, f);
  float rlen = glm::length(r);
  if (rlen < 1e-6f) {
    // Forward is parallel to up: pick any right that is perpendicular.
    Vector3 alt = std::fabs(f.z) < 0.9f ? kForward : kRight;
    r = glm::cross(alt, f);
    rlen = glm::length(r);
  }
  r /= rlen;
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine::math

/*
 * Computes a camera pose from the target's position, the height and the pitch, then applies it
 * either at once (SnapToTarget) or smoothed at the end of each frame. Both paths share
 * DesiredPosition and Rotation, and do nothing without a target.
 */
#include "game/camera/top_down_camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"

namespace brasswold::camera {

using engine::Vector3;
namespace math = engine::math;

void TopDownCameraFollow::ClampAuthored() {
  height = std::max(kMinHeight, height);
  angle = math::Clamp(angle, kMinAngle, kMaxAngle);
}

void TopDownCameraFollow::Awake() {
  ClampAuthored();
}

void TopDownCameraFollow::Start() {
  SnapToTarget();
}

// Does not move the camera or clear its velocity: the next frames glide to the new pose unless
// SnapToTarget follows.
void TopDownCameraFollow::Configure(engine::core::GameObject* followTarget, engine::Vector2 offset,
                                    float followHeight, float pitchAngle, float smoothTime) {
  target = followTarget;
  planarOffset = offset;
  height = followHeight;
  angle = pitchAngle;
  ClampAuthored();
  smoothing = std::max(0.0f, smoothTime);
}

Vector3 TopDownCameraFollow::DesiredPosition() const {
  const engine::core::GameObject* t = target.get();
  if (!t) return transform().position();
  const Vector3 p = t->transform().position();
  // Distance back along Z that puts the offset target point in the centre of view: height 13 at 55
  // degrees gives about 9.1. The clamped angle keeps the tangent well above zero.
  const float back = height / std::tan(angle * math::kDeg2Rad);
  return Vector3(p.x + planarOffset.x, p.y + height, p.z + planarOffset.y - back);
}

engine::Quaternion TopDownCameraFollow::Rotation() const {
  return math::AngleAxis(angle, math::kRight);
}

void TopDownCameraFollow::SnapToTarget() {
  if (!target) return;
  transform().SetPositionAndRotation(DesiredPosition(), Rotation());
  // Otherwise the speed from before the jump would carry into the next smoothed frame.
  followVelocity_ = Vector3(0, 0, 0);
}

void TopDownCameraFollow::EndOfFrame() {
  if (!target) return;
  const Vector3 desired = DesiredPosition();
  Vector3 position = desired;
  if (smoothing > 0) {
    // Updates followVelocity_ as well, which must persist between frames. Only position is
    // smoothed; rotation applies at once.
    position = math::SmoothDamp(transform().position(), desired, followVelocity_, smoothing,
                                math::kInfinity, engine::core::Time::deltaTime());
  }
  transform().SetPositionAndRotation(position, Rotation());
}

void TopDownCameraFollow::RemapReferences(const engine::core::RefRemap& map) {
  // The one object reference this component holds; a new one must be remapped here too.
  target.Remap(map);
}

}  // namespace brasswold::camera

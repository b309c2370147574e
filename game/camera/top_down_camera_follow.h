#pragma once
// Keeps the match camera above and behind its target (the player's combatant) at a fixed pitch,
// catching up with a critically damped smoothing at the end of every frame, after everything
// that moves the target. The aim casts the player's screen aim through this camera.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace brasswold::camera {

class TopDownCameraFollow : public engine::core::Component {
 public:
  static constexpr float kMinAngle = 20.0f;
  static constexpr float kMaxAngle = 85.0f;
  static constexpr float kMinHeight = 0.1f;

  TopDownCameraFollow() = default;
  TopDownCameraFollow(const TopDownCameraFollow& other) = default;

  // Authored. Without a target the camera stays where the scene put it.
  engine::core::Ref<engine::core::GameObject> target;
  // Offset in world X (x) and world Z (y) added to the followed point.
  engine::Vector2 planarOffset{0, 0};
  // Metres above the target (at least 0.1 once loaded).
  float height = 13.0f;
  // Degrees of downward pitch (20..85 once loaded; flatter pitches put the camera out of
  // reach, 0 at infinity).
  float angle = 55.0f;
  // Seconds of smoothing; 0 or less follows exactly.
  float smoothing = 0.12f;

  engine::Vector3 FollowVelocity() const { return followVelocity_; }

  // Where the camera wants to be for the target's current position.
  engine::Vector3 DesiredPosition() const;
  // The camera's rotation: a pitch of `angle` about world X, no yaw or roll.
  engine::Quaternion Rotation() const;

  // Places the camera at once.
  void SnapToTarget();
  void Configure(engine::core::GameObject* followTarget, engine::Vector2 offset, float followHeight,
                 float pitchAngle, float smoothTime);

  void Awake() override;
  void Start() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void ClampAuthored();

  engine::Vector3 followVelocity_{0, 0, 0};
};

}  // namespace brasswold::camera

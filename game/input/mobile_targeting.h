#pragma once
// Aim assistance of the touch controls: which enemy a tap or a flick fires at, and how far a
// line of fire reaches before a wall (for the aim preview). Every candidate comes from the
// observer's match roster and is asked about through the match's seam: hostile, alive, seen by
// the observer (not hidden in a bush), on screen, in range and in clear line.
//
// Every ray writes into the one 64-entry buffer made with the object, over every layer but the
// ignore-raycast layer and without triggers, so a query allocates nothing.

#include <array>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/physics/raycast_hit.h"

namespace engine::render {
class Camera;
}

namespace brasswold::input {

class MobileTargeting {
 public:
  static constexpr int kHitCapacity = 64;
  // The layer that rays of the controls never see.
  static constexpr int kIgnoredLayer = 2;

  using GameObject = engine::core::GameObject;

  // The candidate may be auto-targeted by the observer, seen through the camera from `origin`.
  bool IsValid(const GameObject* observer, const GameObject* candidate,
               const engine::render::Camera* camera, engine::Vector3 origin, float range);
  // The valid candidate nearest to the observer (3D distance); ties keep the earlier in the
  // roster.
  GameObject* FindClosest(const GameObject* observer, const engine::render::Camera* camera,
                          engine::Vector3 origin, float range);
  // The valid candidate nearest to `origin` (flat distance) within halfAngleDegrees of the
  // flat direction.
  GameObject* FindClosestInDirection(const GameObject* observer,
                                     const engine::render::Camera* camera, engine::Vector3 origin,
                                     float range, engine::Vector3 direction,
                                     float halfAngleDegrees);
  // How far a shot from `origin` along `direction` gets before something that is not a
  // combatant stops it; `range` when nothing does.
  float DecorDistance(engine::Vector3 origin, engine::Vector3 direction, float range);

 private:
  template <typename Score>
  GameObject* Nearest(const GameObject* observer, const engine::render::Camera* camera,
                      engine::Vector3 origin, float range, const Score& score);
  bool ClearLine(const GameObject* observer, const GameObject* candidate, engine::Vector3 origin,
                 engine::Vector3 direction, float distance);

  std::array<engine::physics::RaycastHit, kHitCapacity> hits_{};
};

}  // namespace brasswold::input

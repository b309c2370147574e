#pragma once
// One result of a ray cast, a sphere cast or a body sweep.

#include "engine/math/types.h"

namespace engine::core {
class Transform;
}

namespace engine::physics {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame at least
  Vector3 point{0, 0, 0};        // where the surface was touched
  Vector3 normal{0, 0, 0};       // surface normal there, facing the query
  float distance = 0;            // along the query direction from its origin

  Rigidbody* rigidbody() const;
  core::Transform* transform() const;
};

}  // namespace engine::physics

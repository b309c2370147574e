#pragma once
// Trigger callbacks. A component that also derives from ITriggerListener receives them when
// it is enabled and its object is active. For a pair of colliders A and B the callbacks go to
// the listeners on A's object and on the object of A's rigid body (B passed as `other`), then
// to those of B (A passed).

namespace engine::physics {

class Collider;

class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace engine::physics

#pragma once
// Trigger callbacks. A component that also derives from ITriggerListener receives them when
// it is enabled and its object is active. For a pair of colliders A and B the callbacks go to
// the listeners on A's object and on the object of A's rigid body (B passed as `other`), then
// to those of B (A passed).
//
// After each physics step the world compares the overlapping pairs with those of the step
// before: a new pair enters, a kept one stays, a lost one exits. A pair is a trigger and any
// other enabled collider, trigger or solid, with or without a body, except two colliders of
// the same rigid body. Pairs are dispatched in order of their colliders' creation (the lower,
// then the higher), the trigger's side first. So an overlap that begins by teleporting or by
// activating either side enters at the next step.
//
// A collider that leaves the world (disabled, deactivated or destroyed) drops its pairs
// without an exit on either side, and enters afresh when it comes back, even within the same
// frame. Before every single callback both colliders and the listener are checked again: once
// a callback switches one of them off, nothing further is delivered for it. An exception from
// a callback is logged and dispatch goes on.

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

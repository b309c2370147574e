/*
 * Ties collider components to the physics world and turns their local sizes into world shapes. The
 * enable, disable, stow and revive hooks and the setters tell the world what changed, while
 * bounds() and ClosestPoint() build the shape anew from the current transform on each call. Only
 * OnEnable() uses World::Get(); the other paths do nothing when World::Existing() returns null.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

uint64_t& SerialCounter() {
  static uint64_t counter = 0;
  return counter;
}

Vector3 AbsScale(const core::Transform& t) {
  return glm::abs(t.lossyScale());
}

}  // namespace

Collider::Collider() : serial_(++SerialCounter()) {}

// A copy takes its own serial and leaves slot_ null, so it never shares the original's place in
// the world.
Collider::Collider(const Collider& other)
    : core::Component(other),
      serial_(++SerialCounter()),
      center_(other.center_),
      isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // Normally OnDisable has already left the world; this covers teardown out of order.
  if (slot_) {
    if (detail::World* w = detail::World::Existing()) w->Unregister(this);
  }
}

void Collider::OnEnable() {
  detail::World::Get().Register(this);
}

void Collider::OnDisable() {
  if (detail::World* w = detail::World::Existing()) w->Deactivate(this);
}

void Collider::OnStowed() {
  if (detail::World* w = detail::World::Existing()) w->Stow(this);
}

void Collider::OnRevived() {
  serial_ = ++SerialCounter();
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (detail::World* w = detail::World::Existing()) w->ColliderChanged(this, true);
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (detail::World* w = detail::World::Existing()) w->ColliderChanged(this, false);
}

Bounds Collider::bounds() const {
  return detail::ShapeBounds(worldShape());
}

Rigidbody* Collider::attachedRigidbody() const {
  // The slot's stored body is used only while no resolve is pending and the hierarchy version
  // still matches. Otherwise the walk below starts at this object and goes up through its parents,
  // so a body on the object itself wins over one on an ancestor.
  if (slot_ && !slot_->pendingResolve &&
      slot_->resolvedVersion == core::Runtime::hierarchyVersion()) {
    return slot_->attached;
  }
  for (core::GameObject* g = gameObject(); g; g = g->parent()) {
    for (const auto& comp : g->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->alive() && rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
  return detail::ClosestPoint(worldShape(), point);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

detail::WorldShape BoxCollider::worldShape() const {
  const core::Transform& t = transform();
  return detail::MakeBox(t.TransformPoint(center()), t.rotation(),
                         glm::abs(size_ * AbsScale(t)) * 0.5f);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

detail::WorldShape SphereCollider::worldShape() const {
  const core::Transform& t = transform();
  Vector3 s = AbsScale(t);
  return detail::MakeSphere(t.TransformPoint(center()),
                            std::fabs(radius_) * std::max({s.x, s.y, s.z}));
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

detail::WorldShape CapsuleCollider::worldShape() const {
  const core::Transform& t = transform();
  Vector3 s = AbsScale(t);
  int axis = direction_;
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::fabs(radius_) * across;
  // With radius 0.5, height 2, direction 1 and scale (1, 3, 2), across is 2, r is 1 and h is
  // max(6, 2) = 6. The core's ends then lie 3 - 1 = 2 either side of the centre.
  float h = std::max(std::fabs(height_) * s[axis], 2 * r);
  Vector3 local(0);
  local[axis] = 1;
  // Since h is at least 2r, the factor is never negative; at h = 2r both ends meet and the capsule
  // becomes a sphere.
  Vector3 along = t.rotation() * local * (0.5f * h - r);
  Vector3 c = t.TransformPoint(center());
  return detail::MakeCapsule(c - along, c + along, r);
}

}  // namespace engine::physics

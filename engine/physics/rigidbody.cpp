/*
 * Keeps a body's settings and passes changes on to the physics world if there is one. Enabling
 * registers the body, disabling deactivates it, and destruction unregisters it. Velocities are
 * read from the Bullet body while one is live and from the fields otherwise. Pose changes take two
 * routes: the Set methods write the transform at once, while the Move methods leave a target in
 * the slot of an active body. The lookups from a hit to its body and transform are here too.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

Vector3 Glm(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
btVector3 Bt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}

// The body's Bullet object while a world simulates it; none otherwise.
btRigidBody* LiveBody(const Rigidbody* rb) {
  detail::World* w = detail::World::Existing();
  return w ? w->BulletBody(rb) : nullptr;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

core::Transform* RaycastHit::transform() const {
  // The body's transform wins over the collider's own, so a hit on a collider attached to a body
  // leads to the body. A hit without a collider gives null.
  if (Rigidbody* rb = rigidbody()) return &rb->transform();
  return collider ? &collider->transform() : nullptr;
}

// Velocities go through the accessors because the fields may lag behind a simulated body. The slot
// is not taken over: the copy needs its own registration.
Rigidbody::Rigidbody(const Rigidbody& other)
    : core::Component(other),
      mass_(other.mass_),
      linearDamping_(other.linearDamping_),
      angularDamping_(other.angularDamping_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      constraints_(other.constraints_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  if (slot_) {
    // The world may already be gone at shutdown, so it is looked up without assuming it exists.
    if (detail::World* w = detail::World::Existing()) w->Unregister(this);
  }
}

void Rigidbody::OnEnable() {
  detail::World::Get().Register(this);
}

void Rigidbody::OnDisable() {
  if (detail::World* w = detail::World::Existing()) w->Deactivate(this);
}

void Rigidbody::SetMass(float mass) {
  // Zero or negative mass is raised to 0.000001, which keeps the inverse mass finite.
  mass_ = std::max(mass, 1e-6f);
  if (detail::World* w = detail::World::Existing()) w->BodySettingsChanged(this);
}

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = LiveBody(this)) return Glm(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  // The field is set even with a live body, so there is a value to fall back on without one.
  velocity_ = v;
  if (btRigidBody* b = LiveBody(this)) b->setLinearVelocity(Bt(v));
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = LiveBody(this)) return Glm(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
  angularVelocity_ = v;
  if (btRigidBody* b = LiveBody(this)) b->setAngularVelocity(Bt(v));
}

void Rigidbody::SetLinearDamping(float damping) {
  linearDamping_ = std::max(0.0f, damping);
}

void Rigidbody::SetAngularDamping(float damping) {
  angularDamping_ = std::max(0.0f, damping);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the same value again costs nothing; the world hears only of real changes.
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (detail::World* w = detail::World::Existing()) w->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (detail::World* w = detail::World::Existing()) w->BodySettingsChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  if (detail::World* w = detail::World::Existing()) w->BodySettingsChanged(this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  auto rot = static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
  auto bits = static_cast<uint32_t>(constraints_);
  // Freezing adds the rotation bits and unfreezing clears all of them, including any set earlier
  // through SetConstraints. Other constraint bits stay as they are.
  SetConstraints(static_cast<RigidbodyConstraints>(freeze ? bits | rot : bits & ~rot));
}

Vector3 Rigidbody::position() const {
  return transform().position();
}

void Rigidbody::SetPosition(Vector3 p) {
  // The world is told of the jump while the transform still holds the old pose.
  if (detail::World* w = detail::World::Existing()) w->BodyTeleported(this);
  transform().SetPosition(p);
}

Quaternion Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::SetRotation(Quaternion q) {
  if (detail::World* w = detail::World::Existing()) w->BodyTeleported(this);
  transform().SetRotation(q);
}

void Rigidbody::MovePosition(Vector3 p) {
  // Without an active slot nothing would pick up a target, so the transform is written directly.
  // Otherwise position() keeps its old value for now, and a second call before the target is used
  // replaces the first.
  if (!slot_ || !slot_->active) {
    transform().SetPosition(p);
    return;
  }
  slot_->hasMovePosition = true;
  slot_->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
  // Normalised before the branch, so both the direct write and the stored target get a unit
  // rotation.
  q = glm::normalize(q);
  if (!slot_ || !slot_->active) {
    transform().SetRotation(q);
    return;
  }
  slot_->hasMoveRotation = true;
  slot_->moveRotation = q;
}

bool Rigidbody::SweepTest(Vector3 direction, RaycastHit& hit, float maxDistance) {
  // Cleared first, so that an inactive body returns false with an empty hit and not the caller's
  // previous one.
  hit = RaycastHit{};
  if (!slot_ || !slot_->active) return false;
  return detail::World::Get().Sweep(this, direction, maxDistance, hit);
}

}  // namespace engine::physics

#pragma once
// Colliders: a box, a sphere or a capsule on a game object. A collider joins the physics
// world while it is enabled and its object is active. It belongs to the nearest enabled
// Rigidbody on its object or an ancestor (a child's collider becomes part of that body's
// compound shape) or, without one, stands as a static collider. Its layer is its own
// object's layer, read at query time. Sizes follow the object's world scale.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/bounds.h"
#include "engine/physics/geometry.h"

namespace engine::physics {

class Rigidbody;
namespace detail {
struct ColliderSlot;
class World;
}  // namespace detail

class Collider : public core::Component {
 public:
  ~Collider() override;

  // A trigger reports overlaps through ITriggerListener and never blocks bodies.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Centre in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  // World axis-aligned bounds from the current transform.
  Bounds bounds() const;

  // The body this collider moves with: the nearest enabled Rigidbody on its object or an
  // ancestor; nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  // The collider's point nearest `point`; `point` itself when it lies inside.
  Vector3 ClosestPoint(Vector3 point) const;

  // The shape placed in the world by the current transform.
  virtual detail::WorldShape worldShape() const = 0;
  virtual detail::ShapeKind shapeKind() const = 0;

  // A number that orders colliders by creation; it breaks distance ties in query results.
  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;
  // A stowed collider leaves the physics world as a destroyed one would (its slot is kept for
  // its return); a revived one takes the next serial, as one made now would.
  void OnStowed() override;
  void OnRevived() override;

 protected:
  Collider();
  Collider(const Collider& other);
  // The size changed: the world rebuilds the shape before its next query or step.
  void ShapeChanged();

 private:
  friend class detail::World;
  detail::ColliderSlot* slot_ = nullptr;  // owned by the world from the first enable on
  uint64_t serial_ = 0;
  Vector3 center_{0, 0, 0};
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  // Full edge lengths in the object's local space.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

  detail::WorldShape worldShape() const override;
  detail::ShapeKind shapeKind() const override { return detail::ShapeKind::Box; }

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;

  // Scaled by the largest axis of the object's world scale.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  detail::WorldShape worldShape() const override;
  detail::ShapeKind shapeKind() const override { return detail::ShapeKind::Sphere; }

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;

  // Radius of the end caps; scaled by the larger of the two scale axes across the capsule.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Full height, caps included (never less than twice the radius); scaled along the axis.
  float height() const { return height_; }
  void SetHeight(float height);
  // The local axis the capsule lies along: 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

  detail::WorldShape worldShape() const override;
  detail::ShapeKind shapeKind() const override { return detail::ShapeKind::Capsule; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine::physics

#pragma once
// A simulated body. The colliders on its object and on descendants (down to the next
// Rigidbody) form its shape. A dynamic body is moved by the simulation and writes its pose
// back to its transform after each step; a kinematic one follows its transform and
// MovePosition / MoveRotation and pushes dynamic bodies aside. Writing the transform of either
// kind teleports the body at once: queries made afterwards in the same frame see it there.

#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/raycast_hit.h"

namespace engine::physics {

namespace detail {
struct BodySlot;
class World;
}  // namespace detail

// Axes locked against the simulation, in world space.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

class Rigidbody final : public core::Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // Kilograms; values below 1e-6 count as 1e-6.
  float mass() const { return mass_; }
  void SetMass(float mass);

  // Metres per second, world space. A kinematic body reports the velocity of its last move.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);

  // Per second, 0 or more: each step scales the velocity by 1 / (1 + damping * dt).
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);

  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);

  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  bool freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
           RigidbodyConstraints::FreezeRotation;
  }
  void SetFreezeRotation(bool freeze);

  // The body's pose is its transform's world pose; setting it teleports the body (and
  // cancels a pending MovePosition / MoveRotation).
  Vector3 position() const;
  void SetPosition(Vector3 position);
  Quaternion rotation() const;
  void SetRotation(Quaternion rotation);

  // Moves the body to the pose during the next physics step. A kinematic body sweeps there
  // and pushes dynamic bodies it meets; a dynamic body is placed there keeping its velocity.
  // The transform follows after the step.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // Sweeps the body's own solid colliders along `direction` for `maxDistance` and reports the
  // nearest collider they would touch. Trigger colliders are neither swept nor reported;
  // colliders the body already overlaps at its start are not reported.
  bool SweepTest(Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity());

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::World;
  detail::BodySlot* slot_ = nullptr;  // owned by the world from the first enable on
  float mass_ = 1.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Held while the body is out of the world.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace engine::physics

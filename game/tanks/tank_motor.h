#pragma once
// Drives a combatant's rigid body in every physics step from its command source: the planar
// velocity accelerates toward the move command (scaled by keyed movement modifiers that slows
// and abilities set) and the body turns toward its facing: a plain tank's hull toward its
// movement at the hull rate, a hero's body toward its aim (or its movement) at the turret rate.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/tank_definition.h"
#include "game/input/command_source.h"
#include "game/tanks/motion_interfaces.h"

namespace brasswold::tanks {

class TankAim;

// The turning rule shared by the motor and the aim: from `current` toward `target` by at most
// maxDegrees; rotations closer than |dot| 0.999999 are taken as reached.
engine::Quaternion TurnTowards(engine::Quaternion current, engine::Quaternion target,
                               float maxDegrees);

class TankMotor : public engine::core::Component,
                  public ICharacterMotor,
                  public input::ICommandConsumer {
 public:
  struct MovementModifier {
    float Speed = 1.0f;         // multiplier of the top speed
    float Acceleration = 1.0f;  // multiplier of the acceleration
    MovementModifier() = default;
    MovementModifier(float speed, float acceleration) : Speed(speed), Acceleration(acceleration) {}
  };

  TankMotor() = default;
  TankMotor(const TankMotor& other);

  // Authored; the tank actor replaces it.
  std::shared_ptr<characters::TankDefinition> definition;

  bool IsHumanoid() const { return humanoid_; }
  // Also resets the motion and every modifier.
  void SetHumanoid(bool value);
  // 0 without a definition, else moveSpeed x the speed multiplier.
  float CurrentMoveSpeed() const override;
  void SetDefinition(std::shared_ptr<characters::TankDefinition> value) {
    definition = std::move(value);
  }
  void SetCommandSource(engine::core::Component* source) override { commandSource_.Bind(source); }
  void Configure(std::shared_ptr<characters::TankDefinition> value,
                 engine::core::Component* source);
  engine::core::Component* CommandSourceBehaviour() const { return commandSource_.behaviour(); }

  // Keys are compared by identity; a missing key is ignored. Multipliers are stored at 0 or
  // more; setting a key again replaces its pair.
  void SetMovementModifier(const void* source, float moveSpeedMultiplier,
                           float accelerationScale) override;
  void RemoveMovementModifier(const void* source) override;
  // Zero planar velocity, no modifiers, and (for a body that is not kinematic) zero velocities.
  void ResetMotion() override;

  engine::Vector3 PlanarVelocity() const { return planarVelocity_; }
  float SpeedMultiplier() const { return speedMultiplier_; }
  float AccelerationMultiplier() const { return accelerationMultiplier_; }

  // One physics step of dt seconds (FixedUpdate calls it with the fixed step).
  void Step(float dt);

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Recompute();

  input::CommandSourceBinding commandSource_;
  engine::core::Ref<engine::physics::Rigidbody> body_;
  engine::Vector3 planarVelocity_{0, 0, 0};
  using ModifierMap = std::unordered_map<const void*, MovementModifier>;
  // A slow or a boost that comes and goes in play must not allocate: entries leave the map as
  // node handles, kept here and filled in again for the next key (the map's own buckets stay).
  void Keep(ModifierMap::node_type node);
  static constexpr size_t kPreparedModifiers = 4;
  ModifierMap movementModifiers_;
  std::vector<ModifierMap::node_type> spareModifiers_;
  float speedMultiplier_ = 1.0f;
  float accelerationMultiplier_ = 1.0f;
  bool humanoid_ = false;
  engine::core::Ref<TankAim> aim_;
};

}  // namespace brasswold::tanks

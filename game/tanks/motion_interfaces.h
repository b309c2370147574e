#pragma once
// Neutral views of a combatant's movement and aim. The motor and the aim implement them; no
// caller goes through them.

#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace brasswold::tanks {

class ICharacterMotor {
 public:
  virtual ~ICharacterMotor() = default;
  virtual float CurrentMoveSpeed() const = 0;
  virtual void ResetMotion() = 0;
  virtual void SetMovementModifier(const void* source, float speed, float acceleration) = 0;
  virtual void RemoveMovementModifier(const void* source) = 0;
};

class ICharacterAim {
 public:
  virtual ~ICharacterAim() = default;
  virtual engine::core::GameObject* AimTransform() const = 0;
  virtual engine::Vector3 AimDirection() const = 0;
};

}  // namespace brasswold::tanks

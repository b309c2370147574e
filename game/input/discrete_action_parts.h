#pragma once
// What the touch source asks of the combatant it drives, without knowing the parts that answer:
// the weapon performs the Primary action and the ability controller the Ultimate, each saying
// what its action reaches and whether it may go now; the aim says where the barrel points and
// snaps it onto a one-shot action's direction.

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "game/characters/attack_pattern.h"
#include "game/input/command_source.h"

namespace brasswold::input {

class IDiscreteActionPerformer {
 public:
  virtual ~IDiscreteActionPerformer() = default;
  virtual TankDiscreteAction PerformedAction() const = 0;
  // The weapon can fire now; the ultimate is ready.
  virtual bool CanPerformAction() const = 0;
  // The authored definition in use, compared by identity (a new one is a new loadout); none
  // without a definition, and then the values below do not count.
  virtual const void* ActionDefinition() const = 0;
  // Metres the action reaches.
  virtual float ActionRange() const = 0;
  // The hero attack the action runs; none for a plain shot or ability.
  virtual const characters::AttackPattern* ActionPattern() const = 0;
  // The action is aimed (an ultimate that is not goes off on press).
  virtual bool ActionIsDirectional() const = 0;
};

class IDiscreteShotAim {
 public:
  virtual ~IDiscreteShotAim() = default;
  // The pivot that points the attacks; none before a loadout gave one.
  virtual engine::core::GameObject* Turret() const = 0;
  // Faces the direction at once.
  virtual void AlignDiscreteShot(engine::Vector3 direction) = 0;
};

}  // namespace brasswold::input

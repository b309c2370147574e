#pragma once
// Pushes a body's stats (TankDefinition) into the motor, the aim, the health, the regeneration
// and the ultimate meter: at creation and whenever the loadout switch sets a new body.
//
// Creation order: a combatant's components wake one after another, and the loadout switch may
// run before this actor wakes. Its work must stand, the player's power scaling above all, so the
// actor's own creation step never overrides it: when the switch has already handed it a body
// the step does nothing, and when the switch ran before the actor existed the actor takes the
// switch's body and has the switch scale the player's hero again.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/characters/tank_definition.h"

namespace brasswold::combat {
class Health;
class HealthRegeneration;
class UltimateCharge;
}  // namespace brasswold::combat

namespace brasswold::tanks {
class TankAim;
class TankMotor;
}  // namespace brasswold::tanks

namespace brasswold::loadout {

class TankActor : public engine::core::Component {
 public:
  TankActor() = default;
  explicit TankActor(std::shared_ptr<characters::TankDefinition> definition)
      : definition_(std::move(definition)) {}
  TankActor(const TankActor& other);

  const std::shared_ptr<characters::TankDefinition>& Definition() const { return definition_; }
  combat::Health* Health() const { return health_.get(); }
  // The definition was applied since creation (by the creation step or SetDefinition).
  bool Applied() const { return applied_; }

  // Stores and applies: motor and aim definitions, the health's maximum (refilled), the
  // regeneration and the meter. Nothing without a definition.
  void SetDefinition(std::shared_ptr<characters::TankDefinition> definition);
  // Authoring: stores the references (collaborators left empty are taken from the object).
  void Configure(std::shared_ptr<characters::TankDefinition> definition, tanks::TankMotor* motor,
                 tanks::TankAim* aim, combat::Health* health,
                 combat::HealthRegeneration* regeneration, combat::UltimateCharge* charge);

  void Awake() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Apply();
  void FindCollaborators();

  std::shared_ptr<characters::TankDefinition> definition_;
  engine::core::Ref<tanks::TankMotor> motor_;
  engine::core::Ref<tanks::TankAim> aim_;
  engine::core::Ref<combat::Health> health_;
  engine::core::Ref<combat::HealthRegeneration> healthRegeneration_;
  engine::core::Ref<combat::UltimateCharge> ultimateCharge_;
  bool applied_ = false;
};

}  // namespace brasswold::loadout

#pragma once
// Points a combatant's aim pivot every frame from its command source. A plain tank's turret
// turns toward the aim point at the turret rate while the hull follows the movement; a hero's
// whole body faces its aim while it aims (the motor turns it along DesiredHeroDirection) and
// its movement otherwise, and its visual pivot follows.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "game/characters/tank_definition.h"
#include "game/input/command_source.h"
#include "game/input/discrete_action_parts.h"
#include "game/tanks/motion_interfaces.h"

namespace brasswold::tanks {

class TankMotor;

class TankAim : public engine::core::Component,
                public ICharacterAim,
                public input::IDiscreteShotAim,
                public input::ICommandConsumer {
 public:
  static constexpr float kDefaultHeroTurnRate = 720.0f;

  TankAim() = default;
  TankAim(const TankAim& other);

  // Authored; the tank actor replaces it.
  std::shared_ptr<characters::TankDefinition> definition;
  // Height of the horizontal plane that screen aim is projected onto.
  float aimPlaneHeight = 0.0f;

  bool HasActiveHeroAim() const { return hasActiveHeroAim_; }
  // The planar direction the hero's body should face; kept between frames.
  engine::Vector3 DesiredHeroDirection() const { return desiredHeroDirection_; }

  engine::core::GameObject* Turret() const override { return turret_.get(); }
  engine::core::GameObject* AimTransform() const override { return turret_.get(); }
  // The turret's forward, or the object's own without a turret.
  engine::Vector3 AimDirection() const override;
  engine::render::Camera* AimCamera() const { return aimCamera_.get(); }
  engine::core::Component* CommandSourceBehaviour() const { return commandSource_.behaviour(); }

  void SetVisualTurret(engine::core::GameObject* pivot) { turret_ = pivot; }
  void SetDefinition(std::shared_ptr<characters::TankDefinition> value) {
    definition = std::move(value);
  }
  void SetCommandSource(engine::core::Component* source) override { commandSource_.Bind(source); }
  void SetLoadout(std::shared_ptr<characters::TankDefinition> value,
                  engine::core::Component* source, engine::core::GameObject* pivot);
  void SetCamera(engine::render::Camera* camera) { aimCamera_ = camera; }
  void Configure(std::shared_ptr<characters::TankDefinition> value, engine::core::Component* source,
                 engine::core::GameObject* pivot, engine::render::Camera* camera);

  // A one-shot touch action fired in a direction: the hero faces it and the pivot turns there
  // at once.
  void AlignDiscreteShot(engine::Vector3 direction) override;

  // One frame of dt seconds (Update calls it with the scaled frame time).
  void Step(float dt);

  void Awake() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool HeroAimIntent(const input::ITankCommandSource& source) const;
  bool AimPoint(const input::ITankCommandSource& source, engine::Vector3& out);

  input::CommandSourceBinding commandSource_;
  engine::core::Ref<engine::core::GameObject> turret_;
  engine::core::Ref<engine::render::Camera> aimCamera_;
  engine::core::Ref<TankMotor> motor_;
  bool hasActiveHeroAim_ = false;
  engine::Vector3 desiredHeroDirection_{0, 0, 0};
};

}  // namespace brasswold::tanks

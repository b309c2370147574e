#pragma once
// A combatant's two abilities: a tactical ability and an ultimate. The controller keeps their
// cooldowns and active times, fires the ultimate when the command source asks and the meter is
// full, applies the movement and damage modifiers itself and hands the rest on (the heavy shell
// to the weapon, the rocket barrage to the launcher, a hero's attack ultimate to the hero attack
// executor), shows an indicator while an ability is active, and tells others when an offensive
// ultimate was used.
//
// The meter empties whole when an ultimate starts, and before anything of it happens: an
// ultimate whose emptying fails does not start, and one that is refused leaves the meter full.
// Modifiers an ability sets are keyed by its definition, so they combine with those of other
// owners and are removed by the same key.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/characters/ability_definition.h"
#include "game/input/command_source.h"
#include "game/input/discrete_action_parts.h"

namespace engine::render {
class Material;
}
namespace brasswold::combat {
class DamageModifierController;
class TankWeapon;
class UltimateCharge;
}  // namespace brasswold::combat
namespace brasswold::tanks {
class TankMotor;
}
namespace brasswold::vfx {
class CombatVfxPool;
}

namespace brasswold::abilities {

class RocketBarrageLauncher;

// A neutral view of a combatant's abilities; no caller goes through it.
class ICharacterAbilities {
 public:
  virtual ~ICharacterAbilities() = default;
  virtual bool HasTactical() const = 0;
  virtual bool UltimateIsDirectional() const = 0;
  virtual bool IsUltimateReady() const = 0;
  virtual bool TryActivateUltimate() = 0;
};

class TankAbilityController : public engine::core::Component,
                              public ICharacterAbilities,
                              public input::IDiscreteActionPerformer,
                              public input::ICommandConsumer {
 public:
  using GameObject = engine::core::GameObject;
  using DefinitionPtr = std::shared_ptr<characters::AbilityDefinition>;

  // The ability burst is played this far above the combatant, larger for an ultimate.
  static constexpr float kEffectHeight = 0.5f;
  static constexpr float kUltimateEffectScale = 1.5f;
  static constexpr float kTacticalEffectScale = 1.0f;
  // The shortest active time of a directional attack ultimate.
  static constexpr float kDirectionalActiveTime = 0.1f;

  TankAbilityController() = default;
  TankAbilityController(const TankAbilityController& other);

  // ---- authored references (the loadout switch sets the definitions); collaborators left
  // empty are taken from the combatant's object at creation.
  engine::core::Ref<tanks::TankMotor> motor;
  engine::core::Ref<combat::DamageModifierController> damageModifiers;
  engine::core::Ref<combat::TankWeapon> weapon;
  engine::core::Ref<combat::UltimateCharge> ultimateCharge;
  engine::core::Ref<RocketBarrageLauncher> rocketBarrageLauncher;
  engine::core::Ref<vfx::CombatVfxPool> vfxPool;
  // Shown while an ability is active.
  engine::core::Ref<GameObject> activeIndicator;

  const DefinitionPtr& TacticalDefinition() const { return tacticalDefinition_; }
  const DefinitionPtr& UltimateDefinition() const { return ultimateDefinition_; }
  float TacticalCooldownRemaining() const { return tacticalCooldownRemaining_; }
  float UltimateCooldownRemaining() const { return ultimateCooldownRemaining_; }
  float TacticalDurationRemaining() const { return tacticalDurationRemaining_; }
  float UltimateDurationRemaining() const { return ultimateDurationRemaining_; }
  engine::core::Component* CommandSourceBehaviour() const { return commandSource_.behaviour(); }

  bool HasTactical() const override { return tacticalDefinition_ != nullptr; }
  bool UltimateIsDirectional() const override;
  bool IsTacticalActive() const { return tacticalDurationRemaining_ > 0.0f; }
  // Its time runs, an armed heavy shot waits, or a barrage is still firing.
  bool IsUltimateActive() const;
  bool IsTacticalReady() const;
  // Set, cooled down, not active, and the meter full.
  bool IsUltimateReady() const override;

  // ---- the Ultimate action of a touch source
  input::TankDiscreteAction PerformedAction() const override {
    return input::TankDiscreteAction::Ultimate;
  }
  bool CanPerformAction() const override { return IsUltimateReady(); }
  const void* ActionDefinition() const override { return ultimateDefinition_.get(); }
  float ActionRange() const override;
  const characters::AttackPattern* ActionPattern() const override;
  bool ActionIsDirectional() const override { return UltimateIsDirectional(); }

  bool TryActivateUltimate() override;
  // Tactical abilities are carried, reset and shown, but nothing activates them.
  bool TryActivateTactical();
  // Counts the timers down; an effect whose time runs out ends.
  void AdvanceTime(float deltaTime);
  // Both abilities at rest: sequences, timed effects, modifiers, armed shot and barrage ended.
  void ResetState();
  // ResetState, then the new abilities (the sounds and effect pools follow the ultimate).
  void SetDefinitions(DefinitionPtr tactical, DefinitionPtr ultimate);
  void SetCommandSource(engine::core::Component* source) override { commandSource_.Bind(source); }
  // The indicator's mesh renderer draws with this material (both must exist).
  void SetIndicatorMaterial(std::shared_ptr<engine::render::Material> material);
  // Authoring (scene builders and tests).
  void Configure(DefinitionPtr tactical, DefinitionPtr ultimate, engine::core::Component* source,
                 tanks::TankMotor* tankMotor, combat::DamageModifierController* modifiers,
                 combat::TankWeapon* tankWeapon, combat::UltimateCharge* charge,
                 vfx::CombatVfxPool* effects, GameObject* indicator,
                 RocketBarrageLauncher* barrageLauncher);

  // Raised when an offensive ultimate is used: a heavy shell armed, a barrage begun, or an
  // attack ultimate whose special is Attack, DashStrike, Chain or Pull. Never for the tactical.
  engine::core::Event<> OffensiveAction;
  // Raised when an attack (CharacterAction) ultimate starts; before its sound and before
  // OffensiveAction.
  engine::core::Event<> UltimateActivated;

  void Awake() override;
  void Update() override;
  // The one-shot Ultimate action of a touch source, after every update of the frame.
  void EndOfFrame() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool ActivateAttackUltimate(const characters::AttackPattern& pattern);
  bool ApplyEffect(const DefinitionPtr& definition, bool isUltimate);
  void EndEffect(const DefinitionPtr& definition);
  void StopHeroAttacks();
  void RefreshIndicator();
  void PlayUltimateSound();
  void FindCollaborators();

  DefinitionPtr tacticalDefinition_;
  DefinitionPtr ultimateDefinition_;
  input::CommandSourceBinding commandSource_;
  float tacticalCooldownRemaining_ = 0.0f;
  float ultimateCooldownRemaining_ = 0.0f;
  float tacticalDurationRemaining_ = 0.0f;
  float ultimateDurationRemaining_ = 0.0f;
};

}  // namespace brasswold::abilities

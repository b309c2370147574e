#pragma once
// A combatant's primary weapon: the magazine (shots that recharge one at a time), the fire
// cooldown between shots, and the decision to fire, every frame while fire is held and, for a
// touch source's one-shot Primary action, at the end of the frame once the aim of that frame is
// settled. A plain weapon launches a pooled projectile from its muzzle; a hero weapon hands its
// attack pattern to the hero attack executor. A plain tank's ultimate can arm the next shot.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/weapon_definition.h"
#include "game/input/command_source.h"
#include "game/input/discrete_action_parts.h"
#include "game/vfx/effect_subjects.h"

namespace brasswold::combat {
class ICombatSound;
}  // namespace brasswold::combat
namespace brasswold::vfx {
class CombatVfxPool;
}

namespace brasswold::combat {

class ProjectilePool;

// A neutral view of a primary weapon; no caller goes through it.
class ICharacterWeapon {
 public:
  virtual ~ICharacterWeapon() = default;
  virtual bool CanFire() const = 0;
  virtual int32_t CurrentAmmo() const = 0;
  virtual int32_t AmmoCapacity() const = 0;
  virtual float Range() const = 0;
  virtual bool TryFire() = 0;
};

// What a hero weapon asks of the hero attack executor on its object.
class IHeroAttackExecutor {
 public:
  virtual ~IHeroAttackExecutor() = default;
  // Performs the pattern (a primary attack when `ultimate` is false); false when it refuses,
  // for example while a sequence still runs.
  virtual bool TryExecute(const characters::AttackPattern& pattern, bool ultimate) = 0;
  // Stops every running attack sequence.
  virtual void CancelSequences() = 0;
};

class TankWeapon : public engine::core::Component,
                   public ICharacterWeapon,
                   public input::IDiscreteActionPerformer,
                   public input::ICommandConsumer,
                   public vfx::IWeaponEffects {
 public:
  using GameObject = engine::core::GameObject;

  // The hero attack side plugs in here: how to add an executor to an object that has none, and
  // the fire-interval factor of the object's timed combat effects (1 without).
  struct HeroLink {
    std::function<IHeroAttackExecutor*(GameObject& object)> addExecutor;
    std::function<float(const GameObject& object)> fireIntervalMultiplier;
  };
  static void SetHeroLink(HeroLink link);

  TankWeapon() = default;
  TankWeapon(const TankWeapon& other);

  // Authored (the loadout switch replaces definition and muzzle).
  std::shared_ptr<characters::WeaponDefinition> definition;
  engine::core::Ref<GameObject> muzzle;
  engine::core::Ref<ProjectilePool> projectilePool;
  // The object credited with the shots; the weapon's own object when not authored.
  engine::core::Ref<GameObject> owner;
  engine::core::Ref<vfx::CombatVfxPool> vfxPool;
  engine::core::Ref<combat::ICombatSound> audioEmitter;
  bool friendlyFireEnabled = true;

  const std::shared_ptr<characters::WeaponDefinition>& Definition() const { return definition; }
  const characters::UltimateVfxProfile* WeaponEffectProfile() const override {
    return definition ? definition->VfxProfile().get() : nullptr;
  }
  GameObject* Muzzle() const { return muzzle.get(); }
  float CooldownRemaining() const { return cooldownRemaining_; }
  int32_t CurrentAmmo() const override { return currentAmmo_; }
  bool FriendlyFireEnabled() const { return friendlyFireEnabled; }
  float AmmoRechargeRemaining() const { return ammoRechargeRemaining_; }
  bool HasModifiedShotArmed() const { return nextShotModified_; }
  int32_t AmmoCapacity() const override;
  float Range() const override;
  bool CanFire() const override;
  float NormalizedCooldown() const;
  float NormalizedAmmoRecharge() const;
  engine::core::Component* CommandSourceBehaviour() const { return commandSource_.behaviour(); }

  // ---- the Primary action of a touch source
  input::TankDiscreteAction PerformedAction() const override {
    return input::TankDiscreteAction::Primary;
  }
  bool CanPerformAction() const override { return CanFire(); }
  const void* ActionDefinition() const override { return definition.get(); }
  float ActionRange() const override { return Range(); }
  const characters::AttackPattern* ActionPattern() const override;
  bool ActionIsDirectional() const override { return true; }

  bool TryFire() override;
  // Arms the next plain shot (damage x multiplier, explosion radius); refused while one is
  // armed. onConsumed runs once, after Fired, when the armed shot leaves.
  bool ArmNextShot(float damageMultiplier, float explosionRadius, std::function<void()> onConsumed);
  // Disarms without running the action.
  void ClearArmedShot();
  void AdvanceTime(float deltaTime);
  // Full magazine, no cooldown, no recharge running.
  void FillAmmo();
  void SetLoadout(std::shared_ptr<characters::WeaponDefinition> weaponDefinition,
                  GameObject* muzzleTransform);
  void SetCommandSource(engine::core::Component* source) override { commandSource_.Bind(source); }
  void SetFriendlyFire(bool enabled) { friendlyFireEnabled = enabled; }
  // The hero attack executor on the weapon's object; with `addWhenMissing` one is added through
  // the hero link when there is none (the ultimates of hero abilities run on it too).
  IHeroAttackExecutor* Executor(bool addWhenMissing);
  void Configure(std::shared_ptr<characters::WeaponDefinition> weaponDefinition,
                 engine::core::Component* source, GameObject* muzzleTransform, ProjectilePool* pool,
                 GameObject* weaponOwner, vfx::CombatVfxPool* effects, combat::ICombatSound* audio,
                 bool allowFriendlyFire);

  // Raised after each shot.
  engine::core::Event<> Fired;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // The one-shot Primary action, after every update of the frame.
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool FirePlain();
  bool FireHero(const characters::AttackPattern& pattern);
  void CancelExecutorSequences();
  void HandDefinitionToAudio();

  input::CommandSourceBinding commandSource_;
  float cooldownRemaining_ = 0;
  float ammoRechargeRemaining_ = 0;
  int32_t currentAmmo_ = 0;
  bool nextShotModified_ = false;
  float nextShotDamageMultiplier_ = 1.0f;
  float nextShotExplosionRadius_ = 0.0f;
  std::function<void()> nextShotConsumed_;
  engine::core::Ref<IHeroAttackExecutor> characterAttacks_;
};

}  // namespace brasswold::combat

/*
 * Runs a combatant's tactical ability and ultimate as a small state machine of four countdown
 * timers plus state kept by the weapon and the barrage launcher. Update advances the timers before
 * it looks at a pressed ultimate, and EndOfFrame serves the discrete request; both end in
 * TryActivateUltimate. That method branches on the effect type: modifiers go through ApplyEffect
 * and EndEffect, attack patterns through ActivateAttackUltimate, shells and barrages to their own
 * components. Since modifiers are keyed by definition pointer, running effects must end before a
 * definition is replaced, which is why SetDefinitions resets first.
 */
#include "game/abilities/tank_ability_controller.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/combat/character_combat_effects.h"
#include "game/combat/character_combat_query.h"
#include "game/combat/combat_sound.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/tanks/tank_motor.h"
#include "game/vfx/combat_vfx_pool.h"

namespace brasswold::abilities {

using characters::AttackDelivery;
using characters::SpecialAction;

namespace {

// A self effect (dash empower, protection, overdrive) does not count as an attack: it neither
// ends spawn protection nor reveals the combatant.
bool IsOffensive(SpecialAction special) {
  // The test names the exceptions, so a special not listed here counts as offensive.
  return special != SpecialAction::DashEmpower && special != SpecialAction::Protection &&
         special != SpecialAction::Overdrive;
}

// How long an attack ultimate counts as active: its emissions' span, at least a blink for a
// directional one and the pattern's own duration for one placed around the hero.
float AttackActiveTime(const characters::AttackPattern& p) {
  // The last of count emissions starts count - 1 intervals after the warmup. A directional pattern
  // with warmup 0.2, interval 0.1 and count 4 gives 0.2 + 0.3 = 0.5 seconds, above the floor of
  // 0.1. A count of 0 or 1 adds no interval, so only the warmup competes with the floor.
  const float floor = p.directional ? TankAbilityController::kDirectionalActiveTime : p.duration;
  return std::max(floor, p.warmup + p.interval * float(std::max(0, p.count - 1)));
}

}  // namespace

// A copy starts at rest with the same authored wiring.
TankAbilityController::TankAbilityController(const TankAbilityController& other)
    : engine::core::Component(other),
      motor(other.motor),
      damageModifiers(other.damageModifiers),
      weapon(other.weapon),
      ultimateCharge(other.ultimateCharge),
      rocketBarrageLauncher(other.rocketBarrageLauncher),
      vfxPool(other.vfxPool),
      activeIndicator(other.activeIndicator),
      tacticalDefinition_(other.tacticalDefinition_),
      ultimateDefinition_(other.ultimateDefinition_),
      commandSource_(other.commandSource_) {}

// Overwrites every reference, also with null, and leaves timers and modifiers alone. Use
// SetDefinitions to change abilities while an effect may be running.
void TankAbilityController::Configure(DefinitionPtr tactical, DefinitionPtr ultimate,
                                      engine::core::Component* source, tanks::TankMotor* tankMotor,
                                      combat::DamageModifierController* modifiers,
                                      combat::TankWeapon* tankWeapon,
                                      combat::UltimateCharge* charge, vfx::CombatVfxPool* effects,
                                      GameObject* indicator,
                                      RocketBarrageLauncher* barrageLauncher) {
  tacticalDefinition_ = std::move(tactical);
  ultimateDefinition_ = std::move(ultimate);
  commandSource_.Bind(source);
  motor = tankMotor;
  damageModifiers = modifiers;
  weapon = tankWeapon;
  ultimateCharge = charge;
  vfxPool = effects;
  activeIndicator = indicator;
  rocketBarrageLauncher = barrageLauncher;
  // Without an ultimate, or with one that has no effect profile, the pool is handed null.
  if (vfx::CombatVfxPool* pool = vfxPool.get()) {
    pool->WarmProfile(ultimateDefinition_ ? ultimateDefinition_->VfxProfile().get() : nullptr);
  }
  RefreshIndicator();
}

// Only empty references are filled, so an authored collaborator wins over one on the same object.
// The indicator is not searched for and stays optional.
void TankAbilityController::FindCollaborators() {
  if (!motor) motor = GetComponent<tanks::TankMotor>();
  if (!damageModifiers) damageModifiers = GetComponent<combat::DamageModifierController>();
  if (!weapon) weapon = GetComponent<combat::TankWeapon>();
  if (!ultimateCharge) ultimateCharge = GetComponent<combat::UltimateCharge>();
  if (!rocketBarrageLauncher) rocketBarrageLauncher = GetComponent<RocketBarrageLauncher>();
  if (!vfxPool) vfxPool = GetComponent<vfx::CombatVfxPool>();
}

void TankAbilityController::Awake() {
  FindCollaborators();
  commandSource_.Bind(commandSource_.behaviour());
  RefreshIndicator();
}

// The ability definitions are shared pointers, not object references, so they are kept as they
// are.
void TankAbilityController::RemapReferences(const engine::core::RefRemap& map) {
  motor.Remap(map);
  damageModifiers.Remap(map);
  weapon.Remap(map);
  ultimateCharge.Remap(map);
  rocketBarrageLauncher.Remap(map);
  vfxPool.Remap(map);
  activeIndicator.Remap(map);
  commandSource_.RemapReferences(map);
}

float TankAbilityController::ActionRange() const {
  return ultimateDefinition_ ? ultimateDefinition_->Range() : 0.0f;
}

const characters::AttackPattern* TankAbilityController::ActionPattern() const {
  return ultimateDefinition_ ? ultimateDefinition_->Pattern() : nullptr;
}

bool TankAbilityController::UltimateIsDirectional() const {
  return ultimateDefinition_ && ultimateDefinition_->IsDirectional();
}

// The timer alone is not enough: a heavy shell or a barrage never starts it, so their state is
// asked of the weapon and the launcher.
bool TankAbilityController::IsUltimateActive() const {
  if (ultimateDurationRemaining_ > 0.0f) return true;
  if (const combat::TankWeapon* w = weapon.get(); w && w->HasModifiedShotArmed()) return true;
  if (const RocketBarrageLauncher* l = rocketBarrageLauncher.get(); l && l->IsFiring()) return true;
  return false;
}

bool TankAbilityController::IsTacticalReady() const {
  return tacticalDefinition_ && tacticalCooldownRemaining_ <= 0.0f;
}

// A combatant without a charge component is never ready. TryActivateUltimate relies on this check
// and uses the definition and the charge without testing them again.
bool TankAbilityController::IsUltimateReady() const {
  const combat::UltimateCharge* charge = ultimateCharge.get();
  return ultimateDefinition_ && charge && ultimateCooldownRemaining_ <= 0.0f &&
         !IsUltimateActive() && charge->IsReady();
}

void TankAbilityController::Update() {
  // Time moves first, so a cooldown that runs out in this frame already allows a press in the same
  // frame.
  AdvanceTime(engine::core::Time::deltaTime());
  if (const input::ITankCommandSource* source = commandSource_.source()) {
    if (source->UltimatePressed()) TryActivateUltimate();
  }
}

void TankAbilityController::EndOfFrame() {
  input::ITankDiscreteActionSource* discrete = commandSource_.discrete();
  // The request is consumed before readiness is known and the result is ignored, so one made too
  // early is not stored here for a later frame.
  if (discrete && discrete->TryConsumeAction(input::TankDiscreteAction::Ultimate)) {
    TryActivateUltimate();
  }
}

void TankAbilityController::AdvanceTime(float deltaTime) {
  // A negative step counts as zero, so timers never grow.
  const float dt = std::max(0.0f, deltaTime);
  tacticalCooldownRemaining_ = std::max(0.0f, tacticalCooldownRemaining_ - dt);
  ultimateCooldownRemaining_ = std::max(0.0f, ultimateCooldownRemaining_ - dt);
  // The outer test lets the effect end once, on the step that reaches zero. With 0.05 seconds left
  // and a step of 0.1, the timer is clamped to 0 and EndEffect runs; the next step skips the
  // block.
  if (tacticalDurationRemaining_ > 0.0f) {
    tacticalDurationRemaining_ = std::max(0.0f, tacticalDurationRemaining_ - dt);
    if (tacticalDurationRemaining_ <= 0.0f) EndEffect(tacticalDefinition_);
  }
  if (ultimateDurationRemaining_ > 0.0f) {
    ultimateDurationRemaining_ = std::max(0.0f, ultimateDurationRemaining_ - dt);
    if (ultimateDurationRemaining_ <= 0.0f) EndEffect(ultimateDefinition_);
  }
  // Refreshed on every step, because an armed shot or a barrage can finish without any timer here
  // changing.
  RefreshIndicator();
}

// Returns true only when the ultimate has started and the meter has paid. The cooldown is set
// after both, so a refusal leaves it untouched.
bool TankAbilityController::TryActivateUltimate() {
  if (!IsUltimateReady()) return false;
  // Held for the whole activation: handlers of the events below may change the definitions.
  const DefinitionPtr ultimate = ultimateDefinition_;
  combat::UltimateCharge* charge = ultimateCharge.get();

  switch (ultimate->EffectType()) {
    case characters::AbilityEffectType::HeavyShell: {
      combat::TankWeapon* w = weapon.get();
      if (!w) return false;
      // The callback holds a Ref and checks it instead of capturing a bare pointer, since the
      // weapon keeps the callback beyond this call and the controller may be gone by then.
      if (!w->ArmNextShot(ultimate->OutgoingDamageMultiplier(), ultimate->ExplosionRadius(),
                          [ref = engine::core::Ref<TankAbilityController>(this)] {
                            if (TankAbilityController* self = ref.get()) self->RefreshIndicator();
                          })) {
        return false;
      }
      if (!charge->TryConsumeFullCharge()) {
        // Never a free shell: nothing of the ultimate stays when the meter could not pay.
        w->ClearArmedShot();
        return false;
      }
      break;
    }
    case characters::AbilityEffectType::RocketBarrage: {
      RocketBarrageLauncher* launcher = rocketBarrageLauncher.get();
      // The launcher is asked first, so its refusal costs no charge. If the payment then fails,
      // the barrage just begun is cancelled.
      if (!launcher || !launcher->TryBegin(ultimate)) return false;
      if (!charge->TryConsumeFullCharge()) {
        launcher->Cancel(false);
        return false;
      }
      break;
    }
    case characters::AbilityEffectType::CharacterAction:
      // An attack ultimate leaves the method here: ActivateAttackUltimate does its own payment,
      // timers, events and sound, and the shared ending below is skipped.
      if (const characters::AttackPattern* pattern = ultimate->Pattern()) {
        return ActivateAttackUltimate(*pattern);
      }
      // Without a pattern the action reaches ApplyEffect, which knows no modifier for this type
      // and returns false, so the meter is not touched.
      [[fallthrough]];
    default:
      // The modifiers are set before the payment, so a failed payment has to take them off again.
      if (!ApplyEffect(ultimate, /*isUltimate=*/true)) return false;
      if (!charge->TryConsumeFullCharge()) {
        EndEffect(ultimate);
        return false;
      }
      break;
  }

  // The cooldown counts from activation, not from the end of the effect. With a cooldown of 10 and
  // a duration of 4, another 6 seconds remain when the effect ends.
  ultimateCooldownRemaining_ = ultimate->Cooldown();
  const characters::AbilityEffectType type = ultimate->EffectType();
  if (type == characters::AbilityEffectType::HeavyShell ||
      type == characters::AbilityEffectType::RocketBarrage) {
    OffensiveAction.Raise();
  } else {
    // Only modifier effects run on this timer; AdvanceTime removes them when it reaches zero.
    ultimateDurationRemaining_ = ultimate->Duration();
  }
  PlayUltimateSound();
  RefreshIndicator();
  return true;
}

bool TankAbilityController::ActivateAttackUltimate(const characters::AttackPattern& pattern) {
  // Holds the definition because the pattern comes from it and is read again after the
  // UltimateActivated handlers have run.
  const DefinitionPtr ultimate = ultimateDefinition_;
  combat::UltimateCharge* charge = ultimateCharge.get();

  // What the executor would refuse is refused here, before the meter is touched, so a refusal
  // leaves the meter full without a second ready episode.
  combat::TankWeapon* w = GetComponent<combat::TankWeapon>();
  // The weapon is looked up on the object itself here, not through the weapon reference.
  if (!w || !w->Muzzle()) return false;
  // A combatant without a health component passes; one with health at zero or below is refused.
  if (const combat::Health* health = GetComponent<combat::Health>();
      health && health->CurrentHealth() <= 0.0f) {
    return false;
  }
  // Only these two deliveries need the projectile pool; the others go on without one.
  if ((pattern.delivery == AttackDelivery::Projectile || pattern.delivery == AttackDelivery::Lob) &&
      !GetComponent<combat::ProjectilePool>()) {
    return false;
  }

  // The meter pays before the attack starts: an attack delivered at once inside the executor
  // can never run for free.
  if (!charge->TryConsumeFullCharge()) return false;
  combat::IHeroAttackExecutor* executor = w->Executor(/*addWhenMissing=*/true);
  if (!executor || !executor->TryExecute(pattern, /*ultimate=*/true)) {
    // A refusal the checks above could not foresee: the charge goes back.
    charge->AddCharge(charge->MaxCharge());
    return false;
  }

  // Both timers start after the executor has accepted, so a refusal leaves no cooldown and no
  // active time behind.
  ultimateCooldownRemaining_ = ultimate->Cooldown();
  ultimateDurationRemaining_ = AttackActiveTime(pattern);
  UltimateActivated.Raise();
  PlayUltimateSound();
  // The special decides this, not the effect type: a dash empower attack raises UltimateActivated
  // but not OffensiveAction.
  if (IsOffensive(pattern.special)) OffensiveAction.Raise();
  RefreshIndicator();
  return true;
}

bool TankAbilityController::TryActivateTactical() {
  const DefinitionPtr tactical = tacticalDefinition_;
  // The active test matters when the effect outlasts the cooldown. With a cooldown of 2 and a
  // duration of 5, a call after 3 seconds finds the cooldown over but is still refused.
  if (!tactical || tacticalCooldownRemaining_ > 0.0f || IsTacticalActive()) return false;
  if (!ApplyEffect(tactical, /*isUltimate=*/false)) return false;
  tacticalCooldownRemaining_ = tactical->Cooldown();
  tacticalDurationRemaining_ = tactical->Duration();
  RefreshIndicator();
  return true;
}

// Sets the modifiers that the effect type calls for; FortressMode takes both kinds. Returns false
// for any other type before changing anything. A missing motor or modifier controller is skipped
// and the result is still true, so true means the type was handled, not that each modifier was
// set.
bool TankAbilityController::ApplyEffect(const DefinitionPtr& definition, bool isUltimate) {
  if (!definition) return false;
  const characters::AbilityEffectType type = definition->EffectType();
  const bool shields = type == characters::AbilityEffectType::FrontalShield ||
                       type == characters::AbilityEffectType::FortressMode;
  const bool moves = type == characters::AbilityEffectType::EngineBoost ||
                     type == characters::AbilityEffectType::FortressMode;
  if (!shields && !moves) return false;
  if (shields) {
    if (combat::DamageModifierController* m = damageModifiers.get())
      m->SetIncomingModifier(definition.get(), definition->IncomingDamageMultiplier());
  }
  if (moves) {
    if (tanks::TankMotor* m = motor.get())
      m->SetMovementModifier(definition.get(), definition->MoveSpeedMultiplier(),
                             definition->AccelerationMultiplier());
  }
  if (vfx::CombatVfxPool* pool = vfxPool.get()) {
    pool->Play(
        vfx::CombatVfxType::Ability, transform().position() + engine::Vector3(0, kEffectHeight, 0),
        engine::Quaternion(1, 0, 0, 0), isUltimate ? kUltimateEffectScale : kTacticalEffectScale,
        combat::CharacterCombatQuery::CombatantObject(gameObject()));
  }
  return true;
}

// Asks for both kinds of modifier to be removed without looking at the type. ResetState and
// OnDisable also call it when no effect is running.
void TankAbilityController::EndEffect(const DefinitionPtr& definition) {
  if (!definition) return;
  if (tanks::TankMotor* m = motor.get()) m->RemoveMovementModifier(definition.get());
  if (combat::DamageModifierController* m = damageModifiers.get())
    m->RemoveIncomingModifier(definition.get());
}

void TankAbilityController::StopHeroAttacks() {
  if (auto* executor = GetComponent<combat::IHeroAttackExecutor>()) executor->CancelSequences();
  if (auto* effects = GetComponent<combat::CharacterCombatEffects>()) effects->ResetEffects();
}

// Clears the cooldowns as well, so a tactical ability that is set is ready at once, while the
// ultimate still needs its meter.
void TankAbilityController::ResetState() {
  StopHeroAttacks();
  EndEffect(tacticalDefinition_);
  EndEffect(ultimateDefinition_);
  tacticalCooldownRemaining_ = ultimateCooldownRemaining_ = 0.0f;
  tacticalDurationRemaining_ = ultimateDurationRemaining_ = 0.0f;
  if (combat::TankWeapon* w = weapon.get()) w->ClearArmedShot();
  if (RocketBarrageLauncher* l = rocketBarrageLauncher.get()) l->Cancel(true);
  RefreshIndicator();
}

void TankAbilityController::SetDefinitions(DefinitionPtr tactical, DefinitionPtr ultimate) {
  // Must come before the new definitions are stored: EndEffect removes modifiers by the old
  // pointers, and after the swap those would no longer be at hand.
  ResetState();
  tacticalDefinition_ = std::move(tactical);
  ultimateDefinition_ = std::move(ultimate);
  // The profile is passed on even when it is null, so the sounds do not keep the previous
  // ultimate.
  if (auto* audio = GetComponent<combat::ICombatSound>())
    audio->SetUltimateProfile(ultimateDefinition_);
  if (auto* pool = GetComponent<vfx::CombatVfxPool>()) {
    pool->WarmProfile(ultimateDefinition_ ? ultimateDefinition_->VfxProfile().get() : nullptr);
  }
  RefreshIndicator();
}

void TankAbilityController::SetIndicatorMaterial(
    std::shared_ptr<engine::render::Material> material) {
  GameObject* indicator = activeIndicator.get();
  if (!material || !indicator) return;
  if (auto* renderer = indicator->GetComponent<engine::render::MeshRenderer>())
    renderer->SetSharedMaterial(std::move(material));
}

// Ends whatever is running but keeps both cooldowns, unlike ResetState, so disabling the component
// does not refresh the abilities.
void TankAbilityController::OnDisable() {
  EndEffect(tacticalDefinition_);
  EndEffect(ultimateDefinition_);
  if (RocketBarrageLauncher* l = rocketBarrageLauncher.get()) l->Cancel(true);
  StopHeroAttacks();
  tacticalDurationRemaining_ = ultimateDurationRemaining_ = 0.0f;
  RefreshIndicator();
}

void TankAbilityController::RefreshIndicator() {
  GameObject* indicator = activeIndicator.get();
  if (!indicator) return;
  const bool active = IsTacticalActive() || IsUltimateActive();
  // This runs on every time step, so the object is switched only when its state really differs.
  if (indicator->activeSelf() != active) indicator->SetActive(active);
}

void TankAbilityController::PlayUltimateSound() {
  if (auto* audio = GetComponent<combat::ICombatSound>()) audio->PlayUltimate();
}

}  // namespace brasswold::abilities

/*
 * Runs timed effects on one combatant by comparing stored end times with the game clock. Slow and
 * Protect find the motor and the damage modifier on first use and push values into them; Update
 * polls the end times and withdraws those values. FireIntervalMultiplier and ConsumeBonus check
 * the clock when called, so they need no tick. The lasting visual comes from a pool and is tracked
 * by handle and generation number.
 */
#include "game/combat/character_combat_effects.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/types.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/combat/character_combat_query.h"
#include "game/combat/combat_sound.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/tanks/tank_motor.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::combat {

using engine::core::Time;
namespace math = engine::math;

namespace {
double Now() {
  return Time::time();
}
}  // namespace

void CharacterCombatEffects::Slow(float amount, float duration) {
  amount = math::Clamp01(amount);
  const double until = Now() + duration;
  SlowEntry* same = nullptr;
  for (SlowEntry& entry : slows_) {
    // One entry is kept per strength. With 0.3 running until 5, another 0.3 until 4 changes
    // nothing, and one until 7 moves the end to 7.
    if (math::Approximately(entry.amount, amount)) {
      same = &entry;
      break;
    }
  }
  if (!same) {
    slows_.push_back({amount, until});
  } else if (until > same->until) {
    same->until = until;
  }
  // Must come before RefreshSlow, which writes to the motor only through this handle.
  if (!motor_) motor_ = GetComponent<tanks::TankMotor>();
  RefreshSlow();
}

void CharacterCombatEffects::RefreshSlow() {
  const double now = Now();
  float strongest = 0;
  // Walks backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = slows_.size(); i-- > 0;) {
    if (now >= slows_[i].until) {
      slows_.erase(slows_.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (slows_[i].amount > strongest) strongest = slows_[i].amount;
  }
  // The motor is touched only when the strongest slow changes. With 0.5 until 3 and 0.3 until 6,
  // it gets the factor 0.5 first, 0.7 from 3 on, and loses the modifier at 6.
  if (math::Approximately(strongest, slowAmount_)) return;
  slowAmount_ = strongest;
  tanks::TankMotor* motor = motor_.get();
  if (!motor) return;
  if (strongest > 0.0f) {
    motor->SetMovementModifier(this, 1.0f - strongest, 1.0f);
  } else {
    motor->RemoveMovementModifier(this);
  }
}

void CharacterCombatEffects::Protect(float reduction, float duration) {
  if (!defense_) defense_ = GetComponent<DamageModifierController>();
  if (DamageModifierController* defense = defense_.get()) {
    defense->SetIncomingModifier(this, 1.0f - math::Clamp01(reduction));
  }
  protectionUntil_ = Now() + duration;
}

void CharacterCombatEffects::Overdrive(float multiplier, float duration) {
  fireRate_ = multiplier;
  overdriveUntil_ = Now() + duration;
}

void CharacterCombatEffects::Empower(float value, float duration) {
  bonus_ = value;
  empowerUntil_ = Now() + duration;
}

// The end time alone marks a bonus as pending, so clearing it makes a second call return 0. A
// bonus that ran out unused leaves the visual to end by itself.
float CharacterCombatEffects::ConsumeBonus() {
  if (Now() >= empowerUntil_) {
    empowerUntil_ = 0;
    return 0.0f;
  }
  const float bonus = bonus_;
  empowerUntil_ = 0;
  if (bonus > 0.0f) StopPresentation();
  return bonus;
}

float CharacterCombatEffects::FireIntervalMultiplier() const {
  // The old fireRate_ is ignored once the end time is reached, so nothing has to reset it.
  return Now() < overdriveUntil_ ? fireRate_ : 1.0f;
}

void CharacterCombatEffects::StopPresentation() {
  if (vfx::PooledCombatVfx* visual = activePresentation_.get()) {
    // The generation noted at the start goes with the stop, so a pooled visual reused since then
    // can be told from the one started here.
    visual->Stop(presentationGeneration_);
  }
  activePresentation_.Reset();
  presentationGeneration_ = 0;
}

void CharacterCombatEffects::Present(const std::shared_ptr<characters::UltimateVfxProfile>& profile,
                                     float seconds) {
  // Runs before the checks below, so a null profile or a missing pool still ends the previous
  // visual.
  StopPresentation();
  if (!profile) return;
  auto* pool = GetComponent<vfx::CombatVfxPool>();
  if (!pool) return;
  engine::core::GameObject* self = gameObject();
  engine::core::GameObject* combatant = CharacterCombatQuery::CombatantObject(self);
  // The callback may run long after this call: it reaches the combatant through handles and
  // keeps the profile alive itself.
  engine::core::Ref<engine::core::GameObject> selfRef(self);
  engine::core::Ref<engine::core::GameObject> combatantRef(combatant);
  std::shared_ptr<const characters::UltimateVfxProfile> finishProfile = profile;
  auto onNaturalEnd = [selfRef, combatantRef, finishProfile]() {
    engine::core::GameObject* owner = selfRef.get();
    if (!owner) return;
    if (auto* effects = owner->GetComponent<vfx::CombatVfxPool>()) {
      // Plays where the owner stands when the visual ends, not where it began, and passes no
      // callback, so the finish starts nothing further.
      effects->PlayProfile(finishProfile->finish,
                           owner->transform().position() + engine::Vector3(0, 0.5f, 0),
                           math::Identity(), 0.3f, 1.0f, owner, combatantRef.get(), nullptr);
    }
    if (auto* emitter = owner->GetComponent<combat::ICombatSound>()) {
      emitter->PlayUltimateFinish(finishProfile.get());
    }
  };
  vfx::PooledCombatVfx* visual =
      pool->PlayProfile(profile->active, transform().position(), math::Identity(), seconds,
                        profile->activeScale, self, combatant, std::move(onNaturalEnd));
  if (!visual) return;
  activePresentation_ = visual;
  presentationGeneration_ = visual->Generation();
}

void CharacterCombatEffects::ResetEffects() {
  if (tanks::TankMotor* motor = motor_.get()) motor->RemoveMovementModifier(this);
  if (DamageModifierController* defense = defense_.get()) defense->RemoveIncomingModifier(this);
  slows_.clear();
  // Without this, a later slow of the same strength would look unchanged to RefreshSlow and not
  // reach the motor.
  slowAmount_ = 0;
  protectionUntil_ = 0;
  overdriveUntil_ = 0;
  empowerUntil_ = 0;
  StopPresentation();
}

void CharacterCombatEffects::Update() {
  // The pass that erases the last entry also removes the motor modifier, so an empty list needs no
  // work.
  if (!slows_.empty()) RefreshSlow();
  if (protectionUntil_ > 0 && Now() >= protectionUntil_) {
    if (DamageModifierController* defense = defense_.get()) defense->RemoveIncomingModifier(this);
    protectionUntil_ = 0;
  }
}

void CharacterCombatEffects::OnDisable() {
  // Update is what withdraws slows and protection, so they are ended here and not left on the
  // motor and the damage modifier.
  ResetEffects();
}

void CharacterCombatEffects::RemapReferences(const engine::core::RefRemap& map) {
  // Each handle member has to pass through the map; a new one must be added here.
  motor_.Remap(map);
  defense_.Remap(map);
  activePresentation_.Remap(map);
}

}  // namespace brasswold::combat

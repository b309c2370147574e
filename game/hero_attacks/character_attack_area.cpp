/*
 * Runs one attack area from start to end. Begin stores the pattern and activates the object,
 * Advance runs each Tick that has come due, and Finish plays the closing effects and deactivates
 * the object. The run's owner and pattern are cleared in OnDisable, so switching the object off by
 * other means ends the run as well. A hit may lead to that in the middle of a tick, which is why
 * the owner and pattern are tested again inside the loops.
 */
#include "game/hero_attacks/character_attack_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/types.h"
#include "engine/physics/physics.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/combat/combat_sound.h"
#include "game/combat/health.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::hero_attacks {

using engine::Vector3;
using engine::core::GameObject;
namespace physics = engine::physics;
namespace math = engine::math;

namespace {
constexpr auto kIgnoreTriggers = physics::QueryTriggerInteraction::Ignore;
}  // namespace

// A copy is a fresh idle area: the run-time state belongs to the original.
CharacterAttackArea::CharacterAttackArea(const CharacterAttackArea& other) : Component(other) {
  visited_.reserve(kOverlapCapacity);
}

void CharacterAttackArea::Begin(GameObject* source, const characters::AttackPattern& action,
                                Vector3 position, bool chargesUlt) {
  owner_ = source;
  pattern_ = action;
  charge_ = chargesUlt;
  elapsed_ = 0;
  // The first tick is due at time 0, so it runs on the first Advance and not a quarter second
  // later.
  nextTick_ = 0;
  gameObject()->transform().SetPosition(position);
  gameObject()->SetActive(true);

  const auto& profile = pattern_->Presentation;
  if (!profile || !source) return;
  presentationPosition_ = GroundBelow(position);
  auto* pool = source->GetComponent<vfx::CombatVfxPool>();
  if (!pool) return;
  const float radius = pattern_->radius;
  vfx::PooledCombatVfx* visual = pool->PlayProfile(
      profile->active, presentationPosition_, math::Identity(), std::max(0.25f, pattern_->duration),
      std::max(0.1f, radius), nullptr, nullptr, nullptr);
  if (!visual) return;
  visual->ShowGeometry(presentationPosition_, presentationPosition_ + math::kForward, profile.get(),
                       radius, 0.0f);
  presentation_ = visual;
  // The effect object comes from a pool and can be played again for something else. The generation
  // kept here tells Stop which play is meant.
  presentationGeneration_ = visual->Generation();
}

// Finds the height to draw at. The ray covers 0.65 above to 0.65 below the position, and the
// result never drops below the position itself: from y 0, a step at 0.3 gives 0.42, while a floor
// at -0.4 gives 0.12.
Vector3 CharacterAttackArea::GroundBelow(Vector3 position) {
  const Vector3 start = position + Vector3(0, 0.65f, 0);
  const int count =
      physics::Physics::RaycastNonAlloc(start, Vector3(0, -1, 0), presentationSurfaces_, 1.3f,
                                        combat::CharacterCombatQuery::kMask, kIgnoreTriggers);
  float y = position.y;
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit& hit = presentationSurfaces_[size_t(i)];
    // A normal with y under 0.8 belongs to a surface steeper than about 37 degrees, which does not
    // count as ground.
    if (!hit.collider || hit.normal.y < 0.8f) continue;
    if (combat::CharacterCombatQuery::HealthOf(hit.collider) ||
        combat::CharacterCombatQuery::BelongsToProjectile(hit.collider)) {
      continue;
    }
    y = std::max(y, hit.point.y);
  }
  return Vector3(position.x, y + 0.12f, position.z);
}

void CharacterAttackArea::Update() {
  Advance(engine::core::Time::deltaTime());
}

void CharacterAttackArea::Advance(float deltaTime) {
  if (!pattern_) return;
  if (!owner_) {
    gameObject()->SetActive(false);
    return;
  }
  elapsed_ += std::max(0.0f, deltaTime);
  const float duration = pattern_->duration;
  // The minimum gives an area of duration 0 exactly one tick: 0 is below 0.01, but the next due
  // time, 0.25, is not.
  const float lifetime = std::max(duration, 0.01f);
  // Several ticks may run in one long frame.
  while (pattern_ && elapsed_ >= nextTick_ && nextTick_ < lifetime) {
    // The last tick covers only what is left. A duration of 0.6 ticks at 0, 0.25 and 0.5 with
    // scales 0.25, 0.25 and 0.1, which add up to 0.6.
    const float scale = duration <= 0.0f ? 1.0f : std::min(kTickInterval, duration - nextTick_);
    Tick(scale);
    nextTick_ += kTickInterval;
  }
  if (pattern_ && elapsed_ >= lifetime) Finish();
}

void CharacterAttackArea::Tick(float scale) {
  GameObject* owner = owner_.get();
  if (!owner || !pattern_) return;
  const Vector3 position = transform().position();
  visited_.clear();
  const int count = physics::Physics::OverlapSphereNonAlloc(
      position + Vector3(0, kSearchHeight, 0), std::max(0.0f, pattern_->radius), overlaps_,
      combat::CharacterCombatQuery::kMask, kIgnoreTriggers);

  // The tick works on its own copy, which shares the execution's displaced set.
  characters::AttackPattern tick = pattern_->Copy();
  tick.damage *= scale;
  // The sign is forced, so a pull authored as 3 or as -3 displaces by -3 either way.
  if (tick.special == characters::SpecialAction::Pull)
    tick.displacement = -std::fabs(tick.displacement);
  const float slow = tick.slow;
  const float healing = tick.healing;
  const bool charge = charge_;

  for (int i = 0; i < count && owner_; ++i) {
    combat::Health* target = combat::CharacterCombatQuery::HealthOf(overlaps_[size_t(i)]);
    if (!target || std::find(visited_.begin(), visited_.end(), target) != visited_.end()) {
      continue;
    }
    // Marked before the line test, so a target with several colliders is tested and hit at most
    // once per tick, even when its line is blocked.
    visited_.push_back(target);
    if (!combat::CharacterCombatQuery::Clear(
            combat::CharacterCombatQuery::Raised(position),
            combat::CharacterCombatQuery::Raised(target->transform().position()), owner,
            target->gameObject())) {
      continue;
    }
    if (combat::CharacterCombatQuery::Hostile(owner, target)) {
      // The damage may remove the target, so a reference is held to check it before the slow is
      // applied.
      engine::core::Ref<GameObject> victim(target->gameObject());
      combat::CharacterCombatQuery::Damage(owner, target, tick, charge, position);
      // A harmless area keeps its targets slowed tick by tick instead.
      if (slow > 0.0f && tick.damage <= 0.0f && victim) {
        // The slow lasts 0.35 s against a tick of 0.25 s, so it does not lapse between two ticks.
        combat::CharacterCombatQuery::Slow(victim.get(), slow, kRenewedSlowSeconds);
      }
    } else if (healing > 0.0f) {
      target->ApplyHealing(healing * scale);
    }
  }

  if (!tick.Presentation && owner_) {
    if (auto* pool = owner_->GetComponent<vfx::CombatVfxPool>()) {
      pool->Play(vfx::CombatVfxType::Ability, position, math::Identity(),
                 std::max(1.0f, tick.radius), nullptr);
    }
  }
}

void CharacterAttackArea::Finish() {
  const auto profile = pattern_ ? pattern_->Presentation : nullptr;
  if (profile && owner_) {
    if (auto* pool = owner_->GetComponent<vfx::CombatVfxPool>()) {
      pool->PlayProfile(profile->finish, presentationPosition_, math::Identity(), 0.3f,
                        std::max(0.1f, pattern_->radius), nullptr, nullptr, nullptr);
    }
    if (auto* emitter = owner_->GetComponent<combat::ICombatSound>()) {
      emitter->PlayUltimateFinish(profile.get());
    }
  }
  // Comes last, because OnDisable clears the owner and the pattern used above.
  gameObject()->SetActive(false);
}

void CharacterAttackArea::OnDisable() {
  // The visual of an area without duration is left to play out its minimum time; it would
  // otherwise vanish in the frame it appeared.
  if (pattern_ && pattern_->duration > 0.0f) {
    if (vfx::PooledCombatVfx* visual = presentation_.get()) visual->Stop(presentationGeneration_);
  }
  presentation_.Reset();
  presentationGeneration_ = 0;
  owner_.Reset();
  pattern_.reset();
}

}  // namespace brasswold::hero_attacks

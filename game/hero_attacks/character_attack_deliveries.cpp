// What one emission of a hero attack does, for every delivery but Area: where the shot starts
// and where its flash is drawn, the projectile launch, the hitscan trace with its penetration
// and chaining, the melee and cone sweep, and the effects that mark each step.

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/physics/physics.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/combat/combat_sound.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/common/match_link.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/tanks/tank_visual_rig.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::hero_attacks {

using engine::Vector3;
using engine::core::GameObject;
namespace physics = engine::physics;
namespace math = engine::math;
using Query = combat::CharacterCombatQuery;

namespace {
constexpr auto kIgnoreTriggers = physics::QueryTriggerInteraction::Ignore;
}  // namespace

// Finds the world position of the socket for this emission. When the rig, the presenter or the
// socket is absent it returns nothing, and Emit then flashes at the origin.
std::optional<Vector3> CharacterAttackExecutor::EmissionSocket(int index) const {
  const auto* loadouts = GetComponent<loadout::TankLoadoutController>();
  const tanks::TankVisualRig* rig = loadouts ? loadouts->Visual() : nullptr;
  if (!rig) return std::nullopt;
  const auto* presenter = rig->GetComponent<hero_animation::HeroAnimationPresenter>();
  if (!presenter)
    presenter = rig->GetComponentInChildren<hero_animation::HeroAnimationPresenter>(true);
  if (!presenter) return std::nullopt;
  const auto& sockets = presenter->EmissionSockets();
  if (sockets.empty()) return std::nullopt;
  // The index wraps round the list: with two sockets, emissions 0, 1, 2 and 3 use the first,
  // second, first and second.
  const GameObject* socket = sockets[size_t(index) % sockets.size()].get();
  if (!socket) return std::nullopt;
  return socket->transform().position();
}

// Carries out the delivery first and draws its effects afterwards. The shot starts at Origin()
// whatever the socket says; the socket only moves the flash, so a weapon's pose does not change
// what is hit.
void CharacterAttackExecutor::Emit(const characters::AttackPattern& pattern, Vector3 direction,
                                   Vector3 target, bool charge, int index) {
  GameObject* self = gameObject();
  const Vector3 origin = Origin();
  Vector3 flash = origin;
  if (const auto socket = EmissionSocket(index)) {
    // The way to the socket is tested at the origin's height, so the height of the weapon plays no
    // part in whether the flash is blocked.
    const Vector3 level(socket->x, origin.y, socket->z);
    const Vector3 safe = Query::SafeFlashPosition(origin, level, self);
    // A clear way to the socket flashes at the socket itself; otherwise before the blocker.
    flash = math::SqrMagnitude(safe - level) < 0.0001f ? *socket : safe;
  }

  switch (pattern.delivery) {
    case characters::AttackDelivery::Projectile:
    case characters::AttackDelivery::Lob:
      // When there is no pool, or it yields no projectile, nothing is launched, but the effects
      // below still play.
      if (combat::ProjectilePool* pool = pool_.get()) {
        if (combat::Projectile* projectile = pool->Get()) {
          projectile->LaunchCharacter(origin, direction, pattern, target, self,
                                      pool->ReleaseAction(), charge);
        }
      }
      break;
    case characters::AttackDelivery::Hitscan:
      Trace(pattern, origin, direction, charge);
      break;
    case characters::AttackDelivery::Melee:
    case characters::AttackDelivery::Cone:
      Cone(pattern, origin, direction, charge);
      break;
    case characters::AttackDelivery::Area:
      break;
  }

  vfx::CombatVfxPool* effects = vfx_.get();
  const bool sweep = pattern.delivery == characters::AttackDelivery::Melee ||
                     pattern.delivery == characters::AttackDelivery::Cone;
  if (const auto& profile = pattern.Presentation) {
    if (effects) {
      effects->PlayProfile(profile->emission, flash, math::LookRotation(direction), 0.18f,
                           profile->emissionScale, nullptr, nullptr, nullptr);
    }
    // Emissions that charge the ultimate meter skip this sound.
    if (!charge) {
      if (auto* emitter = GetComponent<combat::ICombatSound>()) {
        emitter->PlayUltimateEmission(profile.get());
      }
    }
    if (sweep && effects) {
      effects->PlayGeometry(profile.get(), origin, origin + direction * pattern.range,
                            ConeVisualReach(origin, direction, pattern.range), pattern.spread);
    }
    // A pattern with a presentation uses that alone; the generic muzzle and cone effects below are
    // for patterns without one.
    return;
  }
  if (!effects) return;
  effects->Play(vfx::CombatVfxType::Muzzle, flash, math::LookRotation(direction), 1.0f, nullptr);
  if (pattern.delivery == characters::AttackDelivery::Cone) {
    const float reach = ConeVisualReach(origin, direction, pattern.range);
    // The drawn width grows with range up to a limit: a range of 5 gives 1, and from 6.75 on it
    // stays 1.35.
    effects->PlayCone(origin, origin + direction * reach, std::min(1.35f, pattern.range * 0.2f),
                      Combatant());
  }
}

// Works in two stages, first on the colliders touching the origin and then on those along the ray.
// Both stages and Chain share visited_, so no target is damaged twice by one trace.
void CharacterAttackExecutor::Trace(const characters::AttackPattern& pattern, Vector3 origin,
                                    Vector3 direction, bool charge) {
  GameObject* self = gameObject();
  auto* emitter = GetComponent<combat::ICombatSound>();
  const bool chains = pattern.special == characters::SpecialAction::Chain;
  // Counts targets, friendly ones included, and those reached by a chain. With 3, the trace ends
  // at the target that brings visited_ to three or more. With 0 it still strikes one, because the
  // test comes after the insert.
  const size_t penetration = size_t(std::max(0, pattern.penetration));
  visited_.clear();

  // What the origin itself stands in. A trace that ends here draws no line.
  physics::Collider* contact = nullptr;
  Vector3 point = origin;
  // The targets already visited are passed in, so each pass must insert the one it found or the
  // loop would meet the same contact again.
  while (Query::InitialContact(origin, 0.001f, self, contact, point, &visited_)) {
    if (!contact) return;  // saturated: blocked at once
    PresentImpact(pattern, point);
    combat::Health* target = Query::HealthOf(contact);
    if (!target) {
      if (emitter) emitter->PlayWallImpact(point);
      return;
    }
    visited_.insert(target);
    if (Query::Hostile(self, target)) {
      Query::Damage(self, target, pattern, charge, origin);
      if (chains) Chain(pattern, target, charge);
    }
    if (visited_.size() >= penetration) return;
  }

  const int count = physics::Physics::RaycastNonAlloc(origin, direction, hits_, pattern.range,
                                                      Query::kMask, kIgnoreTriggers);
  // A saturated trace cannot be trusted: nothing further, no marks, no line.
  if (count >= kHitCapacity) return;
  const std::span<physics::RaycastHit> hits(hits_.data(), size_t(count));
  // The loop relies on nearest first: a wall must stop the trace before anything behind it is
  // reached, and penetration must be spent on the closer targets.
  combat::HitDistanceComparer::Sort(hits);

  vfx::CombatVfxPool* effects = vfx_.get();
  // The line runs the full range unless a wall or the last target allowed ends it sooner.
  Vector3 end = origin + direction * pattern.range;
  for (const physics::RaycastHit& hit : hits) {
    // The shooter's own colliders and projectiles in flight neither stop the trace nor leave a
    // mark.
    if (!hit.collider || Query::IsUnder(hit.collider, self) ||
        Query::BelongsToProjectile(hit.collider)) {
      continue;
    }
    if (pattern.Presentation) {
      PresentImpact(pattern, hit.point);
    } else if (effects) {
      effects->Play(vfx::CombatVfxType::Impact, hit.point, math::Identity(), 0.65f, nullptr);
    }
    combat::Health* target = Query::HealthOf(hit.collider);
    if (!target) {
      if (emitter) emitter->PlayWallImpact(hit.point);
      end = hit.point;
      break;
    }
    // A target struck earlier, or reached by a chain, is passed without damage.
    if (visited_.count(target)) continue;
    visited_.insert(target);
    if (Query::Hostile(self, target)) {
      Query::Damage(self, target, pattern, charge, origin);
      if (chains) Chain(pattern, target, charge);
    }
    if (visited_.size() >= penetration) {
      end = hit.point;
      break;
    }
  }

  if (!effects) return;
  if (pattern.Presentation) {
    effects->PlayGeometry(pattern.Presentation.get(), origin, end, 0.0f, 0.0f);
  } else {
    effects->PlayTrace(origin, end, Combatant());
  }
}

// Jumps from target to target, each time searching around the one struck last. The first target
// must already be in visited_, or the chain could turn back to it. The chain ends early when no
// candidate is left.
void CharacterAttackExecutor::Chain(const characters::AttackPattern& pattern, combat::Health* first,
                                    bool charge) {
  GameObject* self = gameObject();
  vfx::CombatVfxPool* effects = vfx_.get();
  combat::Health* current = first;
  for (int link = 0; link < kChainLinks && current; ++link) {
    const Vector3 from = current->transform().position();
    const int count = physics::Physics::OverlapSphereNonAlloc(from, kChainRadius, overlaps_,
                                                              Query::kMask, kIgnoreTriggers);
    combat::Health* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
      combat::Health* candidate = Query::HealthOf(overlaps_[size_t(i)]);
      if (!candidate || visited_.count(candidate) || !Query::Hostile(self, candidate)) continue;
      // Enemies the attacker cannot see are passed over, so a chain does not strike hidden ones.
      if (!common::MatchLink::IsVisibleTo(candidate->gameObject(), self)) continue;
      const Vector3 at = candidate->transform().position();
      // Squared distances order the candidates as well as real ones would and need no root.
      const float distance = math::SqrMagnitude(at - from);
      // A candidate at the same distance as the best does not replace it.
      if (!(distance < bestDistance)) continue;
      // A blocked candidate leaves the best one unchanged, so a farther enemy with a clear line
      // can win: one at 2 m behind a wall loses to one at 3 m in the open.
      if (!Query::Clear(Query::Raised(from), Query::Raised(at), self, candidate->gameObject())) {
        continue;
      }
      best = candidate;
      bestDistance = distance;
    }
    if (!best) return;
    visited_.insert(best);
    const Vector3 to = best->transform().position();
    if (effects) {
      effects->PlayGeometry(pattern.Presentation.get(), Query::Raised(from), Query::Raised(to),
                            0.0f, 0.0f);
    }
    PresentImpact(pattern, Query::Raised(to));
    // The hit is dealt from the previous target's position, not the shooter's, with the same
    // pattern for each link.
    Query::Damage(self, best, pattern, charge, from);
    current = best;
  }
}

// Takes what lies in a sphere of the pattern's range, then keeps the targets that are inside the
// angle and have a clear line from the origin.
void CharacterAttackExecutor::Cone(const characters::AttackPattern& pattern, Vector3 origin,
                                   Vector3 direction, bool charge) {
  GameObject* self = gameObject();
  visited_.clear();
  const int count = physics::Physics::OverlapSphereNonAlloc(
      origin, std::max(0.0f, pattern.range), overlaps_, Query::kMask, kIgnoreTriggers);
  // The spread is the full opening: 60 degrees reaches 30 to either side of the aim.
  const float halfAngle = pattern.spread / 2.0f;
  for (int i = 0; i < count; ++i) {
    combat::Health* target = Query::HealthOf(overlaps_[size_t(i)]);
    // A target with several colliders turns up once for each; only the first is handled.
    if (!target || !visited_.insert(target).second) continue;
    const Vector3 aim = Query::Raised(target->transform().position());
    // The angle is taken to the target's raised centre, so a body that only brushes the edge of
    // the cone is not hit.
    if (math::Angle(direction, aim - origin) > halfAngle) continue;
    if (!Query::Clear(origin, aim, self, target->gameObject())) continue;
    // The impact is shown only where damage was really dealt.
    if (Query::Damage(self, target, pattern, charge, origin) > 0.0f) PresentImpact(pattern, aim);
  }
}

// Shortens the drawn cone at the first wall along its middle; a wall at 3 in a range of 5 gives 3.
// Damage does not depend on it, since Cone tests a line for each target. It overwrites hits_, so
// it must not be called while Trace is still reading them.
float CharacterAttackExecutor::ConeVisualReach(Vector3 origin, Vector3 direction, float range) {
  const int count = physics::Physics::RaycastNonAlloc(origin, direction, hits_, range, Query::kMask,
                                                      kIgnoreTriggers);
  float reach = range;
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit& hit = hits_[size_t(i)];
    if (!hit.collider || Query::IsUnder(hit.collider, gameObject()) ||
        Query::BelongsToProjectile(hit.collider) || Query::HealthOf(hit.collider)) {
      continue;
    }
    // The hits are not sorted here, so the smallest distance is gathered over all of them.
    reach = std::min(reach, hit.distance);
  }
  return reach;
}

// Does nothing for a pattern without a presentation; along the ray, Trace plays the generic impact
// in that case.
void CharacterAttackExecutor::PresentImpact(const characters::AttackPattern& pattern,
                                            Vector3 point) {
  const auto& profile = pattern.Presentation;
  vfx::CombatVfxPool* effects = vfx_.get();
  if (!profile || !effects) return;
  effects->PlayProfile(profile->impact, point, math::Identity(), 0.35f, profile->impactScale,
                       nullptr, nullptr, nullptr);
}

}  // namespace brasswold::hero_attacks

/*
 * Answers the spatial questions of hero attacks and applies their hits. Clear, InitialContact and
 * SafeFlashPosition query the physics world, leaving out projectiles and the owner's own
 * colliders. Damage checks hostility, takes the health, then hands slow and push on to Slow and
 * Move. The queries share two process-wide buffers, so a result must be used up before the next
 * query fills the same buffer, and they must not run on two threads at once. A full buffer may
 * have cut hits off, so it is read as an obstruction.
 */
#include "game/combat/character_combat_query.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/attack_pattern.h"
#include "game/combat/character_combat_effects.h"
#include "game/combat/combat_sound.h"
#include "game/combat/combatant.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_link.h"
#include "game/tanks/tank_motor.h"

namespace brasswold::combat {

using engine::Vector3;
using engine::core::GameObject;
namespace physics = engine::physics;
namespace math = engine::math;

const HitDistanceComparer HitDistanceComparer::Instance{};

namespace {

constexpr auto kIgnoreTriggers = physics::QueryTriggerInteraction::Ignore;

// The two buffers shared by every query of the process.
std::array<physics::RaycastHit, CharacterCombatQuery::kBufferSize>& Blockers() {
  static std::array<physics::RaycastHit, CharacterCombatQuery::kBufferSize> buffer{};
  return buffer;
}
std::array<physics::Collider*, CharacterCombatQuery::kBufferSize>& InitialContacts() {
  static std::array<physics::Collider*, CharacterCombatQuery::kBufferSize> buffer{};
  return buffer;
}

Vector3 Horizontal(Vector3 v) {
  return Vector3(v.x, 0.0f, v.z);
}

}  // namespace

void HitDistanceComparer::Sort(std::span<physics::RaycastHit> hits) {
  // Insertion sort: stable and allocation-free, and the physics facade already hands hits
  // over nearest first, so this is a single pass in practice.
  for (size_t i = 1; i < hits.size(); ++i) {
    // Copied out because the shifting below overwrites its slot.
    physics::RaycastHit hit = hits[i];
    size_t j = i;
    while (j > 0 && Instance(hit, hits[j - 1])) {
      hits[j] = hits[j - 1];
      --j;
    }
    hits[j] = hit;
  }
}

bool CharacterCombatQuery::BelongsToProjectile(const physics::Collider* collider) {
  return collider && collider->GetComponentInParent<Projectile>(true) != nullptr;
}

Health* CharacterCombatQuery::HealthOf(const physics::Collider* collider) {
  return collider ? collider->GetComponentInParent<Health>(true) : nullptr;
}

bool CharacterCombatQuery::IsUnder(const physics::Collider* collider, const GameObject* node) {
  // A null node gives false, so a query without an owner or a destination leaves out nothing on
  // that account.
  return collider && node && collider->gameObject()->IsUnder(node);
}

GameObject* CharacterCombatQuery::CombatantObject(GameObject* object) {
  // Looks at the object itself only, not at its parents; an object without a combatant gives null.
  return object && object->GetComponent<ICombatant>() ? object : nullptr;
}

bool CharacterCombatQuery::Hostile(const GameObject* owner, const Health* target) {
  if (!target || target->CurrentHealth() <= 0.0f) return false;
  const GameObject* targetObject = target->gameObject();
  // The owner's own health, and that of objects beneath it, is not a target.
  if (owner && targetObject->IsUnder(owner)) return false;
  // Without a verdict from the match the target counts as hostile, so attacks still land there.
  return common::MatchLink::HostileInMatch(owner, targetObject).value_or(true);
}

bool CharacterCombatQuery::Clear(Vector3 from, Vector3 to, const GameObject* owner,
                                 const GameObject* destination) {
  const Vector3 delta = to - from;
  const float sqrDistance = math::SqrMagnitude(delta);
  // Points closer than 0.01 (0.0001 squared) count as clear, which also keeps the division below
  // away from zero.
  if (sqrDistance < 0.0001f) return true;
  const float distance = std::sqrt(sqrDistance);
  auto& blockers = Blockers();
  const int count = physics::Physics::RaycastNonAlloc(from, delta / distance, blockers, distance,
                                                      kMask, kIgnoreTriggers);
  if (count >= kBufferSize) return false;
  for (int i = 0; i < count; ++i) {
    const physics::Collider* collider = blockers[size_t(i)].collider;
    if (!collider || BelongsToProjectile(collider)) continue;
    if (IsUnder(collider, owner) || IsUnder(collider, destination)) continue;
    // Combatants do not block the line, whoever they belong to; any other collider that gets this
    // far does.
    if (collider->GetComponentInParent<ICombatant>(true)) continue;
    return false;
  }
  return true;
}

float CharacterCombatQuery::Damage(GameObject* owner, Health* target,
                                   const characters::AttackPattern& pattern, bool chargesUlt,
                                   Vector3 origin) {
  if (!Hostile(owner, target)) return 0.0f;
  // Nothing lands once a match is over, not even from areas and shots still under way.
  if (common::MatchLink::MatchOver()) return 0.0f;
  // A handler of the hit may destroy the target; its memory lives until the end of the frame,
  // but from then on it is reached through handles only.
  engine::core::Ref<Health> targetRef(target);
  engine::core::Ref<GameObject> targetObject(target->gameObject());
  const float dealt = target->ApplyDamage(pattern.damage, owner);
  // Written as a negation so that a NaN result also ends here. A hit that takes no health makes no
  // sound, gives no charge, and neither slows nor pushes.
  if (!(dealt > 0.0f)) return 0.0f;

  if (owner) {
    if (auto* emitter = owner->GetComponent<combat::ICombatSound>()) {
      emitter->PlayTargetImpact(targetRef.get(), !chargesUlt);
    }
    if (chargesUlt) {
      if (auto* charge = owner->GetComponent<UltimateCharge>()) {
        // Charge follows the health really taken, not the pattern's damage: 30 dealt at 0.5 per
        // damage adds 15.
        charge->AddCharge(std::max(0.0f, dealt) * charge->ChargePerDamage());
      }
    }
  }

  GameObject* victim = targetObject.get();
  // The damage still counts for the caller when the hit destroyed the victim; only slow and push
  // are dropped.
  if (!victim) return dealt;
  if (pattern.slow > 0.0f) Slow(victim, pattern.slow, pattern.slowDuration);
  if (pattern.displacement != 0.0f && targetRef) {
    // With a DisplacedTargets set, a target is pushed only when Add reports it as new, so several
    // hits sharing the set push it once. Without a set, each hit pushes.
    const bool first = !pattern.DisplacedTargets || pattern.DisplacedTargets->Add(*targetRef);
    if (first) {
      // Height is dropped so that the push stays level. A negative displacement pulls the victim
      // towards the origin, since Move turns the direction round.
      const Vector3 away = math::Normalized(Horizontal(victim->transform().position() - origin));
      Move(victim, away, pattern.displacement);
    }
  }
  return dealt;
}

void CharacterCombatQuery::Slow(GameObject* victim, float amount, float duration) {
  if (!victim) return;
  auto* effects = victim->GetComponent<CharacterCombatEffects>();
  if (!effects) {
    // The effects component is added on demand, but only to an object with a motor, as a slow
    // would have nothing to act on otherwise.
    if (!victim->GetComponent<tanks::TankMotor>()) return;
    effects = victim->AddComponent<CharacterCombatEffects>();
  }
  if (effects) effects->Slow(amount, duration);
}

// Moves the actor at once, stopping short of the first obstacle. The direction should have unit
// length, because it is multiplied by the travel distance; a near-zero one, or a missing or
// kinematic body, means no move.
void CharacterCombatQuery::Move(GameObject* actor, Vector3 direction, float distance) {
  if (!actor || distance == 0.0f || math::SqrMagnitude(direction) < 0.0001f) return;
  physics::Rigidbody* body = actor->GetComponent<physics::Rigidbody>();
  if (!body || body->isKinematic()) return;
  // The sweep needs a positive length, so the sign goes into the direction: -2 along +x sweeps 2
  // along -x, and an obstacle at 1.5 leaves a travel of 1.5 less kMoveSkin.
  const float sign = distance >= 0.0f ? 1.0f : -1.0f;
  const float length = std::fabs(distance);
  physics::RaycastHit hit;
  const float travel = body->SweepTest(direction * sign, hit, length)
                           ? std::max(0.0f, hit.distance - kMoveSkin)
                           : length;
  const Vector3 destination = body->position() + direction * sign * travel;
  body->SetPosition(destination);
  // Body and transform are both set, so code reading either one sees the new place.
  actor->transform().SetPosition(destination);
}

bool CharacterCombatQuery::InitialContact(Vector3 origin, float radius, const GameObject* owner,
                                          physics::Collider*& contact, Vector3& point,
                                          const HealthSet* alreadyHit) {
  contact = nullptr;
  point = origin;
  auto& buffer = InitialContacts();
  const int count = physics::Physics::OverlapSphereNonAlloc(origin, std::max(0.001f, radius),
                                                            buffer, kMask, kIgnoreTriggers);
  // Reports a contact while contact is still null and point is the origin; callers must check the
  // pointer before using it.
  if (count >= kBufferSize) return true;

  float best = std::numeric_limits<float>::infinity();
  bool bestIsWall = false;
  for (int i = 0; i < count; ++i) {
    physics::Collider* collider = buffer[size_t(i)];
    if (!collider || BelongsToProjectile(collider) || IsUnder(collider, owner)) continue;
    const Health* target = HealthOf(collider);
    // Only targets with health can be skipped this way; a wall is considered on each call.
    if (target && alreadyHit && alreadyHit->count(target)) continue;
    const Vector3 closest = collider->ClosestPoint(origin);
    const float e = math::SqrMagnitude(closest - origin);
    // Strict, so equal distances go on: a wall met after a target at the same distance replaces
    // it, and the next test prevents the reverse.
    if (best < e) continue;
    // Walls win ties against targets.
    if (math::Approximately(e, best) && bestIsWall && target) continue;
    contact = collider;
    point = closest;
    best = e;
    bestIsWall = target == nullptr;
  }
  return contact != nullptr;
}

Vector3 CharacterCombatQuery::SafeFlashPosition(Vector3 origin, Vector3 socket,
                                                const GameObject* owner) {
  physics::Collider* contact = nullptr;
  Vector3 point = origin;
  // When the origin already touches something, the flash goes to the contact point, or to the
  // origin itself if the buffer was full.
  if (InitialContact(origin, 0.001f, owner, contact, point, nullptr)) return point;
  const Vector3 delta = socket - origin;
  const float sqrDistance = math::SqrMagnitude(delta);
  if (sqrDistance < 0.0001f) return socket;
  const float distance = std::sqrt(sqrDistance);
  const Vector3 direction = delta / distance;
  auto& blockers = Blockers();
  const int count = physics::Physics::RaycastNonAlloc(origin, direction, blockers, distance, kMask,
                                                      kIgnoreTriggers);
  if (count >= kBufferSize) return origin;
  float reach = distance;
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit& hit = blockers[size_t(i)];
    if (!hit.collider || BelongsToProjectile(hit.collider) || IsUnder(hit.collider, owner)) {
      continue;
    }
    // Unlike in Clear, combatants also shorten the reach. With the socket 2 away and a hit at 1.2,
    // the flash sits 1.2 less kFlashSkin from the origin; a hit nearer than the skin gives 0, the
    // origin itself.
    reach = std::min(reach, std::max(0.0f, hit.distance - kFlashSkin));
  }
  return origin + direction * reach;
}

}  // namespace brasswold::combat

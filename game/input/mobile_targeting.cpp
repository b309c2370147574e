/*
 * Narrows the match roster to the enemies a touch shot may go to and keeps the one with the
 * smallest score; a separate query measures how far a line runs before a wall. Both searches share
 * one scan and one validity test and differ only in the score they pass in. Each ray overwrites
 * the hits of the one before, so they must be read before the next cast.
 */
#include "game/input/mobile_targeting.h"

#include <cmath>
#include <optional>
#include <span>

#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/common/match_link.h"

namespace brasswold::input {

namespace {

using engine::Vector3;
using engine::core::GameObject;
using Link = common::MatchLink;
namespace physics = engine::physics;

constexpr physics::LayerMask kMask = physics::AllLayersExcept(MobileTargeting::kIgnoredLayer);

Vector3 Flat(Vector3 v) {
  return Vector3(v.x, 0.0f, v.z);
}

float FlatLength(Vector3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

bool OnScreen(const engine::render::Camera& camera, Vector3 point) {
  const Vector3 viewport = camera.WorldToViewportPoint(point);
  // A point behind the camera can still project into the 0 to 1 square, so its depth must be
  // positive too.
  return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f &&
         viewport.y <= 1.0f;
}

}  // namespace

bool MobileTargeting::IsValid(const GameObject* observer, const GameObject* candidate,
                              const engine::render::Camera* camera, Vector3 origin, float range) {
  if (!observer || !candidate) return false;
  if (!Link::IsAlive(candidate) || !candidate->activeInHierarchy()) return false;
  if (Link::HostileInMatch(observer, candidate) != true) return false;
  if (!Link::IsVisibleTo(candidate, observer)) return false;
  if (!camera) return false;
  const Vector3 at = candidate->transform().position();
  // Tested at the shot's height, not the candidate's own. Range is flat as well: from (0, 0.9, 0)
  // a candidate at (3, 5, 4) gives offset (3, 0, 4) and distance 5, so it passes a range of 5.
  if (!OnScreen(*camera, Vector3(at.x, origin.y, at.z))) return false;
  const Vector3 offset = Flat(at - origin);
  const float distance = FlatLength(offset);
  if (distance > range) return false;
  return ClearLine(observer, candidate, origin, offset, distance);
}

bool MobileTargeting::ClearLine(const GameObject* observer, const GameObject* candidate,
                                Vector3 origin, Vector3 offset, float distance) {
  // Standing on the candidate, nothing can come between.
  if (distance <= 1e-5f) return true;
  // The direction has length 1 only because distance is the length of this same offset. The ray
  // ends at the candidate's position, so a wall beyond it is not reported.
  const int count =
      physics::Physics::RaycastNonAlloc(origin, offset / distance, std::span(hits_), distance,
                                        kMask, physics::QueryTriggerInteraction::Ignore);
  // A full buffer may have left out the hit that blocks: count the line as blocked.
  if (count >= kHitCapacity) return false;
  for (int i = 0; i < count; ++i) {
    const physics::Collider* collider = hits_[static_cast<size_t>(i)].collider;
    if (!collider) continue;
    const GameObject* hit = collider->gameObject();
    // Another combatant in between blocks the line just as a wall does; only the hierarchies of
    // the two ends are let through.
    if (!hit->IsUnder(observer) && !hit->IsUnder(candidate)) return false;
  }
  return true;
}

// The valid candidate with the smallest score; `score` gives a candidate's squared distance,
// or nothing to pass it over. Ties keep the earlier in the roster.
template <typename Score>
GameObject* MobileTargeting::Nearest(const GameObject* observer,
                                     const engine::render::Camera* camera, Vector3 origin,
                                     float range, const Score& score) {
  GameObject* best = nullptr;
  float bestSquared = 0.0f;
  Link::ForEachInMatch(observer, [&](GameObject* candidate) {
    if (!IsValid(observer, candidate, camera, origin, range)) return;
    const std::optional<float> squared = score(candidate);
    // bestSquared starts at 0, so without the test of best no first candidate could ever be taken.
    if (!squared || (best && *squared >= bestSquared)) return;
    best = candidate;
    bestSquared = *squared;
  });
  return best;
}

GameObject* MobileTargeting::FindClosest(const GameObject* observer,
                                         const engine::render::Camera* camera, Vector3 origin,
                                         float range) {
  if (!observer || !camera) return nullptr;
  return Nearest(observer, camera, origin, range, [observer](const GameObject* candidate) {
    // Height counts here, though not in the range test: with the observer at (0, 0, 0), an enemy
    // at (3, 0, 0) scores 9 and beats one at (2, 3, 0), which scores 13.
    return std::optional<float>(engine::math::SqrMagnitude(candidate->transform().position() -
                                                           observer->transform().position()));
  });
}

GameObject* MobileTargeting::FindClosestInDirection(const GameObject* observer,
                                                    const engine::render::Camera* camera,
                                                    Vector3 origin, float range, Vector3 direction,
                                                    float halfAngleDegrees) {
  if (!observer || !camera) return nullptr;
  if (engine::math::SqrMagnitude(direction) < 1e-4f) return nullptr;
  const Vector3 flat = Flat(direction);
  const float length = FlatLength(flat);
  // A vertical direction such as (0, 1, 0) passes the length test above but flattens to nothing,
  // and would divide by zero below.
  if (length <= 0.0f) return nullptr;
  const Vector3 along = flat / length;
  return Nearest(observer, camera, origin, range,
                 [&](const GameObject* candidate) -> std::optional<float> {
                   const Vector3 offset = Flat(candidate->transform().position() - origin);
                   const float squared = engine::math::SqrMagnitude(offset);
                   if (squared < 1e-4f) return std::nullopt;
                   // The angle has no sign, so the cone opens to both sides. With along (0, 0, 1)
                   // and a limit of 22.5, offset (1, 0, 3) lies at about 18.4 degrees and scores
                   // 10, while (1, 0, 2) at about 26.6 is passed over.
                   if (engine::math::Angle(offset, along) > halfAngleDegrees) return std::nullopt;
                   return squared;
                 });
}

float MobileTargeting::DecorDistance(Vector3 origin, Vector3 direction, float range) {
  const int count = physics::Physics::RaycastNonAlloc(
      origin, direction, std::span(hits_), range, kMask, physics::QueryTriggerInteraction::Ignore);
  float nearest = range;
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit& hit = hits_[static_cast<size_t>(i)];
    // Combatants are skipped, so the measured line runs on through them to the wall behind. Taking
    // the minimum over the hits means their order in the buffer does not matter.
    if (!hit.collider || Link::CombatantOf(hit.collider->gameObject())) continue;
    if (hit.distance < nearest) nearest = hit.distance;
  }
  return nearest;
}

}  // namespace brasswold::input

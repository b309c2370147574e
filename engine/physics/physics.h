#pragma once
// World queries and settings. Every query first brings the world up to date with the
// transforms, so positions written earlier in the frame are seen.
//
// The query contract:
// - Each collider is reported at most once per query.
// - A ray or sweep whose start lies inside a collider (deeper than kStartInsideTolerance)
//   does not report that collider; nor does a sweep whose shape already overlaps it.
// - Masks are applied exactly as given: a collider is considered when the bit of its object's
//   layer is set. Nothing is excluded implicitly.
// - Triggers are reported when the rule (or, for UseGlobal, queriesHitTriggers()) says so.
// - Results come in a deterministic order: ray and sweep hits by distance, then by collider
//   creation order; overlaps by collider creation order. When there are more results than
//   the buffer holds, the first ones in that order are kept and the count equals the buffer
//   size: a count equal to the size means "saturated".
// - Nothing is allocated once the internal scratch lists have grown to the largest result
//   seen.
// - Bullet's broadphase finds the candidates; rays, sphere casts, overlaps and closest points
//   are then answered by exact shape geometry (no collision margins). Body sweeps
//   (Rigidbody::SweepTest) use Bullet's convex casts.
//
// Simulation: one Bullet step per fixed step of the frame (none while time is paused), then
// dynamic bodies write their poses back to their transforms, then trigger callbacks run. The
// simulation is deterministic for a given sequence of inputs after Runtime::Reset().

#include <limits>
#include <span>
#include <vector>

#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/query_filter.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"

namespace engine::physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How deep inside a collider a query must start before the collider is skipped.
inline constexpr float kStartInsideTolerance = 1e-4f;

class Physics {
 public:
  // First hit along the ray (nearest; ties by collider creation order).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      LayerMask mask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Every collider along the ray, written to `results`; returns the count.
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into a new vector (allocates; for tools and tests).
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity, LayerMask mask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Every collider a sphere of `radius` touches while moving from `origin` along `direction`.
  // The distance of a hit is how far the sphere's centre travelled.
  static int SphereCastNonAlloc(
      Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
      float maxDistance = kInfinity, LayerMask mask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere / the capsule whose end spheres are centred at
  // point0 and point1.
  static int OverlapSphereNonAlloc(
      Vector3 position, float radius, std::span<Collider*> results, LayerMask mask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapCapsuleNonAlloc(
      Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results,
      LayerMask mask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, LayerMask mask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // For callers that only ask whether something is in the way: true at the first hit (or
  // overlapping collider) that `blocks` takes. Hits are found in no particular order, so the one
  // handed to `blocks` need not be the nearest, and the rest are never tested. The filter sees
  // every real hit until it answers true; an empty filter takes the first.
  static bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers, HitFilter blocks = {});
  static bool SphereCastAny(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                            LayerMask mask, QueryTriggerInteraction triggers,
                            HitFilter blocks = {});
  static bool OverlapCapsuleAny(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                                QueryTriggerInteraction triggers, ColliderFilter blocks = {});

  // The nearest hit that `accept` takes, as Raycast / SphereCast would report it were the
  // others absent (ties by collider creation order). The filter is asked only about hits nearer
  // than the best so far.
  static bool RaycastNearest(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers, HitFilter accept);
  static bool SphereCastNearest(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                                HitFilter accept);

  // The collider's point nearest `point` (`point` itself when inside); `point` for nullptr.
  static Vector3 ClosestPoint(const Collider* collider, Vector3 point);
  static Vector3 ClosestPoint(Vector3 point, const Collider* collider) {
    return ClosestPoint(collider, point);
  }

  // What QueryTriggerInteraction::UseGlobal means; true (triggers are hit) by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(Vector3 gravity);

  // Brings Bullet up to date with every transform and collider change now. Queries and steps
  // do this themselves.
  static void SyncTransforms();

  // Runs one simulation step of `dt` seconds followed by trigger dispatch; the frame's fixed
  // step does the same. For tools and tests that drive physics without frames.
  static void Simulate(float dt);
};

}  // namespace engine::physics

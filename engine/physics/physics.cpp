/*
 * Turns each static Physics call into work for the one world object and hands the results back in
 * the caller's own types. A query first reduces the trigger rule to a plain bool, then takes one
 * of two paths. The list queries let the world fill its internal list and copy from that into the
 * caller's span, while the single-answer queries pass the world's bool straight through. The only
 * state held here is the global trigger setting; gravity and the simulation live in the world.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/physics/world.h"

namespace engine::physics {

namespace {

bool g_queriesHitTriggers = true;

// The rule is resolved at the moment of the call, so a changed global setting counts from the next
// query on. Ignore and Collide never look at it; UseGlobal leaves the switch and falls to the last
// line.
bool HitsTriggers(QueryTriggerInteraction q) {
  switch (q) {
    case QueryTriggerInteraction::Ignore:
      return false;
    case QueryTriggerInteraction::Collide:
      return true;
    case QueryTriggerInteraction::UseGlobal:
      break;
  }
  return g_queriesHitTriggers;
}

// Returns the number written, not the number found: 5 hits into a span of 3 give 3, and 2 hits
// into a span of 3 give 2 with the third element left as it was. Copying from the front keeps the
// world's order, so what is cut off is the tail. An empty span gives 0.
int CopyHits(const std::vector<detail::QueryHit>& hits, std::span<RaycastHit> out) {
  size_t n = std::min(hits.size(), out.size());
  for (size_t i = 0; i < n; ++i) {
    const detail::QueryHit& h = hits[i];
    out[i] = RaycastHit{h.collider, h.point, h.normal, h.distance};
  }
  return static_cast<int>(n);
}

// Same clamping as CopyHits; the pointers are copied, and the colliders stay owned by others.
int CopyColliders(const std::vector<Collider*>& found, std::span<Collider*> out) {
  size_t n = std::min(found.size(), out.size());
  std::copy_n(found.begin(), n, out.begin());
  return static_cast<int>(n);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
  // A ray is a cast of radius 0, and the empty filter accepts each hit, so this shares one path
  // with SphereCast and the filtered variants.
  return detail::World::Get().CastNearest(origin, 0, direction, maxDistance, mask,
                                          HitsTriggers(triggers), {}, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  // The nearest hit is still worked out and then dropped. RaycastAny does less work when only a
  // yes or no is wanted.
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  auto& w = detail::World::Get();
  // RayAll leaves its results in hits(), which belongs to the world and not to this call, so they
  // are copied out before anything else uses the world. Its returned count is not needed, since
  // CopyHits clamps to the span.
  w.RayAll(origin, direction, maxDistance, mask, HitsTriggers(triggers));
  return CopyHits(w.hits(), results);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
  auto& w = detail::World::Get();
  // The cast has to run first because its count sizes the vector; only then is hits() read. With
  // one element per hit, the clamp in CopyHits cuts nothing off.
  std::vector<RaycastHit> out(
      static_cast<size_t>(w.RayAll(origin, direction, maxDistance, mask, HitsTriggers(triggers))));
  CopyHits(w.hits(), out);
  return out;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask mask,
                                QueryTriggerInteraction triggers) {
  auto& w = detail::World::Get();
  w.SphereAll(origin, radius, direction, maxDistance, mask, HitsTriggers(triggers));
  return CopyHits(w.hits(), results);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  return detail::World::Get().CastNearest(origin, radius, direction, maxDistance, mask,
                                          HitsTriggers(triggers), {}, hit);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   LayerMask mask, QueryTriggerInteraction triggers) {
  auto& w = detail::World::Get();
  // Overlaps are left in found(), a different list from the hits() that casts fill, so each kind
  // of query must be paired with its own copy function.
  w.Overlap(detail::MakeSphere(position, radius), mask, HitsTriggers(triggers));
  return CopyColliders(w.found(), results);
}

int Physics::OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius,
                                    std::span<Collider*> results, LayerMask mask,
                                    QueryTriggerInteraction triggers) {
  auto& w = detail::World::Get();
  w.Overlap(detail::MakeCapsule(point0, point1, radius), mask, HitsTriggers(triggers));
  return CopyColliders(w.found(), results);
}

bool Physics::CheckSphere(Vector3 position, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
  // No list is gathered: with an empty filter the first collider that overlaps settles the answer.
  return detail::World::Get().OverlapAny(detail::MakeSphere(position, radius), mask,
                                         HitsTriggers(triggers), {});
}

bool Physics::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers, HitFilter blocks) {
  // CastAny may stop at any accepted hit, so no hit is handed back: it need not be the nearest.
  // The filter only refers to the caller's callable, which must stay alive until this returns.
  return detail::World::Get().CastAny(origin, 0, direction, maxDistance, mask,
                                      HitsTriggers(triggers), blocks);
}

bool Physics::SphereCastAny(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                            LayerMask mask, QueryTriggerInteraction triggers, HitFilter blocks) {
  return detail::World::Get().CastAny(origin, radius, direction, maxDistance, mask,
                                      HitsTriggers(triggers), blocks);
}

bool Physics::OverlapCapsuleAny(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                                QueryTriggerInteraction triggers, ColliderFilter blocks) {
  return detail::World::Get().OverlapAny(detail::MakeCapsule(point0, point1, radius), mask,
                                         HitsTriggers(triggers), blocks);
}

bool Physics::RaycastNearest(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers, HitFilter accept) {
  // With an empty filter this is the same call that Raycast makes.
  return detail::World::Get().CastNearest(origin, 0, direction, maxDistance, mask,
                                          HitsTriggers(triggers), accept, hit);
}

bool Physics::SphereCastNearest(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                                HitFilter accept) {
  return detail::World::Get().CastNearest(origin, radius, direction, maxDistance, mask,
                                          HitsTriggers(triggers), accept, hit);
}

Vector3 Physics::ClosestPoint(const Collider* collider, Vector3 point) {
  // A null collider gives the point back, as does a point inside the collider. A distance of 0 to
  // the answer therefore doesn't tell the two apart; a caller who cares must test the pointer.
  return collider ? collider->ClosestPoint(point) : point;
}

bool Physics::queriesHitTriggers() {
  return g_queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  g_queriesHitTriggers = hit;
}

Vector3 Physics::gravity() {
  return detail::World::gravity();
}

void Physics::SetGravity(Vector3 gravity) {
  detail::World::SetGravity(gravity);
}

void Physics::SyncTransforms() {
  detail::World::Get().Sync();
}

void Physics::Simulate(float dt) {
  auto& w = detail::World::Get();
  // The step comes first so that the callbacks run once it has returned and see its outcome. The
  // time is passed on whole; nothing here splits a long dt into shorter steps.
  w.Step(dt);
  w.DispatchTriggers();
}

}  // namespace engine::physics

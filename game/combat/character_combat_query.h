#pragma once
// The shared rules of hero attacks and hero projectiles: who counts as a hostile target,
// whether a line is clear of walls, what a hit does, how a body is pushed without passing
// through walls, what a shot touches first and where its flash may be drawn.
//
// Every query tests every layer but layer 2 (the layer that ignores ray casts) and ignores
// trigger colliders; a collider belongs to a component on its object or one of its parents; a
// node lies under another when it is that node or one of its descendants. The two shared
// buffers are used inside one call at a time. A query whose buffer comes back full (exactly
// kBufferSize results) is saturated: its result cannot be trusted and the operation takes its
// conservative answer, given with each operation.

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/raycast_hit.h"

namespace brasswold::characters {
struct AttackPattern;
}  // namespace brasswold::characters

namespace brasswold::combat {

class Health;

// Targets already struck by one shot, trace or sweep, by identity. A shot strikes a handful at
// most: a flat list looks them up as fast as a hash would and, once grown, allocates nothing
// for the next shot.
class HealthSet {
 public:
  HealthSet() = default;
  HealthSet(std::initializer_list<const Health*> targets) : targets_(targets) {}
  // True in `second` when the target was not in the set yet.
  std::pair<const Health*, bool> insert(const Health* target) {
    if (count(target)) return {target, false};
    targets_.push_back(target);
    return {target, true};
  }
  size_t count(const Health* target) const {
    return std::find(targets_.begin(), targets_.end(), target) != targets_.end() ? 1 : 0;
  }
  size_t size() const { return targets_.size(); }
  void clear() { targets_.clear(); }
  void reserve(size_t n) { targets_.reserve(n); }

 private:
  std::vector<const Health*> targets_;
};

class CharacterCombatQuery {
 public:
  static constexpr engine::physics::LayerMask kMask = engine::physics::AllLayersExcept(2);
  static constexpr int kBufferSize = 128;
  // Attacks start, and aim at targets, this far above a combatant's position.
  static constexpr float kAttackHeight = 0.9f;
  // How far short of what it hits a displaced body stops.
  static constexpr float kMoveSkin = 0.05f;
  // How far before a blocker a flash is pulled back.
  static constexpr float kFlashSkin = 0.02f;

  // Whether the owner may hurt the target: not a missing or dead target, not the owner's own
  // health (its node or one under it), and, when both objects carry a match combatant and the
  // owner's is bound to a match, the match's hostility. Obstacles, crates and combatants
  // outside a match are always fair targets.
  static bool Hostile(const engine::core::GameObject* owner, const Health* target);

  // True when nothing blocks the straight line. Hits on projectiles, under the owner, under
  // the destination node and on any match combatant are ignored: combatants never block a
  // line, walls, obstacles and crates do. Saturated: blocked.
  static bool Clear(engine::Vector3 from, engine::Vector3 to, const engine::core::GameObject* owner,
                    const engine::core::GameObject* destination);

  // One hit of the pattern: nothing against a target that is not hostile; otherwise the
  // pattern's damage, and only when some was dealt the impact sound, the owner's ultimate
  // charge (when chargesUlt), the pattern's slow and the push away from `origin` (once per
  // execution when the pattern carries a displaced set). Returns the damage dealt.
  static float Damage(engine::core::GameObject* owner, Health* target,
                      const characters::AttackPattern& pattern, bool chargesUlt,
                      engine::Vector3 origin);

  // Slows the victim through its combat effects, made for it at its first slow. An object
  // without a motor of its own (a prop, a crate) has no speed to cut and gets none.
  static void Slow(engine::core::GameObject* victim, float amount, float duration);

  // Pushes the actor's rigid body `distance` metres along `direction` (negative: against
  // it), stopping kMoveSkin short of whatever its colliders would hit. Nothing without a body
  // or with a kinematic one.
  static void Move(engine::core::GameObject* actor, engine::Vector3 direction, float distance);

  // What a small sphere at the origin touches first, skipping projectiles, the owner's own
  // colliders and targets in alreadyHit. Walls win exact ties against targets; of two equal
  // candidates of the same kind the later one found wins. A saturated overlap answers true with
  // no contact (callers treat it as blocked at once).
  static bool InitialContact(engine::Vector3 origin, float radius,
                             const engine::core::GameObject* owner,
                             engine::physics::Collider*& contact, engine::Vector3& point,
                             const HealthSet* alreadyHit);

  // Where a shot's flash may be drawn on the way from the attack origin to an emission socket:
  // the socket, or kFlashSkin before whatever stands between; the origin when the origin
  // itself is inside something or the line is saturated.
  static engine::Vector3 SafeFlashPosition(engine::Vector3 origin, engine::Vector3 socket,
                                           const engine::core::GameObject* owner);

  // ---- helpers shared by the attack code
  // A collider belongs to a flying shot.
  static bool BelongsToProjectile(const engine::physics::Collider* collider);
  // The Health a collider belongs to, or none.
  static Health* HealthOf(const engine::physics::Collider* collider);
  // The collider's object is the node or lies under it (false for no node).
  static bool IsUnder(const engine::physics::Collider* collider,
                      const engine::core::GameObject* node);
  // The combatant object whose match combatant owns this object: the object itself when it
  // carries a match combatant, else none.
  static engine::core::GameObject* CombatantObject(engine::core::GameObject* object);

  // The point `kAttackHeight` above a position.
  static engine::Vector3 Raised(engine::Vector3 position) {
    return position + engine::Vector3(0, kAttackHeight, 0);
  }
};

// Orders ray-cast hits by distance, nearest first.
struct HitDistanceComparer {
  static const HitDistanceComparer Instance;
  bool operator()(const engine::physics::RaycastHit& a,
                  const engine::physics::RaycastHit& b) const {
    return a.distance < b.distance;
  }
  // Sorts in place without allocating; hits at equal distances keep their order.
  static void Sort(std::span<engine::physics::RaycastHit> hits);
};

}  // namespace brasswold::combat

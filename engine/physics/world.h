#pragma once
// The Bullet world behind the physics facade (internal to engine/physics).
//
// Every collider and body the game sees maps onto Bullet objects:
// - a Rigidbody owns one btRigidBody whose compound shape holds its solid colliders (on its
//   object and on descendants down to the next Rigidbody); the child shapes carry their
//   collider, so a hit on child i names its own collider;
// - a solid collider without a body is a static btCollisionObject of its own;
// - a trigger is always an object of its own that never takes part in contacts; the world
//   finds its overlaps itself after each step (triggers pair with everything, bodies or not).
//
// Transforms are watched: a change marks the collider or body dirty, and Sync() (run before
// every query and step) pulls the new placement into Bullet. After a step dynamic bodies
// write their poses back to their transforms.
//
// A disabled collider or body keeps its slot and its Bullet objects until it is destroyed, so
// pooled objects come and go without building anything. While inactive it takes part in
// nothing: a body and a solid collider leave Bullet's world (their contacts must go); a
// trigger, which Bullet never pairs, stays in the broadphase where it was and is skipped by
// every query and by the trigger scan.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/geometry.h"
#include "engine/physics/layers.h"
#include "engine/physics/query_filter.h"
#include "engine/physics/query_grid.h"
#include "engine/physics/raycast_hit.h"

namespace engine::core {
class Component;
class GameObject;
}  // namespace engine::core

namespace engine::physics {
class Collider;
class Rigidbody;
class ITriggerListener;
}  // namespace engine::physics

namespace engine::physics::detail {

struct ColliderSlot;
struct BodySlot;

// What a Bullet collision object stands for (its user pointer).
struct Record {
  enum class Kind { Static, Trigger, Body };
  Kind kind = Kind::Static;
  ColliderSlot* collider = nullptr;  // Static and Trigger
  BodySlot* body = nullptr;          // Body
};

// A component of a trigger pair's objects that hears its events.
struct TriggerListenerRef {
  core::Ref<core::Component> component;
  ITriggerListener* listener;
};

// The sizes a collider's Bullet shape was built with (world scale applied).
struct ShapeKey {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 dims{0, 0, 0};
  int axis = 1;
};

struct ColliderSlot {
  Collider* owner = nullptr;
  size_t index = 0;  // in World::colliders_
  WorldShape shape;  // world geometry as of the last sync
  ShapeKey key;
  std::unique_ptr<btConvexShape> btShape;
  // Placement: inside a body's compound, or an object of its own.
  BodySlot* body = nullptr;
  btTransform local = btTransform::getIdentity();  // in the body's frame
  Rigidbody* attached = nullptr;                   // reported body (triggers too)
  Record record;
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  uint64_t resolvedVersion = 0;
  bool pendingResolve = true;
  bool dirty = false;
  bool active = true;
  bool listedTrigger = false;  // in World::triggers_
  bool stowed = false;         // in World::stowed_ instead of World::colliders_
  GridEntry grid;              // where the queries find it
  // Who hears this collider's trigger events, as found when its object (and its body's) last
  // gained or lost a component: events come every step, components rarely. Kept in place, so
  // that shots made in play allocate nothing for it; more than this many are found anew.
  static constexpr size_t kKeptListeners = 4;
  std::array<TriggerListenerRef, kKeptListeners> listeners;
  size_t listenerCount = 0;
  bool listenersKnown = false;
  uint64_t listenersPlaced = 0;
  uint64_t listenersBodyPlaced = 0;
  const Rigidbody* listenersBody = nullptr;
};

struct BodySlot {
  Rigidbody* owner = nullptr;
  Record record;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> children;  // solid colliders, by creation serial
  bool inWorld = false;
  bool active = true;
  bool rebuild = true;
  bool aabbDirty = false;
  bool dirty = false;
  // Pose last taken from the transform, and pose last written back to it.
  Vector3 syncedPos{0, 0, 0};
  Quaternion syncedRot{1, 0, 0, 0};
  Vector3 writtenPos{0, 0, 0};
  Quaternion writtenRot{1, 0, 0, 0};
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector3 movePosition{0, 0, 0};
  Quaternion moveRotation{1, 0, 0, 0};
};

struct QueryHit {
  Collider* collider;
  uint64_t serial;
  Vector3 point;
  Vector3 normal;
  float distance;
};

class World {
 public:
  static World& Get();
  static World* Existing();
  static void Shutdown();

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Register joins the world (again, for one deactivated before); Deactivate leaves it but
  // keeps the slot; Unregister forgets it (its component is going).
  void Register(Collider* c);
  void Deactivate(Collider* c);
  // A deactivated collider put away with its object (GameObject::Stow): it leaves Bullet's world
  // and the world's lists as Unregister would, so that its return (Register) makes the same
  // moves as a new collider's first one; only the slot, its Bullet objects and the watch on its
  // transform are kept (made now for one never enabled).
  void Stow(Collider* c);
  void Unregister(Collider* c);
  void ColliderChanged(Collider* c, bool placement);
  void Register(Rigidbody* rb);
  void Deactivate(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void BodySettingsChanged(Rigidbody* rb);
  void BodyTeleported(Rigidbody* rb);

  void Sync();
  void Step(float dt);
  void DispatchTriggers();

  // Queries (each syncs first). Results land in hits_ / found_, sorted.
  int RayAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers);
  int SphereAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                bool triggers);
  int Overlap(const WorldShape& query, LayerMask mask, bool triggers);
  // Early-out forms: whether there is a hit (an overlap) `blocks` takes, stopping at the first
  // one found in any order; and the nearest hit `accept` takes, the walk ending once nothing
  // nearer can come.
  bool CastAny(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
               bool triggers, const HitFilter& blocks);
  bool CastNearest(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                   LayerMask mask, bool triggers, const HitFilter& accept, RaycastHit& nearest);
  bool OverlapAny(const WorldShape& query, LayerMask mask, bool triggers,
                  const ColliderFilter& blocks);
  bool Sweep(Rigidbody* rb, Vector3 direction, float maxDistance, RaycastHit& hit);
  const std::vector<QueryHit>& hits() const { return hits_; }
  const std::vector<Collider*>& found() const { return found_; }

  static void SetGravity(Vector3 g);
  static Vector3 gravity();

  // The body's Bullet object while it is active in the world; none otherwise.
  btRigidBody* BulletBody(const Rigidbody* rb) const;

 private:
  struct Pair {
    uint64_t lo;
    uint64_t hi;
    core::Ref<Collider> a;  // the trigger (the lower serial when both are)
    core::Ref<Collider> b;
  };
  enum class TriggerEvent { Enter, Stay, Exit };
  struct PendingEvent {
    TriggerEvent kind;
    core::Ref<Collider> a;
    core::Ref<Collider> b;
  };
  struct Watch {
    std::vector<ColliderSlot*> colliders;
    BodySlot* body = nullptr;
  };

  static void OnTransformStale(core::GameObject* object);

  void PrepareStowed(Collider* c);
  // A slot for a collider, watched, in no list yet.
  ColliderSlot* NewSlot(Collider* c);
  // Out of the lists a live collider sits in (its dirty entry, the trigger walk).
  void Unlist(ColliderSlot* cs);
  void MarkDirty(ColliderSlot* cs);
  void MarkDirty(BodySlot* b);
  void AddWatch(core::GameObject* g, ColliderSlot* cs, BodySlot* b);
  void RemoveWatch(core::GameObject* g, ColliderSlot* cs, BodySlot* b);
  void ProcessCollider(ColliderSlot* cs);
  void Resolve(ColliderSlot* cs);
  void DetachFromBody(ColliderSlot* cs);
  void LeaveBody(BodySlot* b);
  void ClaimCollidersBelow(Rigidbody* rb);
  void AddOwnObject(ColliderSlot* cs);
  void RemoveOwnObject(ColliderSlot* cs);
  void ProcessBody(BodySlot* b);
  void RebuildBody(BodySlot* b);
  void Teleport(BodySlot* b, Vector3 p, Quaternion q);
  void WriteBack(BodySlot* b);
  void DropPairs(uint64_t serial);
  void FindListeners(ColliderSlot* cs);
  void Deliver(TriggerEvent kind, const core::Ref<Collider>& self,
               const core::Ref<Collider>& other);
  int Cast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
           bool triggers);
  // Hands each hit of a ray (radius 0) or sphere cast to `onHit`, which answers as a grid
  // visitor does (how far along anything still matters).
  template <class OnHit>
  void Walk(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
            bool triggers, OnHit&& onHit);
  bool ClipToWorld(Vector3 origin, Vector3 direction, float margin, float& length) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btOverlappingPairCache> pairCache_;  // outlives the broadphase that uses it
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<ColliderSlot*> colliders_;
  std::vector<ColliderSlot*> stowed_;  // slots of stowed colliders (their index is in here)
  std::vector<BodySlot*> bodies_;      // registration order
  std::vector<ColliderSlot*> dirtyColliders_;
  std::vector<BodySlot*> dirtyBodies_;
  std::unordered_map<core::GameObject*, Watch> watches_;
  std::vector<std::unique_ptr<btConvexShape>> retiredShapes_;
  bool syncing_ = false;

  // Colliders that were made triggers of their own, some perhaps no longer: the trigger scan
  // walks these rather than every collider (its pairs are sorted, so the walk's order is free).
  std::vector<ColliderSlot*> triggers_;
  static constexpr size_t kListRoom = 256;
  static constexpr size_t kListenerRoom = 32;
  std::vector<Pair> pairs_;
  std::vector<Pair> currentPairs_;
  std::vector<PendingEvent> events_;
  std::vector<TriggerListenerRef> listeners_;
  bool dispatching_ = false;

  QueryGrid grid_;
  std::vector<QueryHit> hits_;
  std::vector<Collider*> found_;
  std::vector<ColliderSlot*> foundSlots_;
  std::vector<Collider*> below_;
};

}  // namespace engine::physics::detail

#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"

namespace engine::physics::detail {

namespace {

// A plain pointer: it can be read safely at any point of process exit.
World* g_world = nullptr;

// Tears the world down at exit before the runtime's objects go, so components destroyed then
// find no world to leave. Created after the runtime's state, it is destroyed before it.
struct ExitGuard {
  ~ExitGuard() { World::Shutdown(); }
};

struct Settings {
  Vector3 gravity{0, -9.81f, 0};
};
Settings& GlobalSettings() {
  static Settings s;
  return s;
}

// Smallest size Bullet is given for any shape dimension.
constexpr float kMinDimension = 1e-4f;

// Results the query lists hold before they first grow.
constexpr size_t kResultRoom = 64;

// Rays and casts at most this long (metres) walk the query grid without being clipped to the
// world's box.
constexpr float kClipBeyond = 64.0f;

btVector3 Bt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}
btQuaternion Bt(Quaternion q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
Vector3 Glm(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
Quaternion Glm(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

btTransform PoseOf(const WorldShape& s) {
  return btTransform(Bt(s.rotation), Bt(s.centre));
}

// World sizes come out of the transform's matrix, so turning an object moves them by an ulp
// or two. A Bullet shape is kept while every size stays within this share of the shape's
// largest size of what it was built with: rebuilding would take the body out of the world and
// drop its contacts every time it turns.
constexpr float kShapeTolerance = 1e-5f;

bool SameShape(const ShapeKey& built, const ShapeKey& now) {
  if (built.kind != now.kind || built.axis != now.axis) return false;
  const Vector3 scale = glm::max(glm::abs(built.dims), glm::abs(now.dims));
  const float tolerance = kShapeTolerance * std::max({scale.x, scale.y, scale.z});
  const Vector3 moved = glm::abs(built.dims - now.dims);
  return moved.x <= tolerance && moved.y <= tolerance && moved.z <= tolerance;
}

ShapeKey KeyOf(const Collider& c, const WorldShape& s) {
  ShapeKey k;
  k.kind = s.kind;
  switch (s.kind) {
    case ShapeKind::Box:
      k.dims = s.halfExtents;
      break;
    case ShapeKind::Sphere:
      k.dims = Vector3(s.radius, 0, 0);
      break;
    case ShapeKind::Capsule:
      k.dims = Vector3(s.radius, glm::length(s.b - s.a), 0);
      k.axis = static_cast<const CapsuleCollider&>(c).direction();
      break;
  }
  return k;
}

std::unique_ptr<btConvexShape> MakeBulletShape(const ShapeKey& k) {
  switch (k.kind) {
    case ShapeKind::Box:
      return std::make_unique<btBoxShape>(Bt(glm::max(k.dims, Vector3(kMinDimension))));
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(k.dims.x, kMinDimension));
    case ShapeKind::Capsule: {
      float r = std::max(k.dims.x, kMinDimension);
      float h = k.dims.y;  // distance between the end-sphere centres
      if (k.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (k.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

Record* RecordOf(const btCollisionObject* o) {
  return o ? static_cast<Record*>(o->getUserPointer()) : nullptr;
}

// The collider behind a Bullet hit: the object's own, or compound child `child`'s.
ColliderSlot* SlotOf(const btCollisionObject* o, int child) {
  Record* r = RecordOf(o);
  if (!r) return nullptr;
  if (r->kind != Record::Kind::Body) return r->collider;
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape || !shape->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderSlot*>(compound->getChildShape(child)->getUserPointer());
}

bool Accepts(const ColliderSlot* cs, LayerMask mask, bool triggers) {
  if (!cs->active) return false;
  const Collider* c = cs->owner;
  if (c->isTrigger() && !triggers) return false;
  return MaskContains(mask, c->gameObject()->layer());
}

// A quick reject on the Bullet object before any narrow phase runs.
bool ObjectMayAccept(const btCollisionObject* o, LayerMask mask, bool triggers) {
  Record* r = RecordOf(o);
  if (!r) return false;
  if (r->kind == Record::Kind::Body) return true;
  return Accepts(r->collider, mask, triggers);
}

bool HitLess(const QueryHit& x, const QueryHit& y) {
  if (x.distance != y.distance) return x.distance < y.distance;
  return x.serial < y.serial;
}

// Pairs only what the solver needs: a dynamic body against anything solid. Triggers are
// paired by the world's own overlap scan, so Bullet never sees them in its pair cache.
class LayerFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    Record* ra = RecordOf(a);
    Record* rb = RecordOf(b);
    if (!ra || !rb) return false;
    if (ra->kind == Record::Kind::Trigger || rb->kind == Record::Kind::Trigger) return false;
    return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
  }
};

// Bullet's hashed pair cache, visiting its pairs in the fixed order of their proxies' ids as
// Bullet's own ordered pass does, but keeping the sort list between steps: Bullet builds it
// anew, an allocation every step.
class OrderedPairCache : public btHashedOverlappingPairCache {
 public:
  using btHashedOverlappingPairCache::processAllOverlappingPairs;
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                  const btDispatcherInfo& info) override {
    if (!info.m_deterministicOverlappingPairs) {
      processAllOverlappingPairs(callback, dispatcher);
      return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    order_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
      const btBroadphasePair& p = pairs[i];
      order_.push_back(Visit{i, p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1,
                             p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1});
    }
    std::sort(order_.begin(), order_.end(), [](const Visit& a, const Visit& b) {
      return a.uid0 > b.uid0 || (a.uid0 == b.uid0 && a.uid1 > b.uid1);
    });
    // A pair the callback drops is replaced in its slot by the last one, which is visited
    // from the same place in the order (as Bullet does).
    for (size_t i = 0; i < order_.size();) {
      btBroadphasePair* pair = &pairs[order_[i].index];
      if (callback->processOverlap(*pair))
        removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
      else
        ++i;
    }
  }

 private:
  struct Visit {
    int index;
    int uid0;
    int uid1;
  };
  std::vector<Visit> order_;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
 public:
  // `start` is the swept shape at its starting pose; colliders it already overlaps are
  // skipped. `skip` is a Bullet object never reported (the sweeping body itself).
  SweepCollector(std::vector<QueryHit>& out, const WorldShape& start, Vector3 direction,
                 float length, LayerMask mask, bool triggers, const btCollisionObject* skip)
      : out_(out),
        start_(Shrunk(start, kStartInsideTolerance)),
        direction_(direction),
        length_(length),
        mask_(mask),
        triggers_(triggers),
        skip_(skip) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip_) return false;
    return ObjectMayAccept(o, mask_, triggers_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* cs = SlotOf(r.m_hitCollisionObject, child);
    if (!cs || !Accepts(cs, mask_, triggers_)) return m_closestHitFraction;
    if (Overlaps(start_, cs->shape)) return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Vector3 normal = Glm(n);
    float len = glm::length(normal);
    if (len > 0) normal /= len;
    float distance = static_cast<float>(r.m_hitFraction) * length_;
    out_.push_back({cs->owner, cs->owner->serial(), Glm(r.m_hitPointLocal), normal, distance});
    return m_closestHitFraction;
  }

 private:
  std::vector<QueryHit>& out_;
  WorldShape start_;
  Vector3 direction_;
  float length_;
  LayerMask mask_;
  bool triggers_;
  const btCollisionObject* skip_;
};

Rigidbody* FindBody(const Collider* c) {
  for (core::GameObject* g = c->gameObject(); g; g = g->parent()) {
    for (const auto& comp : g->components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->alive()) {
        if (World::Existing() && World::Existing()->BulletBody(rb)) return rb;
      }
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- lifetime

World& World::Get() {
  if (!g_world) {
    static bool registered = false;
    if (!registered) {
      registered = true;
      (void)core::Runtime::hierarchyVersion();  // the runtime's state exists first
      static ExitGuard guard;
      core::Runtime::AddHook(core::FramePhase::PhysicsStep, [] {
        if (World* world = Existing()) world->Step(core::Time::fixedDeltaTime());
      });
      core::Runtime::AddHook(core::FramePhase::AfterPhysicsStep, [] {
        if (World* world = Existing()) world->DispatchTriggers();
      });
      core::Runtime::AddResetCallback([] { Shutdown(); });
    }
    g_world = new World();
  }
  return *g_world;
}

World* World::Existing() {
  return g_world;
}

void World::Shutdown() {
  World* w = g_world;
  g_world = nullptr;
  delete w;
  GlobalSettings() = Settings{};
  Physics::SetQueriesHitTriggers(true);
}

World::World() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  pairCache_ = std::make_unique<OrderedPairCache>();
  broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), config_.get());
  filter_ = std::make_unique<LayerFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static objects and triggers are moved only by Sync, which updates their bounds itself.
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->setGravity(Bt(GlobalSettings().gravity));
  // Pairs in a fixed order, so solving does not depend on hash-table layout.
  dynamics_->getDispatchInfo().m_deterministicOverlappingPairs = true;
  core::Transform::SetWatchCallback(&World::OnTransformStale);
  // The result lists grow to the largest answer seen; room for a busy one from the start keeps
  // a rare crowded query in the middle of play from allocating.
  hits_.reserve(kResultRoom);
  found_.reserve(kResultRoom);
  foundSlots_.reserve(kResultRoom);
  // Room for a busy frame's trigger pairs and events too, so that play does not grow them.
  for (auto* pairs : {&pairs_, &currentPairs_}) pairs->reserve(kListRoom);
  triggers_.reserve(kListRoom);
  stowed_.reserve(kListRoom);
  events_.reserve(kListRoom);
  // A collider's listeners beyond those it keeps are gathered here afresh at each event.
  listeners_.reserve(kListenerRoom);
}

World::~World() {
  // Components still registered (only possible when the runtime is torn down out of order)
  // forget their slots; Bullet objects go before the world that holds them.
  for (BodySlot* b : bodies_) {
    if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    b->owner->slot_ = nullptr;
    delete b;
  }
  for (auto* list : {&colliders_, &stowed_}) {
    for (ColliderSlot* cs : *list) {
      if (cs->objectInWorld) dynamics_->removeCollisionObject(cs->object.get());
      cs->owner->slot_ = nullptr;
      delete cs;
    }
  }
  for (auto& [g, w] : watches_) g->transform().SetWatched(false);
}

btRigidBody* World::BulletBody(const Rigidbody* rb) const {
  return rb->slot_ && rb->slot_->active ? rb->slot_->body.get() : nullptr;
}

// ---------------------------------------------------------------- registration

void World::OnTransformStale(core::GameObject* object) {
  World* w = Existing();
  if (!w) return;
  auto it = w->watches_.find(object);
  if (it == w->watches_.end()) return;
  for (ColliderSlot* cs : it->second.colliders) w->MarkDirty(cs);
  if (it->second.body) w->MarkDirty(it->second.body);
}

void World::MarkDirty(ColliderSlot* cs) {
  if (cs->dirty || !cs->active) return;
  cs->dirty = true;
  dirtyColliders_.push_back(cs);
}

void World::MarkDirty(BodySlot* b) {
  if (b->dirty || !b->active) return;
  b->dirty = true;
  dirtyBodies_.push_back(b);
}

void World::AddWatch(core::GameObject* g, ColliderSlot* cs, BodySlot* b) {
  auto [it, inserted] = watches_.try_emplace(g);
  if (cs) it->second.colliders.push_back(cs);
  if (b) it->second.body = b;
  if (inserted) {
    g->transform().SetWatched(true);
    // The callback fires only when a fresh placement goes stale: start fresh.
    (void)g->transform().position();
  }
}

void World::RemoveWatch(core::GameObject* g, ColliderSlot* cs, BodySlot* b) {
  auto it = watches_.find(g);
  if (it == watches_.end()) return;
  auto& list = it->second.colliders;
  if (cs) list.erase(std::remove(list.begin(), list.end(), cs), list.end());
  if (b && it->second.body == b) it->second.body = nullptr;
  if (list.empty() && !it->second.body) {
    g->transform().SetWatched(false);
    watches_.erase(it);
  }
}

namespace {
// Takes the slot out of the list its index points into, as the list's last one takes its place.
void TakeOut(std::vector<ColliderSlot*>& list, ColliderSlot* cs) {
  ColliderSlot* last = list.back();
  list[cs->index] = last;
  last->index = cs->index;
  list.pop_back();
}
}  // namespace

void World::Register(Collider* c) {
  if (ColliderSlot* kept = c->slot_) {
    if (kept->active) return;
    if (kept->stowed) {
      TakeOut(stowed_, kept);
      kept->stowed = false;
      kept->index = colliders_.size();
      colliders_.push_back(kept);
    }
    kept->active = true;
    kept->pendingResolve = true;
    MarkDirty(kept);
    return;
  }
  ColliderSlot* cs = NewSlot(c);
  cs->index = colliders_.size();
  colliders_.push_back(cs);
  MarkDirty(cs);
}

ColliderSlot* World::NewSlot(Collider* c) {
  auto* cs = new ColliderSlot();
  cs->owner = c;
  cs->record.collider = cs;
  cs->grid.slot = cs;
  c->slot_ = cs;
  AddWatch(c->gameObject(), cs, nullptr);
  return cs;
}

void World::Unlist(ColliderSlot* cs) {
  if (cs->dirty) {
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), cs),
                          dirtyColliders_.end());
    cs->dirty = false;
  }
  if (cs->listedTrigger) {
    triggers_.erase(std::find(triggers_.begin(), triggers_.end(), cs));
    cs->listedTrigger = false;
  }
}

void World::Deactivate(Collider* c) {
  ColliderSlot* cs = c->slot_;
  if (!cs || !cs->active) return;
  if (cs->body) {
    BodySlot* b = cs->body;
    DetachFromBody(cs);
    // Rebuilt now: the compound must not keep the shape of a collider that is gone.
    RebuildBody(b);
  }
  if (cs->objectInWorld && cs->record.kind != Record::Kind::Trigger) RemoveOwnObject(cs);
  cs->attached = nullptr;
  cs->pendingResolve = true;
  cs->active = false;
  grid_.Remove(cs->grid);
  DropPairs(c->serial());
}

void World::Unregister(Collider* c) {
  ColliderSlot* cs = c->slot_;
  if (!cs) return;
  Unlist(cs);
  if (cs->body) {
    BodySlot* b = cs->body;
    DetachFromBody(cs);
    // Rebuilt now: the compound must not keep the shape that is about to go.
    RebuildBody(b);
  }
  if (cs->objectInWorld) RemoveOwnObject(cs);
  grid_.Remove(cs->grid);
  RemoveWatch(c->gameObject(), cs, nullptr);
  DropPairs(c->serial());
  TakeOut(cs->stowed ? stowed_ : colliders_, cs);
  c->slot_ = nullptr;
  delete cs;
}

void World::Stow(Collider* c) {
  ColliderSlot* cs = c->slot_;
  if (!cs) {
    PrepareStowed(c);
    return;
  }
  if (cs->active || cs->stowed) return;
  Unlist(cs);
  if (cs->objectInWorld) RemoveOwnObject(cs);
  TakeOut(colliders_, cs);
  cs->stowed = true;
  cs->index = stowed_.size();
  stowed_.push_back(cs);
}

// Never enabled (made asleep for a pool): the slot, the shape and the Bullet object its first
// enable and sync would make are made now, outside Bullet's world, so that its first return in
// play builds nothing either.
void World::PrepareStowed(Collider* c) {
  ColliderSlot* cs = NewSlot(c);
  cs->active = false;
  cs->key = KeyOf(*c, c->worldShape());
  cs->btShape = MakeBulletShape(cs->key);
  cs->btShape->setUserPointer(cs);
  cs->object = std::make_unique<btCollisionObject>();
  cs->object->setUserPointer(&cs->record);
  cs->object->setCollisionShape(cs->btShape.get());
  cs->stowed = true;
  cs->index = stowed_.size();
  stowed_.push_back(cs);
}

void World::ColliderChanged(Collider* c, bool placement) {
  ColliderSlot* cs = c->slot_;
  if (!cs) return;
  if (placement) cs->pendingResolve = true;
  MarkDirty(cs);
}

void World::Register(Rigidbody* rb) {
  if (BodySlot* kept = rb->slot_) {
    if (kept->active) return;
    kept->active = true;
    kept->body->setLinearVelocity(Bt(rb->velocity_));
    kept->body->setAngularVelocity(Bt(rb->angularVelocity_));
    kept->rebuild = true;
    MarkDirty(kept);
    ClaimCollidersBelow(rb);
    return;
  }
  auto* b = new BodySlot();
  b->owner = rb;
  b->record.kind = Record::Kind::Body;
  b->record.body = b;
  b->compound = std::make_unique<btCompoundShape>();
  b->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, b->empty.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(&b->record);
  b->body->setLinearVelocity(Bt(rb->velocity_));
  b->body->setAngularVelocity(Bt(rb->angularVelocity_));
  rb->slot_ = b;
  bodies_.push_back(b);
  AddWatch(rb->gameObject(), nullptr, b);
  b->rebuild = true;
  MarkDirty(b);
  ClaimCollidersBelow(rb);
}

// Colliders below may now belong to this body.
void World::ClaimCollidersBelow(Rigidbody* rb) {
  below_.clear();
  rb->gameObject()->GetComponentsInChildren(below_);
  for (Collider* c : below_) {
    if (!c->slot_) continue;
    c->slot_->pendingResolve = true;
    MarkDirty(c->slot_);
  }
  below_.clear();
}

// Takes the body out of Bullet's world and hands its colliders back: they stand on their own
// (or join a body above) until it returns.
void World::LeaveBody(BodySlot* b) {
  Rigidbody* rb = b->owner;
  if (b->active) {
    rb->velocity_ = Glm(b->body->getLinearVelocity());
    rb->angularVelocity_ = Glm(b->body->getAngularVelocity());
  }
  if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
  b->inWorld = false;
  btCompoundShape* compound = b->compound.get();
  while (compound->getNumChildShapes() > 0) {
    compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  }
  b->body->setCollisionShape(b->empty.get());
  for (ColliderSlot* cs : b->children) {
    cs->body = nullptr;
    cs->pendingResolve = true;
    MarkDirty(cs);
  }
  b->children.clear();
  for (ColliderSlot* cs : colliders_) {
    if (cs->attached == rb) {
      cs->attached = nullptr;
      cs->pendingResolve = true;
      MarkDirty(cs);
    }
  }
  b->hasMovePosition = b->hasMoveRotation = false;
}

void World::Deactivate(Rigidbody* rb) {
  BodySlot* b = rb->slot_;
  if (!b || !b->active) return;
  LeaveBody(b);
  b->active = false;
}

void World::Unregister(Rigidbody* rb) {
  BodySlot* b = rb->slot_;
  if (!b) return;
  LeaveBody(b);
  if (b->dirty) {
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b),
                       dirtyBodies_.end());
  }
  RemoveWatch(rb->gameObject(), nullptr, b);
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  rb->slot_ = nullptr;
  delete b;
}

void World::BodySettingsChanged(Rigidbody* rb) {
  if (!rb->slot_) return;
  rb->slot_->rebuild = true;
  MarkDirty(rb->slot_);
}

void World::BodyTeleported(Rigidbody* rb) {
  if (!rb->slot_) return;
  rb->slot_->hasMovePosition = false;
  rb->slot_->hasMoveRotation = false;
}

// ---------------------------------------------------------------- sync

void World::Sync() {
  if (syncing_) return;
  syncing_ = true;
  // Processing reads transforms (making them fresh) but writes none, so the lists do not grow
  // while they are walked; indices keep it safe regardless.
  // A slot marked before it was deactivated waits for its return.
  for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
    ColliderSlot* cs = dirtyColliders_[i];
    if (cs->active) {
      ProcessCollider(cs);
    } else {
      cs->dirty = false;
    }
  }
  dirtyColliders_.clear();
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    BodySlot* b = dirtyBodies_[i];
    if (b->active) {
      ProcessBody(b);
    } else {
      b->dirty = false;
    }
  }
  dirtyBodies_.clear();
  retiredShapes_.clear();
  syncing_ = false;
}

void World::ProcessCollider(ColliderSlot* cs) {
  cs->dirty = false;
  Collider* c = cs->owner;
  WorldShape ws = c->worldShape();
  cs->shape = ws;
  bool shapeChanged = false;
  ShapeKey key = KeyOf(*c, ws);
  if (!cs->btShape || !SameShape(cs->key, key)) {
    if (cs->btShape) retiredShapes_.push_back(std::move(cs->btShape));
    cs->btShape = MakeBulletShape(key);
    cs->btShape->setUserPointer(cs);
    cs->key = key;
    shapeChanged = true;
  }
  if (cs->pendingResolve || cs->resolvedVersion != core::Runtime::hierarchyVersion()) {
    Resolve(cs);
  }
  grid_.Place(cs->grid, ShapeBounds(ws), !cs->body && cs->record.kind == Record::Kind::Static);
  btTransform pose = PoseOf(ws);
  if (BodySlot* b = cs->body) {
    const core::Transform& bt = b->owner->transform();
    btTransform bodyPose(Bt(bt.rotation()), Bt(bt.position()));
    cs->local = bodyPose.inverse() * pose;
    if (shapeChanged) b->rebuild = true;
    if (!b->rebuild) {
      btCompoundShape* compound = b->compound.get();
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        if (compound->getChildShape(i) == cs->btShape.get()) {
          compound->updateChildTransform(i, cs->local, true);
          break;
        }
      }
      b->aabbDirty = true;
    }
    MarkDirty(b);
  } else if (cs->object) {
    btCollisionObject* o = cs->object.get();
    if (o->getCollisionShape() != cs->btShape.get()) {
      bool in = cs->objectInWorld;
      if (in) RemoveOwnObject(cs);
      o->setCollisionShape(cs->btShape.get());
      if (in) AddOwnObject(cs);
    }
    o->setWorldTransform(pose);
    if (cs->objectInWorld) dynamics_->updateSingleAabb(o);
  }
}

void World::Resolve(ColliderSlot* cs) {
  cs->pendingResolve = false;
  cs->resolvedVersion = core::Runtime::hierarchyVersion();
  Collider* c = cs->owner;
  Rigidbody* rb = FindBody(c);
  cs->attached = rb;
  bool trigger = c->isTrigger();
  BodySlot* want = (!trigger && rb) ? rb->slot_ : nullptr;
  if (cs->body != want) {
    if (cs->body) DetachFromBody(cs);
    if (want) {
      auto& kids = want->children;
      auto at = std::upper_bound(kids.begin(), kids.end(), cs,
                                 [](const ColliderSlot* x, const ColliderSlot* y) {
                                   return x->owner->serial() < y->owner->serial();
                                 });
      kids.insert(at, cs);
      cs->body = want;
      want->rebuild = true;
      MarkDirty(want);
    }
  }
  if (want) {
    if (cs->objectInWorld) RemoveOwnObject(cs);
    return;
  }
  Record::Kind kind = trigger ? Record::Kind::Trigger : Record::Kind::Static;
  if (!cs->object) {
    cs->object = std::make_unique<btCollisionObject>();
    cs->object->setUserPointer(&cs->record);
    cs->object->setCollisionShape(cs->btShape.get());
  }
  if (cs->objectInWorld && cs->record.kind != kind) RemoveOwnObject(cs);
  cs->record.kind = kind;
  if (kind == Record::Kind::Trigger && !cs->listedTrigger) {
    cs->listedTrigger = true;
    triggers_.push_back(cs);
  }
  if (!cs->objectInWorld) {
    cs->object->setWorldTransform(PoseOf(cs->shape));
    AddOwnObject(cs);
  }
}

void World::DetachFromBody(ColliderSlot* cs) {
  BodySlot* b = cs->body;
  if (!b) return;
  b->children.erase(std::remove(b->children.begin(), b->children.end(), cs), b->children.end());
  cs->body = nullptr;
  b->rebuild = true;
  MarkDirty(b);
}

void World::AddOwnObject(ColliderSlot* cs) {
  btCollisionObject* o = cs->object.get();
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (cs->record.kind == Record::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  // Asleep: Bullet leaves their bounds alone; Sync updates them when they move.
  o->forceActivationState(ISLAND_SLEEPING);
  dynamics_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  cs->objectInWorld = true;
}

void World::RemoveOwnObject(ColliderSlot* cs) {
  dynamics_->removeCollisionObject(cs->object.get());
  cs->objectInWorld = false;
}

void World::ProcessBody(BodySlot* b) {
  b->dirty = false;
  if (b->rebuild) {
    RebuildBody(b);
  } else {
    const core::Transform& t = b->owner->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (p != b->syncedPos || q != b->syncedRot) {
      Teleport(b, p, q);
    } else if (b->aabbDirty && b->inWorld) {
      dynamics_->updateSingleAabb(b->body.get());
    }
  }
  b->aabbDirty = false;
}

void World::RebuildBody(BodySlot* b) {
  Rigidbody* rb = b->owner;
  btRigidBody* body = b->body.get();
  if (b->inWorld) {
    dynamics_->removeRigidBody(body);
    b->inWorld = false;
  }
  btCompoundShape* compound = b->compound.get();
  while (compound->getNumChildShapes() > 0) {
    compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  }
  for (ColliderSlot* cs : b->children) compound->addChildShape(cs->local, cs->btShape.get());
  bool empty = b->children.empty();
  body->setCollisionShape(empty ? static_cast<btCollisionShape*>(b->empty.get()) : compound);

  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->kinematic_) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (!empty) compound->calculateLocalInertia(rb->mass_, inertia);
    body->setMassProps(rb->mass_, inertia);
  }
  auto has = [&](RigidbodyConstraints f) { return HasAny(rb->constraints_, f); };
  body->setLinearFactor(btVector3(has(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                  has(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                  has(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3(has(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                   has(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                   has(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  // Damping is applied by Step in its own form; no gyroscopic term, so a body spinning about
  // its free axis cannot push itself over a frozen one.
  body->setDamping(0, 0);
  body->setFlags(rb->useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(rb->useGravity_ ? Bt(GlobalSettings().gravity) : btVector3(0, 0, 0));
  // Bodies never sleep: a sleeping body would miss the floor moving away under it.
  body->forceActivationState(DISABLE_DEACTIVATION);
  body->updateInertiaTensor();

  const core::Transform& t = rb->transform();
  Teleport(b, t.position(), t.rotation());
  dynamics_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b->inWorld = true;
  b->rebuild = false;
}

void World::Teleport(BodySlot* b, Vector3 p, Quaternion q) {
  btRigidBody* body = b->body.get();
  btTransform t(Bt(q), Bt(p));
  body->setCenterOfMassTransform(t);
  body->setInterpolationWorldTransform(t);
  b->syncedPos = b->writtenPos = p;
  b->syncedRot = b->writtenRot = q;
  if (b->inWorld) dynamics_->updateSingleAabb(body);
}

// ---------------------------------------------------------------- step

void World::Step(float dt) {
  if (!(dt > 0)) return;
  Sync();
  for (BodySlot* b : bodies_) {
    if (!b->active) continue;
    Rigidbody* rb = b->owner;
    btRigidBody* body = b->body.get();
    if (b->hasMovePosition || b->hasMoveRotation) {
      btTransform t = body->getWorldTransform();
      if (b->hasMovePosition) t.setOrigin(Bt(b->movePosition));
      if (b->hasMoveRotation) t.setRotation(Bt(b->moveRotation));
      if (rb->kinematic_) {
        // The interpolation pose stays where it was: Bullet derives the move's velocity
        // from the difference and pushes what lies in the way.
        body->setWorldTransform(t);
      } else {
        body->setCenterOfMassTransform(t);
        body->setInterpolationWorldTransform(t);
      }
      dynamics_->updateSingleAabb(body);
    }
    if (!rb->kinematic_) {
      // Velocities set directly bypass Bullet's axis factors: frozen axes are cleared here.
      body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor() /
                              (1.0f + rb->linearDamping_ * dt));
      body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor() /
                               (1.0f + rb->angularDamping_ * dt));
    }
  }
  dynamics_->stepSimulation(dt, 0);
  for (size_t i = 0; i < bodies_.size(); ++i) WriteBack(bodies_[i]);
}

void World::WriteBack(BodySlot* b) {
  if (!b->active) return;
  Rigidbody* rb = b->owner;
  btRigidBody* body = b->body.get();
  const bool movedPosition = b->hasMovePosition;
  const bool movedRotation = b->hasMoveRotation;
  b->hasMovePosition = b->hasMoveRotation = false;
  if (rb->kinematic_ && !movedPosition && !movedRotation) return;
  const btTransform& t = body->getWorldTransform();
  Vector3 p = Glm(t.getOrigin());
  Quaternion q = Glm(t.getRotation());
  if (rb->kinematic_) {
    // The move's exact target, not its round trip through Bullet's rotation matrix.
    if (movedPosition) p = b->movePosition;
    q = movedRotation ? b->moveRotation : b->writtenRot;
  } else {
    RigidbodyConstraints c = rb->constraints_;
    btVector3 w = body->getAngularVelocity();
    if (HasAny(c, RigidbodyConstraints::FreezeRotationX)) w.setX(0);
    if (HasAny(c, RigidbodyConstraints::FreezeRotationY)) w.setY(0);
    if (HasAny(c, RigidbodyConstraints::FreezeRotationZ)) w.setZ(0);
    body->setAngularVelocity(w);
    if ((c & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) {
      // Exactly the rotation it had (or was moved to): contacts never turn a fully frozen body.
      q = movedRotation ? b->moveRotation : b->writtenRot;
      btTransform fixed(Bt(q), t.getOrigin());
      body->setCenterOfMassTransform(fixed);
      body->setInterpolationWorldTransform(fixed);
    }
    dynamics_->updateSingleAabb(body);
  }
  if (p == b->writtenPos && q == b->writtenRot) return;
  core::Transform& tr = rb->transform();
  tr.SetPositionAndRotation(p, q);
  b->writtenPos = p;
  b->writtenRot = q;
  // What the transform reads back after the round trip, so Sync does not mistake it for a
  // teleport.
  b->syncedPos = tr.position();
  b->syncedRot = tr.rotation();
}

// ---------------------------------------------------------------- triggers

void World::DropPairs(uint64_t serial) {
  auto gone = [serial](const Pair& p) { return p.lo == serial || p.hi == serial; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

void World::DispatchTriggers() {
  if (dispatching_) return;
  Sync();
  currentPairs_.clear();
  std::erase_if(triggers_, [](ColliderSlot* t) {
    t->listedTrigger = t->record.kind == Record::Kind::Trigger;
    return !t->listedTrigger;
  });
  for (ColliderSlot* t : triggers_) {
    if (!t->active || t->body || !t->objectInWorld) continue;
    const Bounds tb = ShapeBounds(t->shape);
    const uint64_t ts = t->owner->serial();
    grid_.Box(tb, [&](ColliderSlot* other) {
      if (other == t || !other->active) return;
      uint64_t os = other->owner->serial();
      // Two triggers find each other twice; the lower serial keeps the pair.
      if (other->owner->isTrigger() && os < ts) return;
      if (t->attached && other->attached == t->attached) return;
      if (!Overlaps(t->shape, other->shape)) return;
      currentPairs_.push_back({std::min(ts, os), std::max(ts, os), core::Ref<Collider>(t->owner),
                               core::Ref<Collider>(other->owner)});
    });
  }
  auto less = [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
  std::sort(currentPairs_.begin(), currentPairs_.end(), less);

  events_.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < pairs_.size() || j < currentPairs_.size()) {
    if (j == currentPairs_.size() || (i < pairs_.size() && less(pairs_[i], currentPairs_[j]))) {
      events_.push_back({TriggerEvent::Exit, pairs_[i].a, pairs_[i].b});
      ++i;
    } else if (i == pairs_.size() || less(currentPairs_[j], pairs_[i])) {
      events_.push_back({TriggerEvent::Enter, currentPairs_[j].a, currentPairs_[j].b});
      ++j;
    } else {
      events_.push_back({TriggerEvent::Stay, currentPairs_[j].a, currentPairs_[j].b});
      ++i;
      ++j;
    }
  }
  // From here on a collider leaving the world drops its pairs from the new set.
  pairs_.swap(currentPairs_);
  if (events_.empty()) return;

  dispatching_ = true;
  auto events = std::move(events_);
  events_.clear();
  for (const PendingEvent& e : events) {
    Deliver(e.kind, e.a, e.b);
    Deliver(e.kind, e.b, e.a);
  }
  events.clear();
  events_ = std::move(events);  // keep the capacity
  dispatching_ = false;
}

// Puts the listeners of the collider's object, then of its body's object when that is
// another, into listeners_: as kept since the components last changed, or found anew. Gone
// components stay in the kept list until it is found again: delivery skips them.
void World::FindListeners(ColliderSlot* cs) {
  core::GameObject* own = cs->owner->gameObject();
  const Rigidbody* rb = cs->attached;
  core::GameObject* body = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
  const uint64_t bodyPlaced = body ? body->placedVersion() : 0;
  listeners_.clear();
  if (cs->listenersKnown && cs->listenersPlaced == own->placedVersion() &&
      cs->listenersBody == rb && cs->listenersBodyPlaced == bodyPlaced) {
    listeners_.assign(cs->listeners.begin(), cs->listeners.begin() + cs->listenerCount);
    return;
  }
  auto gather = [&](core::GameObject* g) {
    for (const auto& comp : g->components()) {
      if (!comp->alive()) continue;
      if (auto* l = dynamic_cast<ITriggerListener*>(comp.get())) {
        listeners_.push_back({core::Ref<core::Component>(comp.get()), l});
      }
    }
  };
  gather(own);
  if (body) gather(body);
  cs->listenersKnown = listeners_.size() <= ColliderSlot::kKeptListeners;
  if (!cs->listenersKnown) return;
  std::copy(listeners_.begin(), listeners_.end(), cs->listeners.begin());
  cs->listenerCount = listeners_.size();
  cs->listenersPlaced = own->placedVersion();
  cs->listenersBody = rb;
  cs->listenersBodyPlaced = bodyPlaced;
}

void World::Deliver(TriggerEvent kind, const core::Ref<Collider>& self,
                    const core::Ref<Collider>& other) {
  auto live = [](const core::Ref<Collider>& r) {
    Collider* c = r.get();
    return c && c->slot_ && c->isActiveAndEnabled();
  };
  if (!live(self) || !live(other)) return;
  Collider* c = self.get();
  // A listener may run physics queries, but not another dispatch; it may destroy the collider
  // (and its slot with its kept list): the events go to a copy.
  FindListeners(c->slot_);
  auto listeners = std::move(listeners_);
  listeners_.clear();
  for (const TriggerListenerRef& l : listeners) {
    if (!live(self) || !live(other)) break;
    core::Component* comp = l.component.get();
    if (!comp || !comp->isActiveAndEnabled()) continue;
    Collider* o = other.get();
    try {
      switch (kind) {
        case TriggerEvent::Enter:
          l.listener->OnTriggerEnter(o);
          break;
        case TriggerEvent::Stay:
          l.listener->OnTriggerStay(o);
          break;
        case TriggerEvent::Exit:
          l.listener->OnTriggerExit(o);
          break;
      }
    } catch (const std::exception& ex) {
      core::Log::Error("Physics", "trigger callback on \"" + comp->gameObject()->name() +
                                      "\" threw: " + ex.what());
    } catch (...) {
      core::Log::Error("Physics", "trigger callback on \"" + comp->gameObject()->name() +
                                      "\" threw an unknown error");
    }
  }
  listeners_ = std::move(listeners);
  listeners_.clear();
}

// ---------------------------------------------------------------- queries

bool World::ClipToWorld(Vector3 origin, Vector3 direction, float margin, float& length) const {
  btVector3 lo;
  btVector3 hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  Vector3 mn = Glm(lo) - Vector3(margin + 1.0f);
  Vector3 mx = Glm(hi) + Vector3(margin + 1.0f);
  float t0 = 0;
  float t1 = length;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(direction[i]) < 1e-12f) {
      if (origin[i] < mn[i] || origin[i] > mx[i]) return false;
      continue;
    }
    float inv = 1.0f / direction[i];
    float a = (mn[i] - origin[i]) * inv;
    float b = (mx[i] - origin[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  length = t1;
  return length > 0;
}

int World::RayAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                  bool triggers) {
  return Cast(origin, 0, direction, maxDistance, mask, triggers);
}

int World::SphereAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                     LayerMask mask, bool triggers) {
  return Cast(origin, radius > kMinDimension ? radius : 0, direction, maxDistance, mask, triggers);
}

// Rays (radius 0) and sphere casts: the query grid finds the candidates along the path, the
// exact shape tests place the hits.
template <class OnHit>
void World::Walk(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                 bool triggers, OnHit&& onHit) {
  Sync();
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || mask == 0) return;
  direction /= len;
  float length = maxDistance;
  // Only a walk longer than an arena is worth clipping to the world's box first; a short one
  // crosses few columns, empty ones cheaply.
  if (length > kClipBeyond && !ClipToWorld(origin, direction, radius, length)) return;
  const WorldShape start = MakeSphere(origin, std::max(0.0f, radius - kStartInsideTolerance));
  float reach = QueryGrid::kEverything;
  auto consider = [&](ColliderSlot* cs) {
    if (!Accepts(cs, mask, triggers)) return reach;
    float t;
    Vector3 point;
    Vector3 normal;
    if (radius == 0) {
      if (ContainsPoint(cs->shape, origin, kStartInsideTolerance)) return reach;
      if (!RayCast(cs->shape, origin, direction, maxDistance, t, normal)) return reach;
      point = origin + direction * t;
    } else {
      if (Overlaps(start, cs->shape)) return reach;
      if (!SphereCast(cs->shape, radius, origin, direction, maxDistance, t, point, normal)) {
        return reach;
      }
    }
    reach = onHit(QueryHit{cs->owner, cs->owner->serial(), point, normal, t});
    return reach;
  };
  grid_.Segment(origin, direction, length, radius, consider);
}

int World::Cast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                bool triggers) {
  hits_.clear();
  Walk(origin, radius, direction, maxDistance, mask, triggers, [&](const QueryHit& hit) {
    hits_.push_back(hit);
    return QueryGrid::kEverything;
  });
  std::sort(hits_.begin(), hits_.end(), HitLess);
  return static_cast<int>(hits_.size());
}

namespace {
RaycastHit Public(const QueryHit& h) {
  return RaycastHit{h.collider, h.point, h.normal, h.distance};
}
}  // namespace

bool World::CastAny(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    LayerMask mask, bool triggers, const HitFilter& blocks) {
  bool found = false;
  Walk(origin, radius > kMinDimension ? radius : 0, direction, maxDistance, mask, triggers,
       [&](const QueryHit& hit) {
         found = blocks(Public(hit));
         return found ? -1.0f : QueryGrid::kEverything;
       });
  return found;
}

bool World::CastNearest(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                        LayerMask mask, bool triggers, const HitFilter& accept,
                        RaycastHit& nearest) {
  nearest = RaycastHit{};
  QueryHit best{};
  bool found = false;
  Walk(origin, radius > kMinDimension ? radius : 0, direction, maxDistance, mask, triggers,
       [&](const QueryHit& hit) {
         // Only a nearer hit asks the filter: the order decides before the caller does.
         if ((!found || HitLess(hit, best)) && accept(Public(hit))) {
           best = hit;
           found = true;
         }
         return found ? best.distance : QueryGrid::kEverything;
       });
  if (found) nearest = Public(best);
  return found;
}

int World::Overlap(const WorldShape& query, LayerMask mask, bool triggers) {
  found_.clear();
  Sync();
  if (mask == 0) return 0;
  foundSlots_.clear();
  grid_.Box(ShapeBounds(query), [&](ColliderSlot* cs) {
    if (!Accepts(cs, mask, triggers)) return;
    if (!Overlaps(query, cs->shape)) return;
    foundSlots_.push_back(cs);
  });
  std::sort(foundSlots_.begin(), foundSlots_.end(),
            [](const ColliderSlot* x, const ColliderSlot* y) {
              return x->owner->serial() < y->owner->serial();
            });
  for (ColliderSlot* cs : foundSlots_) found_.push_back(cs->owner);
  return static_cast<int>(found_.size());
}

bool World::OverlapAny(const WorldShape& query, LayerMask mask, bool triggers,
                       const ColliderFilter& blocks) {
  Sync();
  if (mask == 0) return false;
  bool found = false;
  grid_.Box(ShapeBounds(query), [&](ColliderSlot* cs) {
    found = Accepts(cs, mask, triggers) && Overlaps(query, cs->shape) && blocks(cs->owner);
    return found ? -1.0f : QueryGrid::kEverything;
  });
  return found;
}

bool World::Sweep(Rigidbody* rb, Vector3 direction, float maxDistance, RaycastHit& hit) {
  hit = RaycastHit{};
  Sync();
  BodySlot* b = rb->slot_;
  float len = glm::length(direction);
  if (!b || !b->active || !(len > 1e-12f) || !(maxDistance > 0)) return false;
  direction /= len;
  hits_.clear();
  for (ColliderSlot* cs : b->children) {
    float length = maxDistance;
    Bounds sb = ShapeBounds(cs->shape);
    float margin = glm::length(sb.extents);
    if (!ClipToWorld(cs->shape.centre, direction, margin, length)) continue;
    btTransform from = PoseOf(cs->shape);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + Bt(direction * length));
    SweepCollector collector(hits_, cs->shape, direction, length, kAllLayers, false, b->body.get());
    dynamics_->convexSweepTest(cs->btShape.get(), from, to, collector);
  }
  if (hits_.empty()) return false;
  const QueryHit& best = *std::min_element(hits_.begin(), hits_.end(), HitLess);
  hit = RaycastHit{best.collider, best.point, best.normal, best.distance};
  return true;
}

void World::SetGravity(Vector3 g) {
  GlobalSettings().gravity = g;
  World* w = Existing();
  if (!w) return;
  w->dynamics_->setGravity(Bt(g));
  for (BodySlot* b : w->bodies_) {
    if (b->owner->useGravity_) b->body->setGravity(Bt(g));
  }
}

Vector3 World::gravity() {
  return GlobalSettings().gravity;
}

}  // namespace engine::physics::detail

/*
 * Keeps a supply of projectiles built from one template, so that firing normally reuses an object
 * instead of creating one. The first Awake or Get builds the underlying pool, whose callbacks
 * create, hand out, take back and destroy instances. Handing out adds a projectile to the active
 * list and taking back removes it; Release trusts that list to tell whether a projectile is this
 * pool's to accept. Shooters return shots through the action from ReleaseAction, which still works
 * once the pool is gone.
 */
#include "game/combat/projectile_pool.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace brasswold::combat {

using engine::core::GameObject;
using ProjectileRef = engine::core::Ref<Projectile>;

// Copies the authored settings only. The clone starts with no pool and an empty active list, so
// two pools never share projectiles.
ProjectilePool::ProjectilePool(const ProjectilePool& other)
    : Component(other),
      projectileTemplate(other.projectileTemplate),
      defaultCapacity(other.defaultCapacity),
      maxSize(other.maxSize) {}

ProjectilePool::~ProjectilePool() = default;

void ProjectilePool::Configure(std::shared_ptr<engine::core::ObjectTemplate> tmpl, int capacity,
                               int maximumSize) {
  projectileTemplate = std::move(tmpl);
  defaultCapacity = std::max(1, capacity);
  // The maximum is never below the capacity: Configure(t, 0, -5) stores 1 and 1, and Configure(t,
  // 20, 8) stores 20 and 20. A pool already built keeps its old template and sizes.
  maxSize = std::max(defaultCapacity, maximumSize);
  reportedMissingTemplate_ = false;
}

bool ProjectilePool::EnsurePool() {
  if (pool_) return true;
  if (!projectileTemplate) {
    if (!reportedMissingTemplate_) {
      reportedMissingTemplate_ = true;
      engine::core::Log::Error("ProjectilePool", "ProjectilePool requires a projectile prefab.");
    }
    return false;
  }
  const int capacity = std::max(1, defaultCapacity);
  const int maximum = std::max(capacity, maxSize);
  // A death returns every shot in flight at once: room for them before play.
  activeProjectiles_.reserve(size_t(maximum));
  releaseBuffer_.reserve(size_t(maximum));
  // The callbacks hold a Ref and test it on each use, because a projectile can come back after
  // this component is gone.
  engine::core::Ref<ProjectilePool> self(this);
  auto tmpl = projectileTemplate;
  pool_ = std::make_unique<Pool>(
      [self, tmpl]() -> ProjectileRef {
        ProjectilePool* me = self.get();
        if (!me) return ProjectileRef();
        GameObject* instance = engine::core::Instantiate(*tmpl, me->gameObject());
        if (!instance) return ProjectileRef();
        ++me->createdCount_;
        instance->SetName(tmpl->name());
        auto* projectile = instance->GetComponent<Projectile>();
        if (!projectile) projectile = instance->AddComponent<Projectile>();
        projectile->CollectDefaultRenderers();
        // Made inactive here; the callback that hands it out switches it on.
        instance->SetActive(false);
        return ProjectileRef(projectile);
      },
      [self](ProjectileRef& item) {
        Projectile* p = item.get();
        if (!p) return;
        if (ProjectilePool* me = self.get()) me->activeProjectiles_.push_back(item);
        p->transform().SetParent(nullptr, true);
        p->gameObject()->SetActive(true);
      },
      [self](ProjectileRef& item) {
        Projectile* p = item.get();
        if (!p) return;
        ProjectilePool* me = self.get();
        if (me) {
          auto& active = me->activeProjectiles_;
          // The entry goes before SetActive(false), so a Release call made while the object is
          // being disabled finds it not handed out and does nothing.
          active.erase(std::remove_if(active.begin(), active.end(),
                                      [&](const ProjectileRef& r) { return r.SameAs(item); }),
                       active.end());
        }
        p->gameObject()->SetActive(false);
        if (me) p->transform().SetParent(&me->transform(), true);
      },
      [](ProjectileRef& item) {
        if (Projectile* p = item.get()) GameObject::Destroy(p->gameObject());
      },
      true, capacity, maximum);
  return true;
}

void ProjectilePool::Awake() {
  if (!EnsurePool()) return;
  const int capacity = std::max(1, defaultCapacity);
  // Holding every projectile until the loop ends forces the pool to create separate ones.
  // Releasing inside the loop would let a single instance be reused each time.
  std::vector<ProjectileRef> taken;
  taken.reserve(size_t(capacity));
  for (int i = 0; i < capacity; ++i) {
    ProjectileRef p = pool_->Get();
    if (p) taken.push_back(p);
  }
  for (auto& p : taken) pool_->Release(p);
}

Projectile* ProjectilePool::Get() {
  if (!EnsurePool()) return nullptr;
  // A projectile destroyed behind the pool's back is dropped and the next one taken.
  for (;;) {
    // Read before Get, since Get changes the count. An empty result with idle items was a
    // destroyed projectile, so the loop tries again; with none idle, creation itself failed and
    // retrying could go on forever.
    const bool hadIdle = pool_->CountInactive() > 0;
    ProjectileRef item = pool_->Get();
    if (Projectile* p = item.get()) return p;
    if (!hadIdle) return nullptr;
  }
}

void ProjectilePool::Release(Projectile* projectile) {
  if (!projectile || !projectile->alive()) return;
  ProjectileRef ref(projectile);
  const bool handedOut = std::any_of(activeProjectiles_.begin(), activeProjectiles_.end(),
                                     [&](const ProjectileRef& r) { return r.SameAs(ref); });
  if (!pool_) {
    GameObject::Destroy(projectile->gameObject());
    return;
  }
  // Only what this pool handed out comes back: a second return would hand it out twice.
  if (!handedOut) return;
  pool_->Release(ref);
}

Projectile::ReleaseAction ProjectilePool::ReleaseAction() {
  engine::core::Ref<ProjectilePool> self(this);
  return [self](Projectile* projectile) {
    if (!projectile || !projectile->alive()) return;
    if (ProjectilePool* pool = self.get()) {
      pool->Release(projectile);
    } else {
      GameObject::Destroy(projectile->gameObject());
    }
  };
}

void ProjectilePool::ReleaseAllActive() {
  if (!pool_ || activeProjectiles_.empty()) return;
  // Iterates over a copy, because each release erases from activeProjectiles_ and would invalidate
  // the iteration.
  releaseBuffer_.assign(activeProjectiles_.begin(), activeProjectiles_.end());
  for (auto& ref : releaseBuffer_) {
    Projectile* p = ref.get();
    if (p && p->gameObject()->activeSelf()) pool_->Release(ref);
  }
  releaseBuffer_.clear();
}

void ProjectilePool::OnDestroy() {
  // Shots in flight were detached from this object when handed out, so they have to be destroyed
  // one by one.
  for (auto& ref : activeProjectiles_) {
    if (Projectile* p = ref.get()) {
      p->gameObject()->SetActive(false);
      GameObject::Destroy(p->gameObject());
    }
  }
  activeProjectiles_.clear();
  releaseBuffer_.clear();
  // Idle projectiles are destroyed with the pool.
  pool_.reset();
}

}  // namespace brasswold::combat

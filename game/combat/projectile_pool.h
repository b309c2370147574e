#pragma once
// A combatant's pre-made projectiles: inactive children of the pool while idle, detached while
// in flight. 12 are made ahead and at most 32 idle ones are kept by default; a projectile
// returned beyond that is destroyed.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_pool.h"
#include "engine/core/scene.h"
#include "game/combat/projectile.h"

namespace brasswold::combat {

class ProjectilePool : public engine::core::Component {
 public:
  static constexpr int kDefaultCapacity = 12;
  static constexpr int kDefaultMaxSize = 32;

  ProjectilePool() = default;
  ProjectilePool(const ProjectilePool& other);
  ~ProjectilePool() override;

  // Authored.
  std::shared_ptr<engine::core::ObjectTemplate> projectileTemplate;
  int defaultCapacity = kDefaultCapacity;
  int maxSize = kDefaultMaxSize;

  // An active projectile detached from the pool, or none without a template.
  Projectile* Get();
  // Takes the projectile back; a projectile whose pool is gone destroys itself instead.
  void Release(Projectile* projectile);
  // Returns every projectile still in flight at once (they are not told).
  void ReleaseAllActive();
  void Configure(std::shared_ptr<engine::core::ObjectTemplate> tmpl, int capacity, int maximumSize);

  // The release action shooters hand their projectiles: back to this pool while it lives,
  // else the projectile destroys itself.
  Projectile::ReleaseAction ReleaseAction();

  int ActiveCount() const { return int(activeProjectiles_.size()); }
  int IdleCount() const { return pool_ ? pool_->CountInactive() : 0; }
  int CreatedCount() const { return createdCount_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  using Pool = engine::core::ObjectPool<engine::core::Ref<Projectile>>;
  bool EnsurePool();

  std::unique_ptr<Pool> pool_;
  std::vector<engine::core::Ref<Projectile>> activeProjectiles_;
  std::vector<engine::core::Ref<Projectile>> releaseBuffer_;
  bool reportedMissingTemplate_ = false;
  int createdCount_ = 0;
};

}  // namespace brasswold::combat

#pragma once
// Map cover that breaks when its hit points run out. The obstacle's Health is an ordinary one,
// so every weapon, projectile and hero attack damages it like any target; at its death the
// intact visual goes, the wreck shows, the blocking colliders stop blocking (shots and walkers
// pass), one explosion plays through the effect pool and one destruction cue through the
// sound emitter.
//
// The broken state is left only when the component is enabled again while its health is alive:
// refilling the health alone does not rebuild the obstacle. Every reference is optional; an
// obstacle without a health never breaks.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine::physics {
class Collider;
}
namespace brasswold::audio {
class CombatAudioEmitter;
}
namespace brasswold::combat {
class Health;
}
namespace brasswold::vfx {
class CombatVfxPool;
}

namespace brasswold::cover {

class DestructibleObstacle : public engine::core::Component {
 public:
  using ColliderList = std::vector<engine::core::Ref<engine::physics::Collider>>;

  static constexpr float kExplosionLift = 0.4f;
  static constexpr float kExplosionScale = 0.8f;

  DestructibleObstacle() = default;
  // A copy carries the references (remapped into the copied tree) and starts detached.
  DestructibleObstacle(const DestructibleObstacle& other);

  // Raised once per break, after the wreck shows, the effect and the cue have been asked for.
  engine::core::Event<> Broken;

  bool IsDestroyed() const;
  combat::Health* Health() const { return health_.get(); }
  engine::core::GameObject* IntactVisual() const { return intactVisual_.get(); }
  engine::core::GameObject* DestroyedVisual() const { return destroyedVisual_.get(); }
  const ColliderList& Colliders() const { return colliders_; }

  void Configure(combat::Health* obstacleHealth, engine::core::GameObject* normalVisual,
                 engine::core::GameObject* destroyedStateVisual, ColliderList obstacleColliders,
                 vfx::CombatVfxPool* effectsPool, audio::CombatAudioEmitter* emitter);

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Attach();
  void Detach();
  void ShowState(bool destroyed);
  void HandleDeath();

  engine::core::Ref<combat::Health> health_;
  engine::core::Ref<engine::core::GameObject> intactVisual_;
  engine::core::Ref<engine::core::GameObject> destroyedVisual_;
  ColliderList colliders_;
  engine::core::Ref<vfx::CombatVfxPool> vfxPool_;
  engine::core::Ref<audio::CombatAudioEmitter> audioEmitter_;
  engine::core::Subscription deathSubscription_;
  bool subscribed_ = false;
};

}  // namespace brasswold::cover

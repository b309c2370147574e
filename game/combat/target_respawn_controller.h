#pragma once
// Brings a destroyed target back. When its Health dies it shows a wreck, switches the target's
// colliders and behaviours off, and after a delay of game time puts the target back where it
// stood at creation, full of health. It serves targets that stand in a scene outside the match
// rules (the practice range); combatants in a match respawn through their match combatant.
// When the target is itself a combatant with a loadout, the loadout switch keeps the live
// visual and the body colliders in step.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/types.h"

namespace engine::physics {
class Collider;
}

namespace brasswold::combat {

class Health;

class TargetRespawnController : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;
  using ColliderList = std::vector<engine::core::Ref<engine::physics::Collider>>;
  using ComponentList = std::vector<engine::core::Ref<engine::core::Component>>;

  static constexpr float kDefaultRespawnDelay = 3.0f;

  TargetRespawnController() = default;
  TargetRespawnController(const TargetRespawnController& other);

  Health* TargetHealth() const { return health_.get(); }
  GameObject* LiveVisual() const { return liveVisual_.get(); }
  GameObject* DestroyedVisual() const { return destroyedVisual_.get(); }
  const ColliderList& GameplayColliders() const { return gameplayColliders_; }
  const ComponentList& BehavioursWhileAlive() const { return behavioursWhileAlive_; }
  float RespawnDelay() const { return respawnDelay_; }
  engine::Vector3 SpawnPosition() const { return spawnPosition_; }
  engine::Quaternion SpawnRotation() const { return spawnRotation_; }
  // A revival is being waited for.
  bool IsRespawnPending() const { return respawnRoutine_.handle.IsRunning(); }

  // Cancels a pending revival and restores the target at once.
  void ResetImmediately();
  // The loadout switch's writes: the visual rig in use, and the body's colliders.
  void SetLiveVisual(GameObject* visual) { liveVisual_ = visual; }
  void SetBodyColliders(ColliderList colliders) { gameplayColliders_ = std::move(colliders); }
  // Authoring (scene builders and tests): stores the values with the delay floored at 0 and
  // listens to the new health while active and enabled.
  void Configure(Health* targetHealth, GameObject* normalVisual, GameObject* wreckVisual,
                 ColliderList colliders, float delay, ComponentList activeBehaviours);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void ApplyAliveState(bool alive);
  void Attach();
  void Detach();
  void HandleDied();
  engine::core::Routine RespawnAfterDelay();

  engine::core::Ref<Health> health_;
  engine::core::Ref<GameObject> liveVisual_;
  engine::core::Ref<GameObject> destroyedVisual_;
  ColliderList gameplayColliders_;
  float respawnDelay_ = kDefaultRespawnDelay;
  ComponentList behavioursWhileAlive_;
  engine::Vector3 spawnPosition_{0, 0, 0};
  engine::Quaternion spawnRotation_{1, 0, 0, 0};
  engine::core::UncopiedRoutine respawnRoutine_;
  engine::core::Subscription diedSubscription_;
};

}  // namespace brasswold::combat

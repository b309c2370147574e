/*
 * Two subscriptions of state drive the cycle: enabling listens to the health's Died event, and
 * that event starts a routine that applies the dead state, waits, restores the pose and health,
 * then applies the alive state. Awake records the pose that the routine and the immediate reset
 * both return to, so it has to run before either. The routine handle is shared between them, which
 * lets a second death or a reset cancel a wait already in progress.
 */
#include "game/combat/target_respawn_controller.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/combat/health.h"

namespace brasswold::combat {

// A copy listens to its own health once it is enabled.
TargetRespawnController::TargetRespawnController(const TargetRespawnController& other)
    : engine::core::Component(other),
      health_(other.health_),
      liveVisual_(other.liveVisual_),
      destroyedVisual_(other.destroyedVisual_),
      gameplayColliders_(other.gameplayColliders_),
      respawnDelay_(other.respawnDelay_),
      behavioursWhileAlive_(other.behavioursWhileAlive_),
      spawnPosition_(other.spawnPosition_),
      spawnRotation_(other.spawnRotation_) {}

void TargetRespawnController::Configure(Health* targetHealth, GameObject* normalVisual,
                                        GameObject* wreckVisual, ColliderList colliders,
                                        float delay, ComponentList activeBehaviours) {
  // Attach does nothing while a subscription is active, so the old one goes first; otherwise
  // deaths of the previous health would still be heard and those of the new one missed.
  Detach();
  health_ = targetHealth;
  liveVisual_ = normalVisual;
  destroyedVisual_ = wreckVisual;
  gameplayColliders_ = std::move(colliders);
  respawnDelay_ = std::max(0.0f, delay);
  behavioursWhileAlive_ = std::move(activeBehaviours);
  if (isActiveAndEnabled()) Attach();
}

void TargetRespawnController::Awake() {
  spawnPosition_ = transform().position();
  spawnRotation_ = transform().rotation();
  // A target without a health counts as alive, and one already dead at creation starts as a wreck.
  const Health* health = health_.get();
  ApplyAliveState(!health || !health->IsDead());
}

void TargetRespawnController::OnEnable() {
  Attach();
}

void TargetRespawnController::OnDisable() {
  Detach();
}

void TargetRespawnController::RemapReferences(const engine::core::RefRemap& map) {
  health_.Remap(map);
  liveVisual_.Remap(map);
  destroyedVisual_.Remap(map);
  for (auto& c : gameplayColliders_) c.Remap(map);
  for (auto& b : behavioursWhileAlive_) b.Remap(map);
}

void TargetRespawnController::Attach() {
  // Both OnEnable and Configure can get here; this keeps one death from being handled twice.
  if (diedSubscription_.active()) return;
  Health* health = health_.get();
  if (!health) return;
  diedSubscription_ = health->Died.Subscribe([this](GameObject*) { HandleDied(); });
}

void TargetRespawnController::Detach() {
  diedSubscription_.Reset();
}

// The wreck is shown exactly when the live visual is hidden. References that resolve to null are
// skipped, so each part is optional.
void TargetRespawnController::ApplyAliveState(bool alive) {
  if (GameObject* live = liveVisual_.get()) live->SetActive(alive);
  if (GameObject* wreck = destroyedVisual_.get()) wreck->SetActive(!alive);
  for (const auto& c : gameplayColliders_) {
    if (engine::physics::Collider* collider = c.get()) collider->SetEnabled(alive);
  }
  for (const auto& b : behavioursWhileAlive_) {
    if (engine::core::Component* behaviour = b.get()) behaviour->SetEnabled(alive);
  }
}

void TargetRespawnController::HandleDied() {
  // A target revived by other means that dies again during the wait starts the wait over.
  if (respawnRoutine_.handle.IsRunning()) StopRoutine(respawnRoutine_.handle);
  respawnRoutine_.handle = StartRoutine(RespawnAfterDelay());
}

engine::core::Routine TargetRespawnController::RespawnAfterDelay() {
  ApplyAliveState(false);
  // The members are read again after the wait, so a health or visual replaced meanwhile is the one
  // restored.
  co_await engine::core::Seconds(respawnDelay_);
  transform().SetPositionAndRotation(spawnPosition_, spawnRotation_);
  if (Health* health = health_.get()) health->ResetHealth();
  // Comes last, so colliders and behaviours are switched on with the target already at its spawn
  // pose and its health reset.
  ApplyAliveState(true);
  respawnRoutine_.handle = {};
}

void TargetRespawnController::ResetImmediately() {
  // A wait left running would move and heal the target a second time later on.
  if (respawnRoutine_.handle.IsRunning()) StopRoutine(respawnRoutine_.handle);
  respawnRoutine_.handle = {};
  // Without a health the pose is left as it is, but the alive state is still applied below.
  if (Health* health = health_.get()) {
    transform().SetPositionAndRotation(spawnPosition_, spawnRotation_);
    health->ResetHealth();
  }
  ApplyAliveState(true);
}

}  // namespace brasswold::combat

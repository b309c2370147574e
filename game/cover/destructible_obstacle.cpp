/*
 * Switches an obstacle between its intact and wrecked state when its health reports a death. It
 * listens only while enabled: OnEnable subscribes, OnDisable unsubscribes, and Configure moves the
 * subscription along with the references. OnEnable also reads the health afresh, which catches a
 * death that happened while nobody listened. HandleDeath changes the state first and raises Broken
 * last, so listeners find the wreck already in place.
 */
#include "game/cover/destructible_obstacle.h"

#include <utility>

#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/combat/health.h"
#include "game/vfx/combat_vfx_pool.h"

namespace brasswold::cover {

// The subscription and its flag keep their defaults, because the source's callback points at the
// source. The copy subscribes for itself when it is enabled.
DestructibleObstacle::DestructibleObstacle(const DestructibleObstacle& other)
    : engine::core::Component(other),
      health_(other.health_),
      intactVisual_(other.intactVisual_),
      destroyedVisual_(other.destroyedVisual_),
      colliders_(other.colliders_),
      vfxPool_(other.vfxPool_),
      audioEmitter_(other.audioEmitter_) {}

bool DestructibleObstacle::IsDestroyed() const {
  const combat::Health* health = health_.get();
  return health && health->IsDead();
}

void DestructibleObstacle::Configure(combat::Health* obstacleHealth,
                                     engine::core::GameObject* normalVisual,
                                     engine::core::GameObject* destroyedStateVisual,
                                     ColliderList obstacleColliders,
                                     vfx::CombatVfxPool* effectsPool,
                                     audio::CombatAudioEmitter* emitter) {
  // Comes before the new health is stored: with subscribed_ still set, Attach would return early
  // and leave the obstacle listening to the old one.
  Detach();
  health_ = obstacleHealth;
  intactVisual_ = normalVisual;
  destroyedVisual_ = destroyedStateVisual;
  colliders_ = std::move(obstacleColliders);
  vfxPool_ = effectsPool;
  audioEmitter_ = emitter;
  if (isActiveAndEnabled()) Attach();
}

void DestructibleObstacle::Attach() {
  combat::Health* health = health_.get();
  // A second call while subscribed changes nothing, so one death is handled once.
  if (subscribed_ || !health) return;
  deathSubscription_ = health->Died.Subscribe([this](engine::core::GameObject*) { HandleDeath(); });
  subscribed_ = true;
}

void DestructibleObstacle::Detach() {
  deathSubscription_.Reset();
  subscribed_ = false;
}

void DestructibleObstacle::ShowState(bool destroyed) {
  if (engine::core::GameObject* intact = intactVisual_.get()) intact->SetActive(!destroyed);
  if (engine::core::GameObject* wreck = destroyedVisual_.get()) wreck->SetActive(destroyed);
  for (const auto& ref : colliders_) {
    if (engine::physics::Collider* collider = ref.get()) collider->SetEnabled(!destroyed);
  }
}

void DestructibleObstacle::HandleDeath() {
  ShowState(true);
  // Handles: the effect and the cue run game code that may destroy this obstacle.
  engine::core::Ref<DestructibleObstacle> self(this);
  if (vfx::CombatVfxPool* pool = vfxPool_.get()) {
    pool->Play(vfx::CombatVfxType::Explosion,
               transform().position() + engine::Vector3(0.0f, kExplosionLift, 0.0f),
               engine::math::Identity(), kExplosionScale, nullptr);
  }
  // If the effect destroyed this obstacle, reading audioEmitter_ would touch freed memory.
  if (!self) return;
  if (audio::CombatAudioEmitter* emitter = audioEmitter_.get()) emitter->PlayDestruction();
  if (!self) return;
  Broken.Raise();
}

void DestructibleObstacle::OnEnable() {
  Attach();
  ShowState(IsDestroyed());
}

void DestructibleObstacle::OnDisable() {
  Detach();
}

// A new reference field has to be added here and in the copy constructor, or a copied obstacle
// would keep pointing into the original tree.
void DestructibleObstacle::RemapReferences(const engine::core::RefRemap& map) {
  health_.Remap(map);
  intactVisual_.Remap(map);
  destroyedVisual_.Remap(map);
  engine::core::RemapAll(colliders_, map);
  vfxPool_.Remap(map);
  audioEmitter_.Remap(map);
}

}  // namespace brasswold::cover

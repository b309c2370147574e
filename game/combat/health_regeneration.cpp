/*
 * Heals a target a little each frame once a pause has run out. A subscription to the target's
 * Damaged event refills the pause, Update passes the frame time to Tick, and Tick either shortens
 * the pause or heals. The subscription follows the enabled state of the component.
 */
#include "game/combat/health_regeneration.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/combat/health.h"

namespace brasswold::combat {

HealthRegeneration::HealthRegeneration(Health* health, bool enabled, float delayAfterDamage,
                                       float regenerationPerSecond)
    : health_(health),
      regenerationEnabled_(enabled),
      delayAfterDamage_(delayAfterDamage),
      regenerationPerSecond_(regenerationPerSecond) {}

// A copy starts unattached: it listens to its own health once it is enabled.
HealthRegeneration::HealthRegeneration(const HealthRegeneration& other)
    : engine::core::Component(other),
      health_(other.health_),
      regenerationEnabled_(other.regenerationEnabled_),
      delayAfterDamage_(other.delayAfterDamage_),
      regenerationPerSecond_(other.regenerationPerSecond_),
      delayRemaining_(other.delayRemaining_) {}

void HealthRegeneration::Configure(Health* targetHealth, bool enabledForTank, float delay,
                                   float amountPerSecond) {
  // Comes before the target changes, since Attach returns at once while a subscription is active
  // and would go on listening to the old health.
  Detach();
  health_ = targetHealth;
  regenerationEnabled_ = enabledForTank;
  delayRemaining_ = 0.0f;
  delayAfterDamage_ = std::max(0.0f, delay);
  regenerationPerSecond_ = std::max(0.0f, amountPerSecond);
  if (isActiveAndEnabled()) Attach();
}

void HealthRegeneration::Tick(float deltaTime) {
  Health* health = health_.get();
  if (!regenerationEnabled_ || !health || health->CurrentHealth() <= 0.0f) return;
  deltaTime = std::max(0.0f, deltaTime);
  if (delayRemaining_ > 0.0f) {
    // With 0.01 s left and a frame of 0.05 s, the spare 0.04 s is dropped.
    delayRemaining_ = std::max(0.0f, delayRemaining_ - deltaTime);
    return;
  }
  // At 10 per second a frame of 0.02 s asks for 0.2; ApplyHealing cuts that at the maximum.
  health->ApplyHealing(deltaTime * regenerationPerSecond_);
}

void HealthRegeneration::OnEnable() {
  Attach();
}

void HealthRegeneration::OnDisable() {
  Detach();
}

void HealthRegeneration::Update() {
  Tick(engine::core::Time::deltaTime());
}

void HealthRegeneration::RemapReferences(const engine::core::RefRemap& map) {
  health_.Remap(map);
}

void HealthRegeneration::Attach() {
  if (damagedSubscription_.active()) return;
  Health* health = health_.get();
  if (!health) return;
  // Every hit restarts the whole pause, whether or not healing is enabled.
  damagedSubscription_ = health->Damaged.Subscribe(
      [this](float, engine::core::GameObject*) { delayRemaining_ = delayAfterDamage_; });
}

// The remaining pause is kept, so it goes on from there when Tick runs again.
void HealthRegeneration::Detach() {
  damagedSubscription_.Reset();
}

}  // namespace brasswold::combat

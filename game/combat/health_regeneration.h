#pragma once
// Healing over time after a pause that every hit restarts.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace brasswold::combat {

class Health;

class HealthRegeneration : public engine::core::Component {
 public:
  HealthRegeneration() = default;
  // The authored settings, used as they stand (only Configure clamps).
  HealthRegeneration(Health* health, bool enabled, float delayAfterDamage,
                     float regenerationPerSecond);
  HealthRegeneration(const HealthRegeneration& other);

  float DelayRemaining() const { return delayRemaining_; }
  bool RegenerationEnabled() const { return regenerationEnabled_; }
  float DelayAfterDamage() const { return delayAfterDamage_; }
  float RegenerationPerSecond() const { return regenerationPerSecond_; }
  Health* TargetHealth() const { return health_.get(); }

  // Moves to another health (or none) with a fresh pause of 0; delay and rate are floored
  // at 0. Listens to the new health's hits while this component is active and enabled.
  void Configure(Health* targetHealth, bool enabledForTank, float delay, float amountPerSecond);

  // One frame of scaled game time: counts the pause down, or heals when it has run out. The
  // frame in which the pause runs out does not heal yet.
  void Tick(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Attach();
  void Detach();

  engine::core::Ref<Health> health_;
  bool regenerationEnabled_ = true;
  float delayAfterDamage_ = 4.0f;
  float regenerationPerSecond_ = 10.0f;
  float delayRemaining_ = 0.0f;
  engine::core::Subscription damagedSubscription_;
};

}  // namespace brasswold::combat

#pragma once
// Battle Royale's pickups and the strength they give: breakable crates (scene objects named
// "Chest..."), the power cubes a broken crate or a death leaves, and the power state each
// combatant holds while the mode runs. All are created by the Battle Royale rule set.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/trigger_listener.h"
#include "game/combat/health.h"
#include "game/match/combatant_renewal.h"

namespace brasswold::match::modes {

class BattleRoyaleGameMode;
class BattleRoyaleSettings;

class BattleRoyaleCrate : public engine::core::Component {
 public:
  combat::Health* Health() const { return health_.get(); }
  bool IsAvailable() const;
  void Configure(BattleRoyaleGameMode* owner, float maximumHealth);
  void Restore();
  // Raised whenever the crate's object becomes active or inactive.
  engine::core::Event<> AvailabilityChanged;

  void OnEnable() override { AvailabilityChanged.Raise(); }
  void OnDisable() override { AvailabilityChanged.Raise(); }
  void OnDestroy() override { handlers_.Clear(); }
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void OnDied();
  engine::core::Ref<combat::Health> health_;
  engine::core::Ref<BattleRoyaleGameMode> mode_;
  engine::core::Subscriptions handlers_;
};

class BattleRoyalePowerCube : public engine::core::Component,
                              public engine::physics::ITriggerListener {
 public:
  static void AddRequired(engine::core::GameObject& object);
  // Where a fresh cube's visual starts: the bob and the spin begin from here.
  static void PlaceVisual(engine::core::GameObject& visual);

  // Readies the cube for `owner`'s match, not yet collected.
  void Configure(BattleRoyaleGameMode* owner);
  void SetVisual(engine::core::GameObject* cubeVisual) { visual_ = cubeVisual; }
  engine::core::GameObject* Visual() const { return visual_.get(); }
  bool Collected() const { return collected_; }

  void Update() override;
  void OnTriggerEnter(engine::physics::Collider* other) override { TryCollect(other); }
  void OnTriggerStay(engine::physics::Collider* other) override { TryCollect(other); }
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void TryCollect(engine::physics::Collider* other);
  engine::core::Ref<BattleRoyaleGameMode> mode_;
  engine::core::Ref<engine::core::GameObject> visual_;
  bool collected_ = false;
};

class BattleRoyalePowerState : public engine::core::Component, public match::ICombatantRenewal {
 public:
  int32_t Cubes() const { return cubes_; }
  float DamageMultiplier() const;
  float BaseMaxHealth() const { return baseMaxHealth_; }
  void Configure(std::shared_ptr<BattleRoyaleSettings> values);
  void ResetForMatch();
  // The health refills to the base maximum this restores.
  void RenewBeforeHealth() override { ResetForMatch(); }
  bool AddCube();
  int32_t ConsumeDroppedCubes();

  void RemapReferences(const engine::core::RefRemap& map) override { health_.Remap(map); }

 private:
  engine::core::Ref<combat::Health> health_;
  std::shared_ptr<BattleRoyaleSettings> settings_;
  float baseMaxHealth_ = 0;
  int32_t cubes_ = 0;
};

}  // namespace brasswold::match::modes

#pragma once
// Fires a RocketBarrage ultimate: a fixed number of plain rockets, one after another at a fixed
// interval, fanned evenly about the direction the muzzle faced when the barrage began. Each
// wait is added to the remainder rather than restarting it, so the average interval holds
// whatever the frame times, and a long frame fires every rocket that fell due in it.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "game/characters/ability_definition.h"

namespace brasswold::combat {
class ICombatSound;
class ProjectilePool;
class TankWeapon;
}  // namespace brasswold::combat
namespace brasswold::vfx {
class CombatVfxPool;
}

namespace brasswold::abilities {

class RocketBarrageLauncher : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;

  RocketBarrageLauncher() = default;
  RocketBarrageLauncher(const RocketBarrageLauncher& other);

  // Authored.
  engine::core::Ref<GameObject> muzzle;
  engine::core::Ref<combat::ProjectilePool> projectilePool;
  // Owner of every rocket (damage source, ultimate meter); the launcher's own object when unset.
  engine::core::Ref<GameObject> owner;
  engine::core::Ref<vfx::CombatVfxPool> vfxPool;
  engine::core::Ref<combat::ICombatSound> audioEmitter;
  // Friendly fire of the rockets, unless a weapon below decides it.
  bool friendlyFireEnabled = true;
  engine::core::Ref<combat::TankWeapon> friendlyFireSource;

  bool IsFiring() const { return activeDefinition_ != nullptr && projectilesRemaining_ > 0; }
  GameObject* Muzzle() const { return muzzle.get(); }
  void SetMuzzle(GameObject* node) { muzzle = node; }
  int ProjectilesLaunched() const { return projectilesLaunched_; }
  int ProjectilesRemaining() const { return projectilesRemaining_; }
  float NextLaunchRemaining() const { return nextLaunchRemaining_; }
  engine::Vector3 BarrageDirection() const { return barrageDirection_; }

  // Starts a barrage and fires its first rocket; false (nothing changes) while firing, for a
  // definition that is none or not a RocketBarrage, without muzzle or pool, or for no rockets.
  bool TryBegin(std::shared_ptr<const characters::AbilityDefinition> definition);
  // Fires the rockets that are due after deltaTime more seconds.
  void AdvanceTime(float deltaTime);
  // Stops the barrage; with releaseActiveProjectiles every projectile of the pool still in
  // flight comes back at once.
  void Cancel(bool releaseActiveProjectiles);
  void Configure(GameObject* muzzleNode, combat::ProjectilePool* pool, GameObject* projectileOwner,
                 vfx::CombatVfxPool* effects, combat::ICombatSound* audio, bool allowFriendlyFire,
                 combat::TankWeapon* sourceWeapon);

  // The direction of rocket k (0-based) of n, turned about the up axis from the fan's centre.
  static engine::Vector3 FanDirection(engine::Vector3 centre, float spreadDegrees, int k, int n);

  // Raised after each rocket.
  engine::core::Event<> Fired;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool FireOne();
  void End();

  std::shared_ptr<const characters::AbilityDefinition> activeDefinition_;
  engine::Vector3 barrageDirection_{0, 0, 1};
  float nextLaunchRemaining_ = 0;
  int projectilesRemaining_ = 0;
  int projectilesLaunched_ = 0;
};

}  // namespace brasswold::abilities

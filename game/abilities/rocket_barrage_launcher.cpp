/*
 * Runs one barrage at a time: TryBegin stores the definition and fires the first rocket at once,
 * AdvanceTime counts down and fires the rest, and End clears the running state. Both paths launch
 * through FireOne, which takes a rocket from the pool, plays the effects and raises Fired.
 * Listeners of Fired may cancel in the middle of a launch, so the running state is checked again
 * after each one.
 */
#include "game/abilities/rocket_barrage_launcher.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "game/combat/combat_sound.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/vfx/combat_vfx_pool.h"

namespace brasswold::abilities {

using engine::Vector3;
namespace math = engine::math;

// Only the authored fields are copied, so a copy made during a barrage starts idle and without the
// listeners of Fired.
RocketBarrageLauncher::RocketBarrageLauncher(const RocketBarrageLauncher& other)
    : Component(other),
      muzzle(other.muzzle),
      projectilePool(other.projectilePool),
      owner(other.owner),
      vfxPool(other.vfxPool),
      audioEmitter(other.audioEmitter),
      friendlyFireEnabled(other.friendlyFireEnabled),
      friendlyFireSource(other.friendlyFireSource) {}

void RocketBarrageLauncher::RemapReferences(const engine::core::RefRemap& map) {
  muzzle.Remap(map);
  projectilePool.Remap(map);
  owner.Remap(map);
  vfxPool.Remap(map);
  audioEmitter.Remap(map);
  friendlyFireSource.Remap(map);
}

void RocketBarrageLauncher::Configure(GameObject* muzzleNode, combat::ProjectilePool* pool,
                                      GameObject* projectileOwner, vfx::CombatVfxPool* effects,
                                      combat::ICombatSound* audio, bool allowFriendlyFire,
                                      combat::TankWeapon* sourceWeapon) {
  muzzle = muzzleNode;
  projectilePool = pool;
  owner = projectileOwner ? projectileOwner : gameObject();
  vfxPool = effects;
  audioEmitter = audio;
  friendlyFireEnabled = allowFriendlyFire;
  friendlyFireSource = sourceWeapon;
}

void RocketBarrageLauncher::Awake() {
  if (!owner) owner = gameObject();
}

Vector3 RocketBarrageLauncher::FanDirection(Vector3 centre, float spreadDegrees, int k, int n) {
  // The offsets are symmetric about the centre: with a spread of 10, five rockets turn by -20,
  // -10, 0, 10 and 20 degrees, and four by -15, -5, 5 and 15.
  const float degrees = spreadDegrees * (float(k) - float(n - 1) / 2.0f);
  return math::AngleAxis(degrees, math::kUp) * centre;
}

bool RocketBarrageLauncher::TryBegin(
    std::shared_ptr<const characters::AbilityDefinition> definition) {
  if (IsFiring() || !definition ||
      definition->EffectType() != characters::AbilityEffectType::RocketBarrage)
    return false;
  if (!muzzle || !projectilePool || definition->ProjectileCount() <= 0) return false;

  activeDefinition_ = std::move(definition);
  const Vector3 forward = muzzle->transform().forward();
  // The direction is fixed here for the whole barrage, while FireOne reads the muzzle's position
  // anew for each rocket.
  barrageDirection_ =
      math::SqrMagnitude(forward) > 0.001f ? math::Normalized(forward) : transform().forward();
  nextLaunchRemaining_ = 0;
  projectilesRemaining_ = activeDefinition_->ProjectileCount();
  projectilesLaunched_ = 0;
  return FireOne();
}

// The launched count is kept, so it can still be read after the barrage until the next one begins.
void RocketBarrageLauncher::End() {
  activeDefinition_.reset();
  nextLaunchRemaining_ = 0;
  projectilesRemaining_ = 0;
}

bool RocketBarrageLauncher::FireOne() {
  if (!IsFiring()) return false;
  combat::ProjectilePool* pool = projectilePool.get();
  GameObject* node = muzzle.get();
  combat::Projectile* rocket = pool && node ? pool->Get() : nullptr;
  // A missing muzzle, pool or rocket ends the whole barrage rather than retrying; on the first
  // rocket this makes TryBegin return false.
  if (!rocket) {
    End();
    return false;
  }
  // Keep the definition alive through the raise below, which may cancel the barrage.
  const std::shared_ptr<const characters::AbilityDefinition> definition = activeDefinition_;
  const int n = definition->ProjectileCount();
  const int k = n - projectilesRemaining_;
  const Vector3 direction = FanDirection(barrageDirection_, definition->ProjectileSpread(), k, n);
  const bool friendlyFire =
      friendlyFireSource ? friendlyFireSource->FriendlyFireEnabled() : friendlyFireEnabled;
  const Vector3 from = node->transform().position();
  rocket->Launch(from, direction, definition->ProjectileSpeed(), definition->ProjectileDamage(),
                 definition->ProjectileLifetime(), owner.get(), pool->ReleaseAction(),
                 definition->ExplosionRadius(), vfxPool.get(), audioEmitter.get(), friendlyFire);

  if (auto* effects = vfxPool.get()) {
    effects->Play(vfx::CombatVfxType::Muzzle, from, math::LookRotation(direction, math::kUp), 1.0f,
                  nullptr);
  }
  if (auto* audio = audioEmitter.get()) audio->PlayFire();

  --projectilesRemaining_;
  // Both counts change before the raise, so listeners see this rocket as launched. If one cancels,
  // nothing remains and the second End has no further effect.
  ++projectilesLaunched_;
  Fired.Raise();
  if (projectilesRemaining_ <= 0) {
    End();
  } else if (activeDefinition_) {
    // The floor keeps the wait above zero even when the interval is zero or negative.
    nextLaunchRemaining_ += std::max(0.001f, definition->ProjectileInterval());
  }
  return true;
}

void RocketBarrageLauncher::AdvanceTime(float deltaTime) {
  if (IsFiring()) nextLaunchRemaining_ -= std::max(0.0f, deltaTime);
  // With an interval of 0.2 and 0.2 left, a frame of 0.5 gives -0.3, then -0.1, then 0.1: two
  // rockets.
  while (IsFiring() && nextLaunchRemaining_ <= 0.0f) {
    if (!FireOne()) break;
  }
}

void RocketBarrageLauncher::Update() {
  AdvanceTime(engine::core::Time::deltaTime());
}

void RocketBarrageLauncher::Cancel(bool releaseActiveProjectiles) {
  End();
  if (releaseActiveProjectiles) {
    if (auto* pool = projectilePool.get()) pool->ReleaseAllActive();
  }
}

void RocketBarrageLauncher::OnDisable() {
  Cancel(true);
}

}  // namespace brasswold::abilities

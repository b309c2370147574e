/*
 * Runs a tank's primary weapon: ammo, recharge, cooldown and firing. Update advances the timers
 * and fires while the trigger is held, and EndOfFrame handles single presses; both go through
 * TryFire. A definition with an attack pattern fires through the hero executor, and one without
 * launches a pooled projectile. Either path spends a round and starts the cooldown only once the
 * shot has succeeded. Hero features plug in through a link shared by all weapons.
 */
#include "game/combat/tank_weapon.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/combat/combat_sound.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/vfx/combat_vfx_pool.h"

namespace brasswold::combat {

using engine::core::GameObject;
namespace math = engine::math;

namespace {
TankWeapon::HeroLink& Link() {
  static TankWeapon::HeroLink link;
  return link;
}
}  // namespace

void TankWeapon::SetHeroLink(HeroLink link) {
  Link() = std::move(link);
}

// Ammo, timers, the armed shot and the cached executor are not carried over. Executor() finds the
// clone's own executor later, which is why RemapReferences does not mention it.
TankWeapon::TankWeapon(const TankWeapon& other)
    : Component(other),
      ICharacterWeapon(other),
      definition(other.definition),
      muzzle(other.muzzle),
      projectilePool(other.projectilePool),
      owner(other.owner),
      vfxPool(other.vfxPool),
      audioEmitter(other.audioEmitter),
      friendlyFireEnabled(other.friendlyFireEnabled),
      commandSource_(other.commandSource_.behaviour()) {}

void TankWeapon::RemapReferences(const engine::core::RefRemap& map) {
  muzzle.Remap(map);
  projectilePool.Remap(map);
  owner.Remap(map);
  vfxPool.Remap(map);
  audioEmitter.Remap(map);
  commandSource_.RemapReferences(map);
}

// ---------------------------------------------------------------- reading

int32_t TankWeapon::AmmoCapacity() const {
  return definition ? definition->AmmoCapacity() : 0;
}

float TankWeapon::Range() const {
  return definition ? definition->Range() : 0.0f;
}

const characters::AttackPattern* TankWeapon::ActionPattern() const {
  return definition ? definition->Pattern() : nullptr;
}

// A hero weapon needs no projectile pool, so the pool is checked only when the definition has no
// pattern.
bool TankWeapon::CanFire() const {
  if (!isActiveAndEnabled() || cooldownRemaining_ > 0.0f || currentAmmo_ <= 0) return false;
  if (!definition || !muzzle) return false;
  if (definition->Pattern()) return true;
  return projectilePool.get() != nullptr;
}

float TankWeapon::NormalizedCooldown() const {
  if (!definition || definition->ReloadTime() <= 0.0f) return 0.0f;
  // Divides by the unscaled reload time. A hero shot with an interval factor of 0.5 therefore
  // starts at 0.5, and one with 1.5 stays at 1 until the remaining time drops below the reload
  // time.
  return math::Clamp01(cooldownRemaining_ / definition->ReloadTime());
}

float TankWeapon::NormalizedAmmoRecharge() const {
  if (!definition || currentAmmo_ >= AmmoCapacity()) return 1.0f;
  const float ratio = ammoRechargeRemaining_ / definition->AmmoRechargeTime();
  if (ratio < 0.0f) return 1.0f;
  // With a recharge time of 2 s and 0.5 s left, the ratio is 0.25 and the result 0.75.
  return 1.0f - std::min(1.0f, ratio);
}

// ---------------------------------------------------------------- time

void TankWeapon::AdvanceTime(float deltaTime) {
  deltaTime = std::max(0.0f, deltaTime);
  cooldownRemaining_ = std::max(0.0f, cooldownRemaining_ - deltaTime);
  if (!definition || currentAmmo_ >= AmmoCapacity()) return;

  const int32_t before = currentAmmo_;
  const int32_t capacity = AmmoCapacity();
  // Example: capacity 3, no ammo, recharge time 2 s, 0.5 s left and a step of 3 s. Remaining
  // becomes -2.5, then -0.5 with one round, then 1.5 with two rounds, where the loop stops. At
  // full capacity the leftover is dropped and the timer set to 0.
  float remaining = ammoRechargeRemaining_ - deltaTime;
  // A long step recharges several shots and carries the overshoot into the next one.
  for (;;) {
    ammoRechargeRemaining_ = remaining;
    if (remaining > 0.0f || currentAmmo_ >= capacity) break;
    ++currentAmmo_;
    remaining =
        currentAmmo_ < capacity ? ammoRechargeRemaining_ + definition->AmmoRechargeTime() : 0.0f;
  }
  // Plays only when the weapon goes from empty to loaded, and once even if the step restored
  // several rounds.
  if (before == 0 && currentAmmo_ > 0) {
    if (auto* audio = audioEmitter.get()) audio->PlayReload();
  }
}

void TankWeapon::FillAmmo() {
  currentAmmo_ = AmmoCapacity();
  cooldownRemaining_ = 0.0f;
  ammoRechargeRemaining_ = 0.0f;
}

// ---------------------------------------------------------------- firing

bool TankWeapon::TryFire() {
  if (cooldownRemaining_ > 0.0f || currentAmmo_ <= 0 || !definition || !muzzle) return false;
  if (const characters::AttackPattern* pattern = definition->Pattern()) return FireHero(*pattern);
  return FirePlain();
}

IHeroAttackExecutor* TankWeapon::Executor(bool addWhenMissing) {
  if (IHeroAttackExecutor* e = characterAttacks_.get()) return e;
  IHeroAttackExecutor* e = GetComponent<IHeroAttackExecutor>();
  // Cancelling passes false, so an executor is never added merely to be cancelled.
  if (!e && addWhenMissing && Link().addExecutor) e = Link().addExecutor(*gameObject());
  characterAttacks_ = e;
  return e;
}

void TankWeapon::CancelExecutorSequences() {
  if (IHeroAttackExecutor* e = Executor(false)) e->CancelSequences();
}

bool TankWeapon::FireHero(const characters::AttackPattern& pattern) {
  IHeroAttackExecutor* executor = Executor(true);
  // A refused attack returns before anything is spent, leaving ammo and cooldown as they were.
  if (!executor || !executor->TryExecute(pattern, false)) return false;
  --currentAmmo_;
  // A recharge already running keeps its progress, so firing again does not delay the next round.
  if (ammoRechargeRemaining_ <= 0.0f) ammoRechargeRemaining_ = definition->AmmoRechargeTime();
  const float factor =
      Link().fireIntervalMultiplier ? Link().fireIntervalMultiplier(*gameObject()) : 1.0f;
  cooldownRemaining_ = definition->ReloadTime() * factor;
  if (auto* audio = audioEmitter.get()) audio->PlayFire();
  Fired.Raise();
  return true;
}

bool TankWeapon::FirePlain() {
  ProjectilePool* pool = projectilePool.get();
  if (!pool) return false;
  Projectile* projectile = pool->Get();
  if (!projectile) return false;

  const bool armed = nextShotModified_;
  const float damage =
      armed ? definition->Damage() * nextShotDamageMultiplier_ : definition->Damage();
  // An armed shot multiplies the damage but replaces the radius: armed with 1.5 and 0, a weapon of
  // 20 damage deals 30 and has no explosion radius, whatever its definition says.
  const float radius = armed ? nextShotExplosionRadius_ : definition->ExplosionRadius();
  const auto& m = muzzle->transform();
  projectile->Launch(m.position(), m.forward(), definition->ProjectileSpeed(), damage,
                     definition->ProjectileLifetime(), owner.get(), pool->ReleaseAction(), radius,
                     vfxPool.get(), audioEmitter.get(), friendlyFireEnabled);

  --currentAmmo_;
  if (currentAmmo_ < AmmoCapacity() && ammoRechargeRemaining_ <= 0.0f)
    ammoRechargeRemaining_ = definition->AmmoRechargeTime();
  cooldownRemaining_ = definition->ReloadTime();

  if (auto* effects = vfxPool.get()) {
    effects->Play(vfx::CombatVfxType::Muzzle, m.position(), m.rotation(), 1.0f, nullptr);
  }
  if (auto* audio = audioEmitter.get()) audio->PlayFire();
  // Raised after ammo and cooldown are updated, so listeners read the new values. The armed shot
  // is still set here, so ArmNextShot called from a listener returns false.
  Fired.Raise();

  if (armed) {
    // The callback is moved out and the state cleared before the call, so the callback can arm the
    // following shot without that being wiped.
    std::function<void()> consumed = std::move(nextShotConsumed_);
    ClearArmedShot();
    if (consumed) consumed();
  }
  return true;
}

// Only one shot can be armed at a time; a second request is refused and leaves the first
// unchanged. Negative values are clamped to 0.
bool TankWeapon::ArmNextShot(float damageMultiplier, float explosionRadius,
                             std::function<void()> onConsumed) {
  if (nextShotModified_) return false;
  nextShotModified_ = true;
  nextShotDamageMultiplier_ = std::max(0.0f, damageMultiplier);
  nextShotExplosionRadius_ = std::max(0.0f, explosionRadius);
  nextShotConsumed_ = std::move(onConsumed);
  return true;
}

// Drops the callback without calling it, so a shot discarded by a loadout change or by disabling
// is never reported as consumed.
void TankWeapon::ClearArmedShot() {
  nextShotModified_ = false;
  nextShotDamageMultiplier_ = 1.0f;
  nextShotExplosionRadius_ = 0.0f;
  nextShotConsumed_ = nullptr;
}

// ---------------------------------------------------------------- wiring

void TankWeapon::HandDefinitionToAudio() {
  if (auto* audio = audioEmitter.get()) audio->SetWeaponProfile(definition);
}

void TankWeapon::SetLoadout(std::shared_ptr<characters::WeaponDefinition> weaponDefinition,
                            GameObject* muzzleTransform) {
  // Sequences of the old weapon are cancelled before the definition changes. FillAmmo comes last
  // because it takes its capacity from the new definition.
  CancelExecutorSequences();
  ClearArmedShot();
  definition = std::move(weaponDefinition);
  muzzle = muzzleTransform;
  HandDefinitionToAudio();
  FillAmmo();
}

void TankWeapon::Configure(std::shared_ptr<characters::WeaponDefinition> weaponDefinition,
                           engine::core::Component* source, GameObject* muzzleTransform,
                           ProjectilePool* pool, GameObject* weaponOwner,
                           vfx::CombatVfxPool* effects, combat::ICombatSound* audio,
                           bool allowFriendlyFire) {
  definition = std::move(weaponDefinition);
  commandSource_.Bind(source);
  muzzle = muzzleTransform;
  projectilePool = pool;
  owner = weaponOwner;
  vfxPool = effects;
  audioEmitter = audio;
  friendlyFireEnabled = allowFriendlyFire;
  HandDefinitionToAudio();
  FillAmmo();
}

// ---------------------------------------------------------------- life cycle

void TankWeapon::Awake() {
  // The copy constructor passes on only the behaviour, so it is bound again here before the
  // command source is read.
  commandSource_.Bind(commandSource_.behaviour());
  if (!owner) owner = gameObject();
  FillAmmo();
}

void TankWeapon::OnEnable() {
  // Enabling the weapon again gives full ammo and no cooldown.
  if (definition) FillAmmo();
}

void TankWeapon::OnDisable() {
  ClearArmedShot();
  CancelExecutorSequences();
}

void TankWeapon::Update() {
  // Time advances first, so a cooldown that ends in this frame allows a shot in the same frame.
  AdvanceTime(engine::core::Time::deltaTime());
  if (const input::ITankCommandSource* source = commandSource_.source()) {
    if (source->FireHeld()) TryFire();
  }
}

void TankWeapon::EndOfFrame() {
  input::ITankDiscreteActionSource* discrete = commandSource_.discrete();
  // The press is consumed before TryFire checks cooldown and ammo, so one made too early is not
  // kept for later.
  if (discrete && discrete->TryConsumeAction(input::TankDiscreteAction::Primary)) TryFire();
}

}  // namespace brasswold::combat

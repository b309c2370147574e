/*
 * Answers which kind of attack a weapon makes and how far it reaches, and keeps its numbers at or
 * above their floors. Pattern decides between the two kinds and Range builds on that decision, so
 * they agree. The Configure methods set separate groups of fields and can be called in any order;
 * loading fills the same fields through DescribeFields.
 */
#include "game/characters/weapon_definition.h"

#include <algorithm>
#include <utility>

#include "game/characters/ultimate_vfx_profile.h"

namespace brasswold::characters {

// The pointer refers into this weapon's own optional, so it must not be kept past a
// ConfigurePattern call or the weapon's lifetime.
const AttackPattern* WeaponDefinition::Pattern() const {
  return usesAttackPattern_ && attackPattern_ ? &*attackPattern_ : nullptr;
}

float WeaponDefinition::Range() const {
  if (const AttackPattern* pattern = Pattern()) return pattern->range;
  // The default speed 18 and lifetime 3 give 54. A speed of 0 gives a range of 0, as only the
  // lifetime has a positive floor.
  return projectileSpeed_ * projectileLifetime_;
}

void WeaponDefinition::Configure(float shotDamage, float fireInterval, float speed, float lifetime,
                                 int32_t capacity, float rechargeTime, float radius) {
  damage_ = std::max(0.0f, shotDamage);
  reloadTime_ = std::max(kMinimumReloadTime, fireInterval);
  projectileSpeed_ = std::max(0.0f, speed);
  projectileLifetime_ = std::max(kMinimumProjectileLifetime, lifetime);
  ammoCapacity_ = std::max(kMinimumAmmoCapacity, capacity);
  ammoRechargeTime_ = std::max(kMinimumAmmoRechargeTime, rechargeTime);
  explosionRadius_ = std::max(0.0f, radius);
}

void WeaponDefinition::ConfigurePattern(std::optional<AttackPattern> pattern) {
  // Flag and pattern change together here, so passing nullopt turns the weapon back into a
  // projectile gun, and Range uses the stored speed and lifetime again.
  usesAttackPattern_ = pattern.has_value();
  attackPattern_ = std::move(pattern);
}

void WeaponDefinition::ConfigurePresentation(std::shared_ptr<UltimateVfxProfile> profile) {
  vfxProfile_ = std::move(profile);
}

void WeaponDefinition::ConfigureAudio(common::AudioClipPtr attack, common::AudioClipPtr impact,
                                      common::AudioClipPtr sustained) {
  attackClip_ = std::move(attack);
  impactClip_ = std::move(impact);
  sustainedClip_ = std::move(sustained);
}

void WeaponDefinition::DescribeFields(engine::assets::FieldList<WeaponDefinition>& f) {
  using W = WeaponDefinition;
  f.Float("damage", &W::damage_, 25.0f).AtLeast(0.0f);
  f.Float("reloadTime", &W::reloadTime_, 0.45f).AtLeast(kMinimumReloadTime);
  f.Float("projectileSpeed", &W::projectileSpeed_, 18.0f).AtLeast(0.0f);
  f.Float("projectileLifetime", &W::projectileLifetime_, 3.0f).AtLeast(kMinimumProjectileLifetime);
  f.Int("ammoCapacity", &W::ammoCapacity_, 3).AtLeast(kMinimumAmmoCapacity);
  f.Float("ammoRechargeTime", &W::ammoRechargeTime_, 1.5f).AtLeast(kMinimumAmmoRechargeTime);
  f.Float("explosionRadius", &W::explosionRadius_, 0.0f).AtLeast(0.0f);
  // Authored data sets these two separately: the flag may be on without a pattern, or off with
  // one, and Pattern gives null in both cases.
  f.Bool("usesAttackPattern", &W::usesAttackPattern_, false);
  f.OptionalRecord("attackPattern", &W::attackPattern_);
  f.Ref("vfxProfile", &W::vfxProfile_);
  f.Ref("attackClip", &W::attackClip_);
  f.Ref("impactClip", &W::impactClip_);
  f.Ref("sustainedClip", &W::sustainedClip_);
}

}  // namespace brasswold::characters

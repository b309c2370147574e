#pragma once
// The primary weapon of a loadout: a projectile gun, or a hero attack pattern handed to the
// attack executor, with its magazine and sounds.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/assets/field_list.h"
#include "game/characters/attack_pattern.h"
#include "game/common/audio_clip.h"

namespace brasswold::characters {
struct UltimateVfxProfile;

class WeaponDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "WeaponDefinition";

  // Clamps, applied when the asset is loaded and by Configure.
  static constexpr float kMinimumReloadTime = 0.01f;
  static constexpr float kMinimumProjectileLifetime = 0.01f;
  static constexpr int32_t kMinimumAmmoCapacity = 1;
  static constexpr float kMinimumAmmoRechargeTime = 0.01f;

  float Damage() const { return damage_; }
  float ReloadTime() const { return reloadTime_; }
  float ProjectileSpeed() const { return projectileSpeed_; }
  float ProjectileLifetime() const { return projectileLifetime_; }
  int32_t AmmoCapacity() const { return ammoCapacity_; }
  float AmmoRechargeTime() const { return ammoRechargeTime_; }
  float ExplosionRadius() const { return explosionRadius_; }
  bool UsesAttackPattern() const { return usesAttackPattern_; }
  const std::shared_ptr<UltimateVfxProfile>& VfxProfile() const { return vfxProfile_; }
  const common::AudioClipPtr& AttackClip() const { return attackClip_; }
  const common::AudioClipPtr& ImpactClip() const { return impactClip_; }
  const common::AudioClipPtr& SustainedClip() const { return sustainedClip_; }

  // The hero attack, when the weapon is authored to use one and has it; else none.
  const AttackPattern* Pattern() const;
  // The pattern's range for a hero weapon with a pattern, else speed x lifetime.
  float Range() const;

  void Configure(float shotDamage, float fireInterval, float speed, float lifetime,
                 int32_t capacity, float rechargeTime, float radius);
  // Sets the pattern, and uses it exactly when one is given.
  void ConfigurePattern(std::optional<AttackPattern> pattern);
  void ConfigurePresentation(std::shared_ptr<UltimateVfxProfile> profile);
  void ConfigureAudio(common::AudioClipPtr attack, common::AudioClipPtr impact,
                      common::AudioClipPtr sustained);

  static void DescribeFields(engine::assets::FieldList<WeaponDefinition>& f);

 private:
  float damage_ = 25.0f;
  float reloadTime_ = 0.45f;
  float projectileSpeed_ = 18.0f;
  float projectileLifetime_ = 3.0f;
  int32_t ammoCapacity_ = 3;
  float ammoRechargeTime_ = 1.5f;
  float explosionRadius_ = 0.0f;
  bool usesAttackPattern_ = false;
  std::optional<AttackPattern> attackPattern_;
  std::shared_ptr<UltimateVfxProfile> vfxProfile_;
  common::AudioClipPtr attackClip_;
  common::AudioClipPtr impactClip_;
  common::AudioClipPtr sustainedClip_;
};

}  // namespace brasswold::characters

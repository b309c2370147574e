#pragma once
// A tactical ability or ultimate: what it does when activated, its cooldown and its numbers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/field_list.h"
#include "game/characters/attack_pattern.h"
#include "game/common/audio_clip.h"

namespace brasswold::characters {
struct UltimateVfxProfile;

enum class AbilityEffectType : int32_t {
  EngineBoost = 0,     // speed and acceleration factors for `duration`
  FrontalShield = 1,   // incoming-damage factor for `duration`
  HeavyShell = 2,      // arms the weapon's next shot
  FortressMode = 3,    // both of the first two for `duration`
  RocketBarrage = 4,   // a fan of rockets
  CharacterAction = 5  // runs `attackPattern` through the hero attack executor
};

inline engine::assets::EnumNames<AbilityEffectType> DescribeEnum(AbilityEffectType) {
  return {{"EngineBoost", AbilityEffectType::EngineBoost},
          {"FrontalShield", AbilityEffectType::FrontalShield},
          {"HeavyShell", AbilityEffectType::HeavyShell},
          {"FortressMode", AbilityEffectType::FortressMode},
          {"RocketBarrage", AbilityEffectType::RocketBarrage},
          {"CharacterAction", AbilityEffectType::CharacterAction}};
}

// The enumeration name ("EngineBoost").
std::string EffectTypeName(AbilityEffectType type);

class AbilityDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "AbilityDefinition";

  // Clamps, applied when the asset is loaded and by Configure; every other number is
  // floored at 0.
  static constexpr int32_t kMinimumProjectileCount = 1;
  static constexpr float kMinimumProjectileLifetime = 0.01f;
  static constexpr float kMaximumProjectileSpread = 45.0f;

  const std::string& DisplayName() const { return displayName_; }
  const std::shared_ptr<UltimateVfxProfile>& VfxProfile() const { return vfxProfile_; }
  const common::AudioClipPtr& ActivationClip() const { return activationClip_; }
  const common::AudioClipPtr& ImpactClip() const { return impactClip_; }
  AbilityEffectType EffectType() const { return effectType_; }
  float Cooldown() const { return cooldown_; }
  float Duration() const { return duration_; }
  float MoveSpeedMultiplier() const { return moveSpeedMultiplier_; }
  float AccelerationMultiplier() const { return accelerationMultiplier_; }
  float IncomingDamageMultiplier() const { return incomingDamageMultiplier_; }
  float OutgoingDamageMultiplier() const { return outgoingDamageMultiplier_; }
  float ExplosionRadius() const { return explosionRadius_; }
  int32_t ProjectileCount() const { return projectileCount_; }
  float ProjectileInterval() const { return projectileInterval_; }
  float ProjectileDamage() const { return projectileDamage_; }
  float ProjectileSpeed() const { return projectileSpeed_; }
  float ProjectileLifetime() const { return projectileLifetime_; }
  float ProjectileSpread() const { return projectileSpread_; }

  // The attack of a CharacterAction; none for every other type.
  const AttackPattern* Pattern() const;
  // A CharacterAction with a pattern: the pattern's `directional`; otherwise true exactly
  // for RocketBarrage.
  bool IsDirectional() const;
  // A CharacterAction with a pattern: the pattern's range; otherwise rocket speed x lifetime.
  float Range() const;

  // An empty or white-space name becomes the effect type's name.
  void Configure(std::string abilityName, AbilityEffectType effect, float cooldownSeconds,
                 float durationSeconds, float speedMultiplier, float accelerationScale,
                 float incomingMultiplier, float damageMultiplier, float radius,
                 int32_t barrageCount, float barrageInterval, float barrageDamage,
                 float barrageSpeed, float barrageLifetime, float barrageSpread);
  // A CharacterAction running the pattern, with no cooldown and no duration.
  void ConfigurePattern(std::string label, std::optional<AttackPattern> pattern);
  void ConfigureAudio(common::AudioClipPtr activation, common::AudioClipPtr impact);

  static void DescribeFields(engine::assets::FieldList<AbilityDefinition>& f);

 private:
  std::string displayName_ = "Ability";
  std::optional<AttackPattern> attackPattern_;
  std::shared_ptr<UltimateVfxProfile> vfxProfile_;
  common::AudioClipPtr activationClip_;
  common::AudioClipPtr impactClip_;
  AbilityEffectType effectType_ = AbilityEffectType::EngineBoost;
  float cooldown_ = 6.0f;
  float duration_ = 2.0f;
  float moveSpeedMultiplier_ = 1.0f;
  float accelerationMultiplier_ = 1.0f;
  float incomingDamageMultiplier_ = 1.0f;
  float outgoingDamageMultiplier_ = 1.0f;
  float explosionRadius_ = 0.0f;
  int32_t projectileCount_ = 3;
  float projectileInterval_ = 0.18f;
  float projectileDamage_ = 34.0f;
  float projectileSpeed_ = 16.0f;
  float projectileLifetime_ = 3.5f;
  float projectileSpread_ = 3.0f;
};

}  // namespace brasswold::characters

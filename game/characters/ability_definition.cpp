/*
 * Holds the numbers of an ability and answers questions that depend on its effect type. Values
 * arrive either through the fields listed in DescribeFields or through the Configure methods, and
 * both routes apply the same numeric limits. Pattern decides whether the stored attack pattern
 * counts, and IsDirectional and Range build on its answer.
 */
#include "game/characters/ability_definition.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "game/characters/ultimate_vfx_profile.h"

namespace brasswold::characters {

std::string EffectTypeName(AbilityEffectType type) {
  for (const auto& [name, value] : engine::assets::EnumNamesOf<AbilityEffectType>()) {
    if (value == type) return name;
  }
  // A value without a listed name is shown as its number, so 9 becomes "9".
  return std::to_string(static_cast<int32_t>(type));
}

// A stored pattern is ignored while the effect is of another type. The pointer leads into this
// object, so don't hold it across a ConfigurePattern call.
const AttackPattern* AbilityDefinition::Pattern() const {
  if (effectType_ != AbilityEffectType::CharacterAction || !attackPattern_) return nullptr;
  return &*attackPattern_;
}

bool AbilityDefinition::IsDirectional() const {
  if (effectType_ == AbilityEffectType::CharacterAction) {
    // A CharacterAction without a pattern is not directional.
    const AttackPattern* pattern = Pattern();
    return pattern && pattern->directional;
  }
  return effectType_ == AbilityEffectType::RocketBarrage;
}

float AbilityDefinition::Range() const {
  if (const AttackPattern* pattern = Pattern()) return pattern->range;
  // With the default numbers this is 16 x 3.5 = 56. It also answers for effects that fire nothing
  // and for a CharacterAction without a pattern, so check the type before relying on it.
  return projectileSpeed_ * projectileLifetime_;
}

// Leaves the attack pattern, the VFX profile and the clips as they were; a pattern set earlier
// stays stored, and Pattern hides it unless the effect is CharacterAction.
void AbilityDefinition::Configure(std::string abilityName, AbilityEffectType effect,
                                  float cooldownSeconds, float durationSeconds,
                                  float speedMultiplier, float accelerationScale,
                                  float incomingMultiplier, float damageMultiplier, float radius,
                                  int32_t barrageCount, float barrageInterval, float barrageDamage,
                                  float barrageSpeed, float barrageLifetime, float barrageSpread) {
  // True for an empty name too, as all_of holds on an empty range. The unsigned char parameter
  // matters: isspace is undefined for negative char values.
  const bool blank = std::all_of(abilityName.begin(), abilityName.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  displayName_ = blank ? EffectTypeName(effect) : std::move(abilityName);
  effectType_ = effect;
  // With the limit as first argument, std::max also turns a NaN into the limit; swapping the
  // arguments would let it through.
  cooldown_ = std::max(0.0f, cooldownSeconds);
  duration_ = std::max(0.0f, durationSeconds);
  moveSpeedMultiplier_ = std::max(0.0f, speedMultiplier);
  accelerationMultiplier_ = std::max(0.0f, accelerationScale);
  incomingDamageMultiplier_ = std::max(0.0f, incomingMultiplier);
  outgoingDamageMultiplier_ = std::max(0.0f, damageMultiplier);
  explosionRadius_ = std::max(0.0f, radius);
  // At least one projectile: 0 or a negative count becomes 1. Likewise a lifetime of 0 becomes
  // 0.01, and a spread of 60 becomes 45.
  projectileCount_ = std::max(kMinimumProjectileCount, barrageCount);
  projectileInterval_ = std::max(0.0f, barrageInterval);
  projectileDamage_ = std::max(0.0f, barrageDamage);
  projectileSpeed_ = std::max(0.0f, barrageSpeed);
  projectileLifetime_ = std::max(kMinimumProjectileLifetime, barrageLifetime);
  projectileSpread_ = std::clamp(barrageSpread, 0.0f, kMaximumProjectileSpread);
}

// The label is kept even when blank, unlike in Configure. Multipliers and projectile numbers keep
// their old values, so with an empty pattern Range falls back to speed times lifetime.
void AbilityDefinition::ConfigurePattern(std::string label, std::optional<AttackPattern> pattern) {
  displayName_ = std::move(label);
  attackPattern_ = std::move(pattern);
  effectType_ = AbilityEffectType::CharacterAction;
  cooldown_ = 0.0f;
  duration_ = 0.0f;
}

void AbilityDefinition::ConfigureAudio(common::AudioClipPtr activation,
                                       common::AudioClipPtr impact) {
  activationClip_ = std::move(activation);
  impactClip_ = std::move(impact);
}

// The defaults repeat the member initialisers and the limits repeat those in Configure, so change
// them together. The replacement of a blank name has no counterpart here.
void AbilityDefinition::DescribeFields(engine::assets::FieldList<AbilityDefinition>& f) {
  using A = AbilityDefinition;
  f.String("displayName", &A::displayName_, "Ability");
  f.OptionalRecord("attackPattern", &A::attackPattern_);
  f.Ref("vfxProfile", &A::vfxProfile_);
  f.Ref("activationClip", &A::activationClip_);
  f.Ref("impactClip", &A::impactClip_);
  f.Enum("effectType", &A::effectType_, AbilityEffectType::EngineBoost);
  f.Float("cooldown", &A::cooldown_, 6.0f).AtLeast(0.0f);
  f.Float("duration", &A::duration_, 2.0f).AtLeast(0.0f);
  f.Float("moveSpeedMultiplier", &A::moveSpeedMultiplier_, 1.0f).AtLeast(0.0f);
  f.Float("accelerationMultiplier", &A::accelerationMultiplier_, 1.0f).AtLeast(0.0f);
  f.Float("incomingDamageMultiplier", &A::incomingDamageMultiplier_, 1.0f).AtLeast(0.0f);
  f.Float("outgoingDamageMultiplier", &A::outgoingDamageMultiplier_, 1.0f).AtLeast(0.0f);
  f.Float("explosionRadius", &A::explosionRadius_, 0.0f).AtLeast(0.0f);
  f.Int("projectileCount", &A::projectileCount_, 3).AtLeast(kMinimumProjectileCount);
  f.Float("projectileInterval", &A::projectileInterval_, 0.18f).AtLeast(0.0f);
  f.Float("projectileDamage", &A::projectileDamage_, 34.0f).AtLeast(0.0f);
  f.Float("projectileSpeed", &A::projectileSpeed_, 16.0f).AtLeast(0.0f);
  f.Float("projectileLifetime", &A::projectileLifetime_, 3.5f).AtLeast(kMinimumProjectileLifetime);
  f.Float("projectileSpread", &A::projectileSpread_, 3.0f).Range(0.0f, kMaximumProjectileSpread);
}

}  // namespace brasswold::characters

#pragma once
// The component through which combat code makes sound: it knows the current weapon's and
// ultimate's clips and turns each combat event into a world cue of the audio service (with
// local priority when its combatant is the player's), with two throttles so rapid hits and
// ultimate emissions do not flood the voices. It also plays the ultimate-ready cue for the
// player once each time the player's meter fills.
//
// Without the audio library a cue plays once on the emitter's own audio source instead; with
// the library, a cue the voice pool drops stays dropped.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "game/combat/combat_sound.h"
#include "game/common/audio_clip.h"

namespace engine::audio {
class AudioSource;
}
namespace brasswold::match {
class MatchCombatant;
}

namespace brasswold::characters {
class WeaponDefinition;
}  // namespace brasswold::characters

namespace brasswold::combat {
class Health;
class UltimateCharge;
}  // namespace brasswold::combat
namespace brasswold::characters {
class AbilityDefinition;
}  // namespace brasswold::characters

namespace brasswold::characters {
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace brasswold::audio {

class CombatAudioEmitter : public engine::core::Component, public combat::ICombatSound {
 public:
  static constexpr double kImpactInterval = 0.07;
  static constexpr double kEmissionInterval = 0.055;

  CombatAudioEmitter() = default;
  CombatAudioEmitter(const CombatAudioEmitter& other);

  // The built-in default clips (resource paths).
  static constexpr const char* kDefaultFireClip = "Audio/Combat/DefaultFire";
  static constexpr const char* kDefaultImpactClip = "Audio/Combat/DefaultImpact";
  static constexpr const char* kDefaultDestructionClip = "Audio/Combat/ObstacleDestruction";

  // What scene builders author on every emitter: the built-in default clips and an own world
  // source (3D, full volume to 3 m, falling to 36 m), added when the object has none.
  void UseBuiltInDefaults();
  // The own source (none: the one on this object) and the default clips.
  void Configure(engine::audio::AudioSource* source, common::AudioClipPtr fire,
                 common::AudioClipPtr impact, common::AudioClipPtr destruction);
  // The weapon whose attack and impact clips replace the defaults.
  void SetWeaponProfile(std::shared_ptr<const characters::WeaponDefinition> weapon) override;
  // The ultimate whose activation and impact clips are used.
  void SetUltimateProfile(std::shared_ptr<const characters::AbilityDefinition> ability) override;
  const std::shared_ptr<const characters::WeaponDefinition>& WeaponProfile() const {
    return weaponProfile_;
  }
  const std::shared_ptr<const characters::AbilityDefinition>& UltimateProfile() const {
    return ultimateProfile_;
  }

  // The weapon's attack clip, else the default fire clip, at the emitter.
  void PlayFire() override;
  // Throttled; an ultimate hit prefers the ultimate's impact clip, then the weapon's, then
  // the default.
  void PlayImpact(engine::Vector3 position, bool ultimate) override;
  void PlayImpact();
  // Nothing for no target; else a hit at the target's position.
  void PlayTargetImpact(const combat::Health* target, bool ultimate) override;
  void PlayDestruction();
  void PlayReload() override;
  void PlayWallImpact(engine::Vector3 position) override;
  // The ultimate's activation clip; nothing without an ultimate.
  void PlayUltimate() override;
  // Throttled; nothing for no profile.
  void PlayUltimateEmission(const characters::UltimateVfxProfile* profile) override;
  void PlayUltimateFinish(const characters::UltimateVfxProfile* profile) override;

  // What a hit would play now, before the throttle (none: nothing).
  common::AudioClipPtr ImpactClipFor(bool ultimate) const;
  common::AudioClipPtr FireClip() const;

  engine::audio::AudioSource* OwnSource() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Play(const common::AudioClipPtr& clip, engine::Vector3 position);
  // Whether the hit throttle lets a hit sound now (and takes the time when it does).
  bool HitAllowed();
  bool IsLocal() const;
  void CheckReadyCue();
  engine::Vector3 Position() const;

  engine::core::Ref<engine::audio::AudioSource> audioSource_;
  common::AudioClipPtr fireClip_;
  common::AudioClipPtr impactClip_;
  common::AudioClipPtr destructionClip_;
  std::shared_ptr<const characters::WeaponDefinition> weaponProfile_;
  std::shared_ptr<const characters::AbilityDefinition> ultimateProfile_;
  double lastImpactTime_ = 0.0;
  double lastUltimateEmission_ = 0.0;
  engine::core::Ref<combat::UltimateCharge> charge_;
  engine::core::Ref<match::MatchCombatant> combatant_;
  uint32_t playedReadySequence_ = 0;
  engine::core::Subscription chargeSubscription_;
};

}  // namespace brasswold::audio

#include "game/audio/combat_audio_emitter.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/ability_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/combat/ultimate_charge.h"

namespace brasswold::audio {

namespace {
double Now() {
  return engine::core::Time::unscaledTime();
}
}  // namespace

// A copy keeps the authored clips and profiles and starts its throttles and listening afresh.
CombatAudioEmitter::CombatAudioEmitter(const CombatAudioEmitter& other)
    : engine::core::Component(other),
      fireClip_(other.fireClip_),
      impactClip_(other.impactClip_),
      destructionClip_(other.destructionClip_),
      weaponProfile_(other.weaponProfile_),
      ultimateProfile_(other.ultimateProfile_) {}

void CombatAudioEmitter::Configure(AudioClipPtr fire, AudioClipPtr impact,
                                   AudioClipPtr destruction) {
  fireClip_ = std::move(fire);
  impactClip_ = std::move(impact);
  destructionClip_ = std::move(destruction);
}

void CombatAudioEmitter::SetWeaponProfile(std::shared_ptr<const combat::WeaponDefinition> weapon) {
  weaponProfile_ = std::move(weapon);
}

void CombatAudioEmitter::SetUltimateProfile(
    std::shared_ptr<const abilities::AbilityDefinition> ability) {
  ultimateProfile_ = std::move(ability);
}

AudioClipPtr CombatAudioEmitter::FireClip() const {
  if (weaponProfile_ && weaponProfile_->AttackClip()) return weaponProfile_->AttackClip();
  return fireClip_;
}

AudioClipPtr CombatAudioEmitter::ImpactClipFor(bool ultimate) const {
  if (ultimate && ultimateProfile_ && ultimateProfile_->ImpactClip()) {
    return ultimateProfile_->ImpactClip();
  }
  if (weaponProfile_ && weaponProfile_->ImpactClip()) return weaponProfile_->ImpactClip();
  return impactClip_;
}

void CombatAudioEmitter::PlayFire() {
  Play(FireClip(), Position());
}

void CombatAudioEmitter::PlayImpact(engine::Vector3 position, bool ultimate) {
  const double now = Now();
  if (now - lastImpactTime_ < kImpactInterval) return;
  lastImpactTime_ = now;
  Play(ImpactClipFor(ultimate), position);
}

void CombatAudioEmitter::PlayImpact() {
  PlayImpact(Position(), false);
}

void CombatAudioEmitter::PlayTargetImpact(const combat::Health* target, bool ultimate) {
  if (!target || !target->gameObject()) return;
  // Crates have a clip of their own in the audio library; both arrive later, and until then
  // a crate sounds like any other target.
  PlayImpact(target->transform().position(), ultimate);
}

void CombatAudioEmitter::PlayDestruction() {
  Play(destructionClip_, Position());
}

void CombatAudioEmitter::PlayReload() {
  GameAudioService::PlayReload(Position(), IsLocal());
}

void CombatAudioEmitter::PlayWallImpact(engine::Vector3 position) {
  GameAudioService::PlayWallImpact(position, IsLocal());
}

void CombatAudioEmitter::PlayUltimate() {
  if (!ultimateProfile_) return;
  Play(ultimateProfile_->ActivationClip(), Position());
}

void CombatAudioEmitter::PlayUltimateEmission(const vfx::UltimateVfxProfile* profile) {
  if (!profile) return;
  const double now = Now();
  if (now - lastUltimateEmission_ < kEmissionInterval) return;
  lastUltimateEmission_ = now;
  Play(profile->emissionClip, Position());
}

void CombatAudioEmitter::PlayUltimateFinish(const vfx::UltimateVfxProfile* profile) {
  if (!profile) return;
  Play(profile->finishClip, Position());
}

void CombatAudioEmitter::OnEnable() {
  charge_ = GetComponent<combat::UltimateCharge>();
  chargeSubscription_.Reset();
  if (combat::UltimateCharge* charge = charge_.get()) {
    chargeSubscription_ =
        charge->ChargeChanged.Subscribe([this](float, float) { CheckReadyCue(); });
  }
}

void CombatAudioEmitter::OnDisable() {
  chargeSubscription_.Reset();
}

void CombatAudioEmitter::LateUpdate() {
  CheckReadyCue();
}

void CombatAudioEmitter::Play(const AudioClipPtr& clip, engine::Vector3 position) {
  if (!clip) return;
  // With no library loaded the clip would play once on the emitter's own source; own sources
  // arrive with the audio layer.
  GameAudioService::PlayWorld(clip, position, IsLocal(), 1.0f);
}

bool CombatAudioEmitter::IsLocal() const {
  // Local means the player's match combatant is on this object; matches arrive later, and
  // until then no emitter is the player's.
  return false;
}

void CombatAudioEmitter::CheckReadyCue() {
  combat::UltimateCharge* charge = charge_.get();
  if (!charge || !charge->IsReady() || charge->ReadySequence() == playedReadySequence_) return;
  // Only the player's living combatant hears the cue (the sequence then counts as played
  // even when the service does not play it); without a match nobody is the player.
  if (!IsLocal()) return;
  playedReadySequence_ = charge->ReadySequence();
  GameAudioService::PlayUltimateReady();
}

engine::Vector3 CombatAudioEmitter::Position() const {
  return gameObject() ? transform().position() : engine::Vector3(0.0f);
}

}  // namespace brasswold::audio

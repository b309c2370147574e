/*
 * Chooses a clip for each combat event and sends it to the audio service. Most Play methods pick
 * the clip from the ultimate, the weapon or the defaults and end in the private Play, which tries
 * the service first and the own source last. Impacts and ultimate emissions pass a time throttle
 * before that. Separately, CheckReadyCue compares the meter's ready sequence with the last one
 * played; it is called on charge changes and in every LateUpdate.
 */
#include "game/audio/combat_audio_emitter.h"

#include <utility>

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/ability_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/combat/ultimate_charge.h"
#include "game/match/match_combatant.h"
#include "game/match/modes/battle_royale_pickups.h"

namespace brasswold::audio {

namespace {
// Unscaled time keeps the throttles in real seconds, so slowing or pausing game time does not
// stretch them.
double Now() {
  return engine::core::Time::unscaledTime();
}
}  // namespace

// A copy keeps the authored clips and profiles and starts its throttles and listening afresh.
CombatAudioEmitter::CombatAudioEmitter(const CombatAudioEmitter& other)
    : engine::core::Component(other),
      audioSource_(other.audioSource_),
      fireClip_(other.fireClip_),
      impactClip_(other.impactClip_),
      destructionClip_(other.destructionClip_),
      weaponProfile_(other.weaponProfile_),
      ultimateProfile_(other.ultimateProfile_) {}

void CombatAudioEmitter::Configure(engine::audio::AudioSource* source, common::AudioClipPtr fire,
                                   common::AudioClipPtr impact, common::AudioClipPtr destruction) {
  audioSource_ = source;
  // Before the component has an object there is nothing to search; Awake repeats the lookup for a
  // source that is still empty.
  if (!audioSource_ && gameObject()) audioSource_ = GetComponent<engine::audio::AudioSource>();
  fireClip_ = std::move(fire);
  impactClip_ = std::move(impact);
  destructionClip_ = std::move(destruction);
}

void CombatAudioEmitter::UseBuiltInDefaults() {
  // A source already on the object keeps its own settings; the distances and the 3D blend are set
  // only on one added here.
  auto* own = GetComponent<engine::audio::AudioSource>();
  if (!own) {
    own = gameObject()->AddComponent<engine::audio::AudioSource>();
    own->SetSpatialBlend(1.0f);
    own->SetMinDistance(3.0f);
    own->SetMaxDistance(GameAudioService::kAudibleRadius);
  }
  using engine::assets::Resources;
  Configure(own, Resources::Load<common::AudioClip>(kDefaultFireClip),
            Resources::Load<common::AudioClip>(kDefaultImpactClip),
            Resources::Load<common::AudioClip>(kDefaultDestructionClip));
}

void CombatAudioEmitter::SetWeaponProfile(
    std::shared_ptr<const characters::WeaponDefinition> weapon) {
  weaponProfile_ = std::move(weapon);
}

void CombatAudioEmitter::SetUltimateProfile(
    std::shared_ptr<const characters::AbilityDefinition> ability) {
  ultimateProfile_ = std::move(ability);
}

// A weapon without an attack clip falls back to the default too, not just a missing weapon.
common::AudioClipPtr CombatAudioEmitter::FireClip() const {
  if (weaponProfile_ && weaponProfile_->AttackClip()) return weaponProfile_->AttackClip();
  return fireClip_;
}

// Each step is taken only if its clip exists. An ultimate hit whose ability has no impact clip
// therefore sounds like the weapon, and an ordinary hit never looks at the ultimate.
common::AudioClipPtr CombatAudioEmitter::ImpactClipFor(bool ultimate) const {
  if (ultimate && ultimateProfile_ && ultimateProfile_->ImpactClip()) {
    return ultimateProfile_->ImpactClip();
  }
  if (weaponProfile_ && weaponProfile_->ImpactClip()) return weaponProfile_->ImpactClip();
  return impactClip_;
}

void CombatAudioEmitter::PlayFire() {
  Play(FireClip(), Position());
}

bool CombatAudioEmitter::HitAllowed() {
  const double now = Now();
  // A refused hit does not move the stored time, so steady rapid hits still sound now and then.
  // After a hit at 10.00, one at 10.05 is refused and one at 10.08 plays, because 0.08 seconds
  // have passed since the last accepted hit.
  if (now - lastImpactTime_ < kImpactInterval) return false;
  lastImpactTime_ = now;
  return true;
}

void CombatAudioEmitter::PlayImpact(engine::Vector3 position, bool ultimate) {
  if (HitAllowed()) Play(ImpactClipFor(ultimate), position);
}

void CombatAudioEmitter::PlayImpact() {
  PlayImpact(Position(), false);
}

void CombatAudioEmitter::PlayTargetImpact(const combat::Health* target, bool ultimate) {
  if (!target || !target->gameObject()) return;
  const GameAudioLibrary* library = GameAudioService::Library();
  // Without a crate clip in the library, a crate is treated as an ordinary target below.
  if (library && library->CrateImpact() &&
      target->GetComponent<match::modes::BattleRoyaleCrate>()) {
    // Crates and ordinary hits share one throttle.
    if (HitAllowed()) Play(library->CrateImpact(), target->transform().position());
    return;
  }
  PlayImpact(target->transform().position(), ultimate);
}

void CombatAudioEmitter::PlayDestruction() {
  Play(destructionClip_, Position());
}

// Reload and wall impact sounds go straight to the service, so neither the hit throttle nor the
// fallback in Play applies to them.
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

void CombatAudioEmitter::PlayUltimateEmission(const characters::UltimateVfxProfile* profile) {
  if (!profile) return;
  const double now = Now();
  // Emissions keep their own time, so they do not silence impacts. With emissions every 0.03
  // seconds, every second one passes, since 0.03 is under the interval and 0.06 is over it.
  if (now - lastUltimateEmission_ < kEmissionInterval) return;
  lastUltimateEmission_ = now;
  Play(profile->emissionClip, Position());
}

// Not throttled, so a finish directly after an emission is still passed on.
void CombatAudioEmitter::PlayUltimateFinish(const characters::UltimateVfxProfile* profile) {
  if (!profile) return;
  Play(profile->finishClip, Position());
}

engine::audio::AudioSource* CombatAudioEmitter::OwnSource() const {
  return audioSource_.get();
}

void CombatAudioEmitter::Awake() {
  if (!audioSource_) audioSource_ = GetComponent<engine::audio::AudioSource>();
}

void CombatAudioEmitter::OnEnable() {
  combatant_ = GetComponent<match::MatchCombatant>();
  charge_ = GetComponent<combat::UltimateCharge>();
  // The old subscription goes first, so enabling again cannot leave two handlers on the meter.
  chargeSubscription_.Reset();
  if (combat::UltimateCharge* charge = charge_.get()) {
    chargeSubscription_ =
        charge->ChargeChanged.Subscribe([this](float, float) { CheckReadyCue(); });
  }
}

void CombatAudioEmitter::OnDisable() {
  // The handler captures this component, so it must not stay subscribed while the component is
  // disabled.
  chargeSubscription_.Reset();
}

void CombatAudioEmitter::LateUpdate() {
  // Coming back to life or passing under player control need not change the charge, so the event
  // alone could miss a cue that is due.
  CheckReadyCue();
}

void CombatAudioEmitter::RemapReferences(const engine::core::RefRemap& map) {
  // The charge and the combatant need no remapping: a copy starts without them and OnEnable looks
  // them up.
  audioSource_.Remap(map);
}

void CombatAudioEmitter::Play(const common::AudioClipPtr& clip, engine::Vector3 position) {
  if (!clip) return;
  if (GameAudioService::PlayWorld(clip, position, IsLocal(), 1.0f)) return;
  // Only a game without its audio library falls back to the own source; a sound the voice
  // pool dropped is not replayed there.
  if (GameAudioService::Library()) return;
  if (engine::audio::AudioSource* own = audioSource_.get()) own->PlayOneShot(clip);
}

// An emitter without an object or a combatant counts as not local.
bool CombatAudioEmitter::IsLocal() const {
  const match::MatchCombatant* c = gameObject() ? GetComponent<match::MatchCombatant>() : nullptr;
  return c && c->IsPlayerControlled();
}

void CombatAudioEmitter::CheckReadyCue() {
  // Runs every frame on every emitter: the combatant is looked up only for a cue to play.
  combat::UltimateCharge* charge = charge_.get();
  // The sequence number makes the cue play once per filling. If 3 was played, a meter that stays
  // full still reports 3 and is skipped; the cue is due again when the number differs.
  if (!charge || !charge->IsReady() || charge->ReadySequence() == playedReadySequence_) return;
  if (!combatant_ && gameObject()) combatant_ = GetComponent<match::MatchCombatant>();
  match::MatchCombatant* combatant = combatant_.get();
  if (!combatant) return;
  // A bot never hears it; a player whose meter filled while dead hears it on coming back, if
  // the meter is still full. The sequence counts as played even when the service is silent.
  if (!combatant->IsPlayerControlled() || !combatant->IsAlive()) return;
  playedReadySequence_ = charge->ReadySequence();
  GameAudioService::PlayUltimateReady();
}

// Without an object the origin is used, so the callers need no check of their own.
engine::Vector3 CombatAudioEmitter::Position() const {
  return gameObject() ? transform().position() : engine::Vector3(0.0f);
}

}  // namespace brasswold::audio

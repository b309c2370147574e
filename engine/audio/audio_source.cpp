/*
 * Keeps a source's settings within their ranges and turns them into the VoiceParams a back end
 * plays. A source joins AudioSystem's list when constructed and leaves it when destroyed. In
 * between, Play and PlayOneShot check the clip and the object, send the listener's placement, then
 * hand CurrentParams and Owner to the back end. Play keeps one voice and marks the source as
 * started, while a one-shot touches neither.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

namespace engine::audio {

namespace {

// NaN is caught first because std::clamp would hand it back unchanged.
float Clamp01(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

AudioSource::AudioSource() {
  AudioSystem::Add(this);
}

// A copy takes the settings, not the voice or what plays on it.
AudioSource::AudioSource(const AudioSource& other)
    : core::Component(other),
      clip_(other.clip_),
      outputGroup_(other.outputGroup_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      spatialBlend_(other.spatialBlend_),
      minDistance_(other.minDistance_),
      maxDistance_(other.maxDistance_) {
  AudioSystem::Add(this);
}

AudioSource::~AudioSource() {
  AudioSystem::Remove(this);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.01f, 4.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = Clamp01(blend);
}

void AudioSource::SetMinDistance(float distance) {
  minDistance_ = std::max(0.0f, std::isnan(distance) ? 0.0f : distance);
  // Raising the minimum past the maximum takes the maximum along, so min <= max holds: from 1 and
  // 500, a minimum of 600 gives 600 and 600.
  maxDistance_ = std::max(maxDistance_, minDistance_);
}

void AudioSource::SetMaxDistance(float distance) {
  maxDistance_ = std::max(minDistance_, std::isnan(distance) ? minDistance_ : distance);
}

void AudioSource::Play() {
  if (!clip_ || !gameObject() || !isActiveAndEnabled()) return;
  AudioBackend& backend = AudioSystem::backend();
  // The voice is reused by later plays. If creation fails, voice_ stays negative and the next Play
  // tries again.
  if (voice_ < 0) voice_ = backend.CreateVoice();
  if (voice_ < 0) return;
  AudioSystem::SyncListener();
  backend.Play(voice_, clip_, CurrentParams(), Owner());
  started_ = true;
}

void AudioSource::Stop() {
  started_ = false;
  if (voice_ >= 0) AudioSystem::backend().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  return started_ && voice_ >= 0 && AudioSystem::backend().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip || !gameObject() || !isActiveAndEnabled()) return;
  VoiceParams params = CurrentParams();
  // The scale can only lower the gain: volume 0.5, group chain 0.5 and scale 0.5 give 0.125.
  params.gain *= Clamp01(volumeScale);
  params.loop = false;
  AudioSystem::SyncListener();
  AudioSystem::backend().PlayOneShot(clip, params, Owner());
}

float AudioSource::EffectiveGain() const {
  // CurrentParams leaves the master volume out because SyncListener gives it to the listener;
  // including it there would apply it twice.
  return CurrentParams().gain * AudioListener::volume();
}

VoiceParams AudioSource::CurrentParams() const {
  VoiceParams p;
  p.position = gameObject() ? transform().position() : Vector3(0.0f);
  p.spatial = spatial();
  p.gain = volume_ * (outputGroup_ ? outputGroup_->chainGain() : 1.0f);
  p.pitch = pitch_;
  p.loop = loop_;
  p.minDistance = minDistance_;
  p.maxDistance = maxDistance_;
  return p;
}

void AudioSource::OnDisable() {
  Stop();
}

VoiceOwner AudioSource::Owner() const {
  VoiceOwner owner;
  if (gameObject()) owner.object = gameObject()->name();
  if (outputGroup_) owner.group = outputGroup_->name();
  return owner;
}

}  // namespace engine::audio

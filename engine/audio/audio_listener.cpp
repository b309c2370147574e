/*
 * Enters each listener in AudioSystem from construction to destruction, copies included, and keeps
 * the master volume in one static value shared by them all.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine::audio {

namespace {

float& MasterVolume() {
  static float volume = 1.0f;
  return volume;
}

}  // namespace

AudioListener::AudioListener() {
  AudioSystem::Add(this);
}

AudioListener::AudioListener(const AudioListener& other) : core::Component(other) {
  AudioSystem::Add(this);
}

AudioListener::~AudioListener() {
  AudioSystem::Remove(this);
}

float AudioListener::volume() {
  return MasterVolume();
}

void AudioListener::SetVolume(float volume) {
  // NaN is caught first because std::clamp would let it through.
  MasterVolume() = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine::audio

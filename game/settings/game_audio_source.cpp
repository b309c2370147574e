/*
 * Holds one audio source's bus and authored volume and passes itself to the settings store, which
 * does the scaling. A source given explicitly wins over the one on the same object, which is
 * looked up only while none is held.
 */
#include "game/settings/game_audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "game/settings/game_settings.h"

namespace brasswold::settings {

GameAudioSource::GameAudioSource(const GameAudioSource& other)
    : engine::core::Component(other),
      bus_(other.bus_),
      baseVolume_(other.baseVolume_),
      source_(other.source_) {}

void GameAudioSource::Configure(GameAudioBus bus, float authoredVolume,
                                engine::audio::AudioSource* source) {
  bus_ = bus;
  // NaN would pass through std::clamp, so it is turned into silence first.
  baseVolume_ = std::isnan(authoredVolume) ? 0.0f : std::clamp(authoredVolume, 0.0f, 1.0f);
  source_ = source;
  TakeOwnSource();
  GameSettings::ApplyAudioSource(this);
}

void GameAudioSource::Awake() {
  TakeOwnSource();
}

void GameAudioSource::OnEnable() {
  TakeOwnSource();
  GameSettings::ApplyAudioSource(this);
}

void GameAudioSource::RemapReferences(const engine::core::RefRemap& map) {
  source_.Remap(map);
}

void GameAudioSource::TakeOwnSource() {
  if (!source_ && gameObject()) source_ = GetComponent<engine::audio::AudioSource>();
}

}  // namespace brasswold::settings

#pragma once
// Tags an audio source with a bus and its authored volume, so that the settings store scales
// it: the source's volume becomes the authored volume times the bus volume (and the master
// volume when a mixer is bound but the source is not routed into it). The authored volume is
// kept here for the source's life, so scaling never reads back a volume it already scaled.

#include <cstdint>

#include "engine/assets/enum_names.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace brasswold::settings {

enum class GameAudioBus : int32_t { Music = 0, Sfx = 1, UI = 2 };

inline engine::assets::EnumNames<GameAudioBus> DescribeEnum(GameAudioBus) {
  return {{"Music", GameAudioBus::Music}, {"Sfx", GameAudioBus::Sfx}, {"UI", GameAudioBus::UI}};
}

class GameAudioSource : public engine::core::Component {
 public:
  GameAudioSource() = default;
  GameAudioSource(const GameAudioSource& other);

  GameAudioBus Bus() const { return bus_; }
  float BaseVolume() const { return baseVolume_; }
  engine::audio::AudioSource* Source() const { return source_.get(); }

  // Sets the bus, the authored volume (clamped to 0..1) and the source (none: the one on this
  // object), then applies the player's volumes to it.
  void Configure(GameAudioBus bus, float authoredVolume, engine::audio::AudioSource* source);

  void Awake() override;
  void OnEnable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void TakeOwnSource();

  GameAudioBus bus_ = GameAudioBus::Sfx;
  float baseVolume_ = 1.0f;
  engine::core::Ref<engine::audio::AudioSource> source_;
};

}  // namespace brasswold::settings

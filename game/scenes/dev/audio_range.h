#pragma once
// A development scene for the distance roll-off ("Dev/AudioRange"): the listener stands at the
// near end of a long strip, and a steady tone plays in turn at 3, 6, 12, 24, 36 and 48 m in
// front of it, through the audio service like any world sound. Full volume at 3 m, then
// 3 / distance down to 36 m; at 48 m the service culls it. A panel names the distance, the
// level a listener hears there and whether it was culled.

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/common/audio_clip.h"

namespace brasswold::scenes::dev {

inline constexpr std::string_view kAudioRangeScene = "Dev/AudioRange";
inline constexpr const char* kAudioRangeTone = "Audio/Dev/RangeTone";
inline constexpr std::array<float, 6> kAudioRangeDistances = {3, 6, 12, 24, 36, 48};

// Moves the emitter to the next distance and plays the tone there, every `interval` seconds of
// unscaled time.
class AudioRangeDriver : public engine::core::Component {
 public:
  float interval = 1.0f;
  common::AudioClipPtr tone;

  // Index into kAudioRangeDistances of the last play (-1 before the first).
  int step() const { return step_; }
  bool lastPlayed() const { return lastPlayed_; }
  // Plays at the next distance now.
  void Advance();

  void Update() override;
  void OnGUI() override;

 private:
  int step_ = -1;
  bool lastPlayed_ = false;
  double nextAt_ = 0.0;
};

void RegisterAudioRange();

}  // namespace brasswold::scenes::dev

#pragma once
// The ears of the scene: the first active and enabled listener gives the position and
// orientation sounds are heard from. The master volume belongs to every listener at once.

#include "engine/core/component.h"

namespace engine::audio {

class AudioListener : public core::Component {
 public:
  AudioListener();
  AudioListener(const AudioListener& other);
  ~AudioListener() override;

  // Linear, clamped to 0..1; 1 at start.
  static float volume();
  static void SetVolume(float volume);
};

}  // namespace engine::audio

#pragma once
// A sound clip as the game's data refers to it: the engine's decoded clip, loaded by resource
// path ("Audio/Match/Kill") and shared, so a clip is compared by identity and tuned by name.

#include <memory>

#include "engine/audio/audio_clip.h"

namespace brasswold::common {

using AudioClip = engine::audio::AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace brasswold::common

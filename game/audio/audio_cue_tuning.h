#pragma once
// How one clip is played wherever it is played: its level factor, the half-width of its random
// pitch spread as a world sound, and its weight when sounds compete for a voice or for the
// interface source. Matched by clip name, so a downloaded clip of the same name is tuned too.

#include "engine/assets/field_list.h"
#include "game/common/audio_clip.h"

namespace brasswold::audio {

struct AudioCueTuning {
  common::AudioClipPtr clip;  // entries without a clip are ignored
  float gain = 0.55f;
  float pitchVariation = 0.025f;
  float importance = 0.3f;

  static void DescribeFields(engine::assets::FieldList<AudioCueTuning>& f);
};

}  // namespace brasswold::audio

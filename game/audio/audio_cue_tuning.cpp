/*
 * Lists an audio cue's asset fields with limits and defaults; the defaults repeat the header's
 * initialisers, so change both together.
 */
#include "game/audio/audio_cue_tuning.h"

#include "engine/assets/resources.h"

namespace brasswold::audio {

void AudioCueTuning::DescribeFields(engine::assets::FieldList<AudioCueTuning>& f) {
  f.Ref("clip", &AudioCueTuning::clip);
  f.Float("gain", &AudioCueTuning::gain, 0.55f).AtLeast(0.0f);
  f.Float("pitchVariation", &AudioCueTuning::pitchVariation, 0.025f).Range(0.0f, 0.5f);
  f.Float("importance", &AudioCueTuning::importance, 0.3f);
}

}  // namespace brasswold::audio

#pragma once

namespace brasswold::audio {

// The engine's audio assets, the audio library type, and the audio service's start-up hooks:
// forgotten at the reset stage, created before the first scene (and the same reset for
// Runtime::Reset).
void RegisterAudio();

}  // namespace brasswold::audio

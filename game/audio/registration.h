#pragma once

namespace brasswold::audio {

// The reset of the audio service at program start (and between tests).
void RegisterAudio();

}  // namespace brasswold::audio

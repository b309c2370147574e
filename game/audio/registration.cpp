#include "game/audio/registration.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/audio/game_audio_service.h"

namespace brasswold::audio {

void RegisterAudio() {
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset, "GameAudioService",
                                       [] { GameAudioService::ResetForProgramStart(); });
  static const bool resetOnRuntimeReset = [] {
    engine::core::Runtime::AddResetCallback([] { GameAudioService::ResetForProgramStart(); });
    return true;
  }();
  (void)resetOnRuntimeReset;
}

}  // namespace brasswold::audio

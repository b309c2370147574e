/*
 * Puts the audio system, the library asset type and the service's start-up hooks into the engine's
 * registries, and ties the same service reset to a runtime reset.
 */
#include "game/audio/registration.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/audio/game_audio_library.h"
#include "game/audio/game_audio_service.h"

namespace brasswold::audio {

void RegisterAudio() {
  engine::audio::AudioSystem::Register();
  engine::assets::Resources::RegisterType<GameAudioLibrary>();
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "GameAudioService",
                         [] { GameAudioService::ResetForProgramStart(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "GameAudioService",
                         [] { GameAudioService::CreateIfMissing(); });
  // A function-local static runs its initialiser once per process, so a second call of
  // RegisterAudio adds no second reset callback.
  static const bool resetOnRuntimeReset = [] {
    engine::core::Runtime::AddResetCallback([] { GameAudioService::ResetForProgramStart(); });
    return true;
  }();
  (void)resetOnRuntimeReset;
}

}  // namespace brasswold::audio

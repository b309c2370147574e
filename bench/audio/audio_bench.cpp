// The audio service's hot paths on the null back end, with the shipped library: a world cue
// into a busy pool (choose or steal a voice, pitch, budget, play), the per-frame budget over
// 20 playing voices, and one move of the effects slider over a match-sized scene of sources.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/core.h"
#include "game/audio/game_audio_service.h"
#include "game/game.h"
#include "game/settings/game_settings.h"

namespace {

using brasswold::audio::GameAudioService;
using engine::core::GameObject;

constexpr const char* kScene = "Bench/Audio";

// The service in a scene with a listener and `sources` untagged sources (combatants' and
// obstacles' own sources).
void Start(int sources) {
  static const bool registered = [] {
    brasswold::RegisterGame();
    engine::core::SceneManager::Register(kScene, [](engine::core::Scene&) {});
    return true;
  }();
  (void)registered;
  engine::core::Runtime::Reset();
  engine::audio::AudioSystem::StartNull();
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  engine::core::SceneManager::LoadImmediate(kScene);
  GameObject::Create("Listener")->AddComponent<engine::audio::AudioListener>();
  for (int i = 0; i < sources; ++i) {
    GameObject::Create("Source " + std::to_string(i))->AddComponent<engine::audio::AudioSource>();
  }
  engine::core::FrameDriver::Step();
}

void BM_WorldCueIntoABusyPool(benchmark::State& state) {
  Start(0);
  const auto* library = GameAudioService::Library();
  const brasswold::common::AudioClipPtr clips[] = {library->Damage(), library->Death(),
                                                   library->Kill(), library->GemPickup()};
  int i = 0;
  for (auto _ : state) {
    // Local priority: past the throttle and the cull, into the pool every time.
    const float d = static_cast<float>(i % 30);
    benchmark::DoNotOptimize(
        GameAudioService::PlayWorld(clips[i % 4], {d, 0, 1}, true, 0.5f + 0.01f * (i % 40)));
    ++i;
  }
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_WorldCueIntoABusyPool);

void BM_FrameWithTwentyVoices(benchmark::State& state) {
  Start(0);
  const auto* library = GameAudioService::Library();
  for (int i = 0; i < GameAudioService::MaxWorldVoices; ++i) {
    GameAudioService::PlayWorld(library->Death(), {static_cast<float>(i), 0, 0}, i % 2 == 0, 1.0f);
  }
  for (auto _ : state) engine::core::FrameDriver::Step(0.0);
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_FrameWithTwentyVoices);

void BM_EffectsSliderMove(benchmark::State& state) {
  Start(static_cast<int>(state.range(0)));
  float v = 0.0f;
  for (auto _ : state) {
    brasswold::settings::GameSettings::SetSfxVolume(v);
    v = v > 0.99f ? 0.0f : v + 0.01f;
  }
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_EffectsSliderMove)->Arg(40)->Arg(200);

}  // namespace

BENCHMARK_MAIN();

// Whole headless matches of bots: Annihilation and Reactor Rush three against three on the
// Foundry and the Reactor Yard, Solo FFA and Battle Royale with ten on the Quarry, each played to
// its end from a fresh scene load. The figure that
// matters is "sim_s_per_wall_s": simulated seconds of match per second of real time;
// "sim_s_per_cpu_s" is the same per second of processor time, steadier on a busy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/headless/headless_match.h"

namespace {

using brasswold::common::GameModeKind;

void RegisterOnce() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    brasswold::RegisterGame();
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
    engine::core::Log::SetStderrLevel(engine::core::LogLevel::Error);
    return true;
  }();
  (void)registered;
}

void PlayMatches(benchmark::State& state, GameModeKind mode) {
  RegisterOnce();
  double simulated = 0;
  double played = 0;
  double wall = 0;
  int64_t frames = 0;
  int32_t seed = 1;
  for (auto _ : state) {
    brasswold::headless::HeadlessMatchOptions options;
    options.mode = mode;
    options.seed = seed++;
    brasswold::headless::HeadlessMatchResult result;
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    const auto status = brasswold::headless::RunHeadlessMatch(options, result, message);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != brasswold::headless::HeadlessMatchStatus::Finished) {
      state.SkipWithError(message.c_str());
      break;
    }
    simulated += result.simulatedSeconds;
    played += result.duration;
    frames += result.frames;
    state.PauseTiming();
    engine::core::Runtime::Reset();
    state.ResumeTiming();
  }
  state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0.0;
  state.counters["sim_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frames_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["match_s"] = benchmark::Counter(played, benchmark::Counter::kAvgIterations);
}

void BM_AnnihilationSixBots(benchmark::State& state) {
  PlayMatches(state, GameModeKind::Annihilation);
}
void BM_ReactorRushSixBots(benchmark::State& state) {
  PlayMatches(state, GameModeKind::ReactorRush);
}
void BM_SoloFfaTenBots(benchmark::State& state) {
  PlayMatches(state, GameModeKind::SoloFFA);
}
void BM_BattleRoyaleTenBots(benchmark::State& state) {
  PlayMatches(state, GameModeKind::BattleRoyale);
}

BENCHMARK(BM_AnnihilationSixBots)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReactorRushSixBots)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SoloFfaTenBots)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_BattleRoyaleTenBots)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();

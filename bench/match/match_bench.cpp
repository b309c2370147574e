// Whole headless matches of bots: Annihilation and Reactor Rush three against three on the
// Foundry and the Reactor Yard, Solo FFA and Battle Royale with ten on the Quarry, each played to
// its end from a fresh scene load. The figure that
// matters is "sim_s_per_wall_s": simulated seconds of match per second of real time;
// "sim_s_per_cpu_s" is the same per second of processor time, steadier on a busy machine.
//
// Heap allocations are counted in every frame of play once a match is 5 s in: a frame counts
// when the match is being played at its start and still at its end, so the frame that ends the
// match (its freeze and result) and what follows are not play. "allocs_per_frame" is every
// operator new of the thread that plays (the game and the engine; the physics library
// allocates through its own hook), "physics_allocs_per_frame" what the physics library
// allocates.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/common/allocation_count.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/headless/headless_match.h"
#include "game/match/match_controller.h"

namespace {

using brasswold::common::GameModeKind;

constexpr double kSteadyAfterSeconds = 5.0;
int64_t g_physicsAllocs = 0;
int64_t g_allocs = 0;
int64_t g_countedFrames = 0;
// The counts when this frame began: its own are added once it turns out to be a frame of play.
int64_t g_frameStartAllocs = 0;
int64_t g_frameStartPhysicsAllocs = 0;
engine::core::Ref<brasswold::match::MatchController> g_match;

bool InSteadyPlay() {
  if (engine::core::Time::time() < kSteadyAfterSeconds) return false;
  if (!g_match) g_match = engine::core::FindFirstObjectByType<brasswold::match::MatchController>();
  const brasswold::match::MatchController* match = g_match.get();
  return match && match->State() == brasswold::common::MatchState::Playing;
}

void* PhysicsAlloc(size_t size) {
  if (bench::allocations::Counting()) ++g_physicsAllocs;
  return std::malloc(size);
}
void PhysicsFree(void* p) {
  std::free(p);
}

void RegisterOnce() {
  static const bool registered = [] {
    btAlignedAllocSetCustom(PhysicsAlloc, PhysicsFree);
    engine::core::Runtime::SetHeadless(true);
    brasswold::RegisterGame();
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
    engine::core::Log::SetStderrLevel(engine::core::LogLevel::Error);
    // From the first phase of a steady frame to its last: what the runner does between frames
    // is not the game's.
    engine::core::Runtime::AddHook(
        engine::core::FramePhase::PlatformEvents,
        [] {
          g_frameStartAllocs = bench::allocations::Count();
          g_frameStartPhysicsAllocs = g_physicsAllocs;
          bench::allocations::SetCounting(InSteadyPlay());
        },
        -1000000);
    engine::core::Runtime::AddHook(
        engine::core::FramePhase::FrameEnd,
        [] {
          if (!bench::allocations::Counting()) return;
          bench::allocations::SetCounting(false);
          if (InSteadyPlay()) {
            ++g_countedFrames;
            g_allocs += bench::allocations::Count() - g_frameStartAllocs;
          } else {
            g_physicsAllocs = g_frameStartPhysicsAllocs;
          }
        },
        1000000);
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
  g_physicsAllocs = g_allocs = g_countedFrames = 0;
  bench::allocations::Reset();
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
  const double counted = g_countedFrames > 0 ? static_cast<double>(g_countedFrames) : 1.0;
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocs) / counted;
  state.counters["physics_allocs_per_frame"] = static_cast<double>(g_physicsAllocs) / counted;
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

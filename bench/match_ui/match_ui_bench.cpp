// The in-match interface's cost per frame, headless (the null back ends), in a running Battle
// Royale on the Quarry: ten combatants played by bots and twelve crates. Between two timed
// frames the match plays one untimed frame, so the labels change as in a real match.
//   HudFrame     the HUD's end-of-frame refresh without the plates (clock, player panel,
//                mode panel), then the canvas update its label changes cause
//   PlatesFrame  the overhead plates of the ten combatants and the twelve crate bars
// "allocs_per_frame" counts the heap allocations of the HUD's refresh or of the plates;
// "canvas_allocs_per_frame" those of the canvas update, which a running match's hierarchy
// changes (shots, effects) cause whether the HUD changed a label or not.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/match/match_controller.h"
#include "game/match_ui/combatant_overhead_hud_controller.h"
#include "game/match_ui/match_hud_controller.h"
#include "game/match_ui/match_screens.h"
#include "game/scenes/arena_scenes.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Once inlined, GCC pairs the free below with the operator new it replaces and warns, though
// both sides are ours and agree.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace brasswold;

// Forty seconds of play: the match is still running at the end.
constexpr int kFrames = 2400;

struct Scene {
  match::MatchController* match = nullptr;
  match_ui::MatchScreens screens;
};

Scene EnterBattleRoyale() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    RegisterGame();
    engine::core::Log::SetStderrLevel(engine::core::LogLevel::Error);
    return true;
  }();
  (void)registered;
  engine::core::Runtime::Reset();
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  engine::core::Runtime::SetDevMode(true);
  engine::render::Screen::SetSize(1280, 720);
  frontend::FrontendSessionState::BeginMatch(common::GameModeKind::BattleRoyale, "recruit");
  engine::core::SceneManager::LoadImmediate(scenes::kQuarryScene);
  Scene s;
  // Headless scenes leave the match views out; the benchmark builds them as a window would.
  s.screens = match_ui::BuildMatchScreens(true);
  engine::core::FrameDriver::Step();
  s.match = engine::core::FindFirstObjectByType<match::MatchController>();
  while (s.match->State() != common::MatchState::Playing) engine::core::FrameDriver::Step();
  engine::core::FrameDriver::StepFrames(30);
  return s;
}

// One untimed frame of the match between two timed refreshes.
void PlayUntimed(benchmark::State& state) {
  state.PauseTiming();
  engine::core::FrameDriver::Step();
  state.ResumeTiming();
}

void Report(benchmark::State& state, long allocated) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}

void BM_HudFrame(benchmark::State& state) {
  Scene s = EnterBattleRoyale();
  match_ui::MatchHudController* hud = s.screens.hud;
  match_ui::CombatantOverheadHudController* plates = hud->combatantOverheads.get();
  hud->combatantOverheads = nullptr;
  // The frame loop's own refresh would run too: the timed one stands in for it.
  hud->SetEnabled(false);
  long allocated = 0;
  long canvas = 0;
  for (auto _ : state) {
    PlayUntimed(state);
    allocations = 0;
    counting = true;
    hud->EndOfFrame();
    counting = false;
    allocated += allocations;
    allocations = 0;
    counting = true;
    engine::ui::UiSystem::UpdateCanvases();
    counting = false;
    canvas += allocations;
  }
  Report(state, allocated);
  state.counters["canvas_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(canvas), benchmark::Counter::kAvgIterations);
  state.counters["still_playing"] = s.match->State() == common::MatchState::Playing;
  hud->combatantOverheads = plates;
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void BM_PlatesFrame(benchmark::State& state) {
  Scene s = EnterBattleRoyale();
  match_ui::CombatantOverheadHudController* plates = s.screens.hud->combatantOverheads.get();
  state.counters["plates"] = plates->ViewCount();
  state.counters["crates"] = plates->CrateViewCount();
  long allocated = 0;
  for (auto _ : state) {
    PlayUntimed(state);
    allocations = 0;
    counting = true;
    plates->RefreshNow();
    counting = false;
    allocated += allocations;
  }
  Report(state, allocated);
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_PlatesFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();

// The hero collection against the lobby it opens from, at 1280 x 720 on whatever GL the machine
// offers (a software rasteriser on a build machine): a lobby frame, a frame with the collection
// open (21 live hero thumbnails), and the collection's first opening in a fresh menu scene (the
// thumbnail stages built, then the first frame drawn). Run it with
//   xvfb-run -a -s "-screen 0 1280x720x24" build/test/bench/lobby/bench_lobby
// Without a display every benchmark is skipped.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/core.h"
#include "engine/render/host.h"
#include "engine/render/render_system.h"
#include "game/game.h"
#include "game/lobby/main_menu_controller.h"
#include "game/match_ui/match_loading_controller.h"

namespace {

using brasswold::lobby::MainMenuController;

constexpr double kFrame = 1.0 / 60.0;

bool OpenWindow() {
  static const bool registered = [] {
    brasswold::RegisterGame();
    return true;
  }();
  (void)registered;
  engine::render::WindowOptions o;
  o.title = "lobby_bench";
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  return engine::render::Host::Open(o);
}

void Frame() {
  engine::core::FrameDriver::Step(kFrame);
  glFinish();
  engine::render::Host::Present();
}

// A fresh menu scene with the lobby up.
MainMenuController* OpenLobby() {
  engine::core::Runtime::Reset();
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  engine::core::SceneManager::LoadImmediate(
      brasswold::match_ui::MatchLoadingController::kMainMenuScenePath);
  for (int i = 0; i < 10; ++i) Frame();
  return engine::core::FindFirstObjectByType<MainMenuController>();
}

void Count(benchmark::State& state) {
  const auto& stats = engine::render::RenderSystem::lastFrameStats();
  state.counters["cameras"] = stats.cameras;
  state.counters["draws"] = stats.drawCalls;
  state.counters["overlay"] = stats.overlayCommands;
}

void Close() {
  engine::core::Runtime::Reset();
  engine::render::Host::Close();
}

void BM_LobbyFrame(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no display for an OpenGL context");
  OpenLobby();
  for (auto _ : state) Frame();
  Count(state);
  Close();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CollectionFrame(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no display for an OpenGL context");
  OpenLobby()->OpenInventory();
  for (int i = 0; i < 10; ++i) Frame();
  for (auto _ : state) Frame();
  Count(state);
  Close();
}
BENCHMARK(BM_CollectionFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// From the click to the collection on screen: the screen shown, its thumbnails built and the
// first frame with them drawn.
void BM_CollectionFirstOpen(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no display for an OpenGL context");
  for (auto _ : state) {
    state.PauseTiming();
    MainMenuController* menu = OpenLobby();
    state.ResumeTiming();
    menu->OpenInventory();
    Frame();
  }
  Close();
}
BENCHMARK(BM_CollectionFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
BENCHMARK_MAIN();

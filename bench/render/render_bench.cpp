// Render time per frame of the engine demo scene at 1280 x 720: the whole frame (simulation,
// scene assembly, GL submission, GUI) and the GPU work finished (glFinish), on whatever GL the
// machine offers (a software rasteriser on a build machine, under xvfb-run). Run it with
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/render/render_bench
// Without a display the GL benchmark is skipped and only the null back end is measured.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/core.h"
#include "engine/render/host.h"
#include "engine/render/render_system.h"
#include "game/scenes/dev/engine_demo.h"

namespace {

bool OpenWindow(bool headless) {
  engine::render::WindowOptions o;
  o.title = "render_bench";
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.headless = headless;
  return engine::render::Host::Open(o);
}

void LoadDemo() {
  static bool registered = false;
  if (!registered) brasswold::scenes::dev::RegisterEngineDemoScene();
  registered = true;
  engine::core::Runtime::Reset();
  engine::core::SceneManager::LoadImmediate(brasswold::scenes::dev::kEngineDemoScene);
  // Let the particles fill up and the hero get going.
  engine::core::FrameDriver::StepFrames(90, 1.0 / 60.0);
}

void BM_DemoFrameOpenGL(benchmark::State& state) {
  if (!OpenWindow(false)) {
    state.SkipWithError("no display for an OpenGL context");
    return;
  }
  LoadDemo();
  for (auto _ : state) {
    engine::core::FrameDriver::Step(1.0 / 60.0);
    glFinish();
    engine::render::Host::Present();
  }
  const auto& s = engine::render::RenderSystem::lastFrameStats();
  state.counters["draws"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["billboards"] = s.billboards;
  engine::core::Runtime::Reset();
  engine::render::Host::Close();
}
BENCHMARK(BM_DemoFrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Only the draw itself: the same scene, no simulation step.
void BM_DemoRenderOnlyOpenGL(benchmark::State& state) {
  if (!OpenWindow(false)) {
    state.SkipWithError("no display for an OpenGL context");
    return;
  }
  LoadDemo();
  for (auto _ : state) {
    engine::render::RenderSystem::RenderFrame();
    glFinish();
    engine::render::Host::Present();
  }
  engine::core::Runtime::Reset();
  engine::render::Host::Close();
}
BENCHMARK(BM_DemoRenderOnlyOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same frame with the null back end (what a headless match pays for rendering).
void BM_DemoFrameNull(benchmark::State& state) {
  OpenWindow(true);
  LoadDemo();
  for (auto _ : state) engine::core::FrameDriver::Step(1.0 / 60.0);
  engine::core::Runtime::Reset();
  engine::render::Host::Close();
}
BENCHMARK(BM_DemoFrameNull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One headless frame with a thousand live components: the fixed cost of the frame loop.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"

namespace {

using namespace engine::core;

class Spinner : public Component {
 public:
  void Update() override { transform().Rotate({0, 90.0f * Time::deltaTime(), 0}); }
};

class Idle : public Component {};

class Ticker : public Component {
 public:
  void FixedUpdate() override { ticks++; }
  int ticks = 0;
};

void BM_HeadlessFrame(benchmark::State& state) {
  Runtime::Reset();
  const int count = static_cast<int>(state.range(0));
  // A mix: half move every frame, a quarter tick in fixed steps, a quarter do nothing.
  for (int i = 0; i < count; ++i) {
    auto* g = GameObject::Create("Object");
    switch (i % 4) {
      case 0:
      case 1:
        g->AddComponent<Spinner>();
        break;
      case 2:
        g->AddComponent<Ticker>();
        break;
      default:
        g->AddComponent<Idle>();
        break;
    }
  }
  FrameDriver::Step(1.0 / 60.0);
  for (auto _ : state) FrameDriver::Step(1.0 / 60.0);
  state.counters["components"] = static_cast<double>(Runtime::liveComponentCount());
  Runtime::Reset();
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

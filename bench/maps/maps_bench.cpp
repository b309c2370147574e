// The map tools' speed: validating a Large (33 x 27) map, the shipped Quarry (goal: under
// 5 ms a run).
#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "game/game.h"
#include "game/maps/authoring/map_validator.h"
#include "game/scenes/arena_map_export.h"

namespace {

void RegisterOnce() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    brasswold::RegisterGame();
    return true;
  }();
  (void)registered;
}

const brasswold::maps::MapDefinition& Quarry() {
  static const brasswold::maps::MapDefinition map = [] {
    RegisterOnce();
    for (auto& arena : brasswold::scenes::ShippedArenaMaps()) {
      if (arena.key == "quarry") return arena.map;
    }
    return brasswold::maps::MapDefinition();
  }();
  return map;
}

void BM_ValidateLargeQuarry(benchmark::State& state) {
  const brasswold::maps::MapDefinition& map = Quarry();
  for (auto _ : state) {
    auto report = brasswold::maps::authoring::MapValidator::Validate(&map, nullptr);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ValidateLargeQuarry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

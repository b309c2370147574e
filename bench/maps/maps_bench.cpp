// The map tools' speed. Goals: validating a Large (33 x 27) map under 5 ms, generating one
// Medium map under 20 ms, a batch of 100 candidates generated, validated and scored over the
// cores under 5 s.
#include <benchmark/benchmark.h>

#include <sstream>

#include "apps/brasswold-maps/generate_commands.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/game.h"
#include "game/maps/authoring/map_validator.h"
#include "game/maps/authoring/map_visual_pass.h"
#include "game/maps/authoring/procedural_map_generator.h"
#include "game/scenes/arena_map_export.h"

namespace {

using brasswold::maps::MapDefinition;
namespace authoring = brasswold::maps::authoring;

// The work sits in the initialiser of a function-local static, so it runs on the first call only
// and each benchmark can call this without knowing which one runs first.
void RegisterOnce() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    brasswold::RegisterGame();
    return true;
  }();
  (void)registered;
}

// Built on first use and then shared. The matching map is copied out of the shipped list, so the
// reference stays valid for the rest of the process. If no arena has the key, the result is a
// default-constructed map.
const MapDefinition& Quarry() {
  static const MapDefinition map = [] {
    RegisterOnce();
    for (auto& arena : brasswold::scenes::ShippedArenaMaps()) {
      if (arena.key == "quarry") return arena.map;
    }
    return MapDefinition();
  }();
  return map;
}

struct GenerationInputs {
  std::shared_ptr<brasswold::maps::MapAssetCatalog> catalog;
  authoring::MapGenerationSettings settings;
};

// Loaded once and handed out as const. A benchmark that needs other settings copies them first, so
// its Configure call cannot change what the next benchmark starts from.
const GenerationInputs& Inputs() {
  static const GenerationInputs inputs = [] {
    RegisterOnce();
    GenerationInputs in;
    in.catalog = engine::assets::Resources::Load<brasswold::maps::MapAssetCatalog>(
        "Brasswold/Maps/MapAssetCatalog");
    in.settings = *engine::assets::Resources::Load<authoring::MapGenerationSettings>(
        "Brasswold/Maps/MapGenerationSettings");
    // Done here on the copied settings, before any timed loop starts, so the generation figures
    // leave this preparation out.
    authoring::MapVisualPass::PrepareTemplateBounds(in.catalog.get(), in.settings);
    return in;
  }();
  return inputs;
}

void BM_ValidateLargeQuarry(benchmark::State& state) {
  const MapDefinition& map = Quarry();
  for (auto _ : state) {
    auto report = authoring::MapValidator::Validate(&map, nullptr);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ValidateLargeQuarry)->Unit(benchmark::kMillisecond);

void BM_ValidateGeneratedLargeFreeForAll(benchmark::State& state) {
  authoring::MapGenerationSettings settings = Inputs().settings;
  // Only the seed, size and mode are new; every other argument hands the settings' own value back
  // unchanged.
  settings.Configure(11, brasswold::maps::MapSize::Large, brasswold::common::GameModeKind::SoloFFA,
                     settings.Theme(), settings.Strategy(), settings.Symmetry(),
                     settings.LaneCount(), settings.CoverDensity(), settings.DestructibleDensity(),
                     settings.DecorationDensity(), settings.DestructibleTemplate());
  // Generated before the loop, so the timing covers validation alone, on the same map each time.
  const MapDefinition map =
      authoring::ProceduralMapGenerator::Generate(Inputs().catalog, &settings);
  for (auto _ : state) {
    auto report = authoring::MapValidator::Validate(&map, nullptr);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ValidateGeneratedLargeFreeForAll)->Unit(benchmark::kMillisecond);

void BM_GenerateMedium(benchmark::State& state) {
  const auto mode = static_cast<brasswold::common::GameModeKind>(state.range(0));
  authoring::MapGenerationSettings settings = Inputs().settings;
  int32_t seed = 1;
  for (auto _ : state) {
    // The seed goes 1, 2, 3 and so on, so the figure averages over different maps instead of
    // repeating one layout. Configure is timed along with the generation.
    settings.Configure(seed++, brasswold::maps::MapSize::Medium, mode, settings.Theme(),
                       settings.Strategy(), settings.Symmetry(), settings.LaneCount(),
                       settings.CoverDensity(), settings.DestructibleDensity(),
                       settings.DecorationDensity(), settings.DestructibleTemplate());
    auto map = authoring::ProceduralMapGenerator::Generate(Inputs().catalog, &settings);
    benchmark::DoNotOptimize(map);
  }
}
// Four separate runs, with arguments 0, 1, 2 and 3, each cast to a game mode above.
BENCHMARK(BM_GenerateMedium)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The tool's batch as an author runs it: generated, validated and scored over every core.
void BM_BatchOfHundred(benchmark::State& state) {
  RegisterOnce();
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    brasswold::maps_tool::Batch({"solo-ffa", "large", "1..100"}, out, err);
    benchmark::DoNotOptimize(out);
  }
}
// Wall time is measured because the main thread's processor time would miss the work done on other
// threads.
BENCHMARK(BM_BatchOfHundred)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

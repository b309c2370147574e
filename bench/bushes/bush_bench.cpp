// Bush concealment on its hot paths: counting the bushes around a point (asked by every bot,
// projectile chain and plate, many times a frame) and the per-frame refresh of a whole match's
// presentation while nobody moves, which must stay free of material work.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/math/bounds.h"
#include "game/combat/health.h"
#include "game/cover/bush_patch_builder.h"
#include "game/cover/bush_stealth_world.h"
#include "game/cover/bush_volume_index.h"
#include "game/game.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"

namespace {

using engine::Vector3;
using engine::core::GameObject;

void RegisterOnce() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    brasswold::RegisterGame();
    engine::core::Log::SetStderrLevel(engine::core::LogLevel::Error);
    return true;
  }();
  (void)registered;
}

// A 60 x 60 m map with a 2 m tile in every third cell, queried at points spread over it.
void BM_CountContaining(benchmark::State& state) {
  brasswold::cover::BushVolumeIndex index;
  for (int x = -15; x < 15; x += 3) {
    for (int z = -15; z < 15; z += 3) {
      const Vector3 centre(x * 2.0f, 1.0f, z * 2.0f);
      index.Add(engine::Bounds::FromCenterExtents(centre, Vector3(1, 1.5f, 1)), nullptr);
    }
  }
  std::vector<Vector3> points;
  for (int i = 0; i < 256; ++i) {
    points.emplace_back(float((i * 37) % 60 - 30), 0.0f, float((i * 53) % 60 - 30));
  }
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    found += index.CountContaining(points[i++ & 255]);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CountContaining);

// Ten combatants, the player hidden in one of twelve patches with its grass faded; one frame's
// refresh of every combatant and every tile.
void BM_RefreshStillMatch(benchmark::State& state) {
  RegisterOnce();
  engine::core::Runtime::Reset();
  for (int p = 0; p < 12; ++p) {
    brasswold::cover::BuildBushPatch(nullptr,
                                     Vector3((p % 4) * 12.0f - 18, 0, (p / 4) * 12.0f - 12), 3, 3);
  }
  GameObject* root = GameObject::Create("Match");
  auto* teams = root->AddComponent<brasswold::match::TeamSystem>();
  brasswold::match::MatchController::Roster roster;
  for (int i = 0; i < 10; ++i) {
    engine::core::ConstructionScope scope;
    GameObject* g = GameObject::Create("Combatant");
    g->transform().SetPosition(i == 0 ? Vector3(-18, 0, -12) : Vector3(i * 3.0f - 15, 0, 20));
    auto* health = g->AddComponent<brasswold::combat::Health>(100.0f);
    auto* member = g->AddComponent<brasswold::match::TeamMember>(
        i % 2 == 0 ? brasswold::common::TeamId::Blue : brasswold::common::TeamId::Red);
    auto* model =
        engine::render::CreatePrimitive(engine::render::PrimitiveType::Capsule, "Model", g)
            ->GetComponent<engine::render::MeshRenderer>();
    auto* hub = g->AddComponent<brasswold::match::MatchCombatant>(i == 0);
    hub->Configure(member, i == 0, health, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, {}, {}, {model});
    roster.emplace_back(hub);
  }
  auto* controller = root->AddComponent<brasswold::match::MatchController>();
  controller->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr, roster,
                        brasswold::common::GameModeKind::Annihilation, false);
  auto* world = root->GetComponent<brasswold::cover::BushStealthWorld>();
  if (!world) {
    state.SkipWithError("no bush system");
    return;
  }
  world->RefreshPresentation();
  const int copies = world->FadedMaterialCount();
  for (auto _ : state) world->RefreshPresentation();
  if (world->FadedMaterialCount() != copies) state.SkipWithError("a still frame made copies");
  state.counters["faded_tiles"] = world->GrassFadedRendererCount();
  engine::core::Runtime::Reset();
}
BENCHMARK(BM_RefreshStillMatch);

}  // namespace

BENCHMARK_MAIN();

// Query cost in an arena of 400 static boxes and 10 hero capsules: ray all hits, sphere
// overlap and sphere cast (plus first hit, capsule overlap and a physics step for context).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;
using namespace engine::physics;
using engine::core::GameObject;

constexpr float kArena = 100.0f;  // metres on a side
constexpr int kQueries = 256;     // inputs cycled through

struct Arena {
  std::vector<Vector3> points;      // at hero height
  std::vector<Vector3> directions;  // horizontal, unit length
};

// A 20 x 20 grid of walls and crates with jittered sizes and yaw, and ten kinematic heroes.
Arena BuildArena() {
  core::Runtime::Reset();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float cell = kArena / 20.0f;
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < 20; ++k) {
      GameObject* g = GameObject::Create("Box");
      float x = -kArena / 2 + cell * (static_cast<float>(i) + 0.2f + 0.6f * unit(rng));
      float z = -kArena / 2 + cell * (static_cast<float>(k) + 0.2f + 0.6f * unit(rng));
      Vector3 size(0.5f + 2.5f * unit(rng), 0.5f + 2.0f * unit(rng), 0.5f + 2.5f * unit(rng));
      g->transform().SetPosition({x, size.y / 2, z});
      g->transform().SetRotation(math::Euler(0, 360.0f * unit(rng), 0));
      g->AddComponent<BoxCollider>()->SetSize(size);
    }
  }
  for (int h = 0; h < 10; ++h) {
    GameObject* g = GameObject::Create("Hero");
    g->transform().SetPosition(
        {kArena * (unit(rng) - 0.5f) * 0.8f, 1.0f, kArena * (unit(rng) - 0.5f) * 0.8f});
    auto* body = g->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetFreezeRotation(true);
    auto* capsule = g->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.45f);
    capsule->SetHeight(2.0f);
  }
  Arena a;
  for (int q = 0; q < kQueries; ++q) {
    a.points.push_back({kArena * (unit(rng) - 0.5f), 1.0f, kArena * (unit(rng) - 0.5f)});
    float yaw = 2.0f * math::kPi * unit(rng);
    a.directions.push_back({std::sin(yaw), 0.0f, std::cos(yaw)});
  }
  Physics::SyncTransforms();
  return a;
}

// Runs `query(i)` once an iteration with i cycling through the arena's query inputs, then empties
// the runtime. `query` returns its hit count; with `countHits` the mean count is reported.
template <typename Query>
void CycleQueries(benchmark::State& state, bool countHits, Query query) {
  size_t i = 0;
  int64_t total = 0;
  for (auto _ : state) {
    int n = query(i);
    benchmark::DoNotOptimize(n);
    total += n;
    i = (i + 1) % kQueries;
  }
  if (countHits) {
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
  }
  core::Runtime::Reset();
}

void BM_RaycastAll(benchmark::State& state) {
  Arena a = BuildArena();
  const float length = static_cast<float>(state.range(0));
  std::array<RaycastHit, 128> hits;
  CycleQueries(state, true, [&](size_t i) {
    return Physics::RaycastNonAlloc(a.points[i], a.directions[i], hits, length, AllLayersExcept(2),
                                    QueryTriggerInteraction::Ignore);
  });
}
BENCHMARK(BM_RaycastAll)->Arg(10)->Arg(30)->Arg(100);

void BM_RaycastFirst(benchmark::State& state) {
  Arena a = BuildArena();
  CycleQueries(state, false, [&](size_t i) {
    RaycastHit hit;
    return int(Physics::Raycast(a.points[i], a.directions[i], hit, 30.0f, AllLayersExcept(2),
                                QueryTriggerInteraction::Ignore));
  });
}
BENCHMARK(BM_RaycastFirst);

void BM_OverlapSphere(benchmark::State& state) {
  Arena a = BuildArena();
  const float radius = static_cast<float>(state.range(0));
  std::array<Collider*, 128> found{};
  CycleQueries(state, true, [&](size_t i) {
    return Physics::OverlapSphereNonAlloc(a.points[i], radius, found, AllLayersExcept(2),
                                          QueryTriggerInteraction::Ignore);
  });
}
BENCHMARK(BM_OverlapSphere)->Arg(1)->Arg(3)->Arg(8);

// range(0): radius in centimetres, range(1): distance in decimetres.
void BM_SphereCast(benchmark::State& state) {
  Arena a = BuildArena();
  const float radius = static_cast<float>(state.range(0)) / 100.0f;
  const float distance = static_cast<float>(state.range(1)) / 10.0f;
  std::array<RaycastHit, 16> hits;
  CycleQueries(state, true, [&](size_t i) {
    return Physics::SphereCastNonAlloc(a.points[i], radius, a.directions[i], hits, distance,
                                       AllLayersExcept(2), QueryTriggerInteraction::Ignore);
  });
}
// A projectile's step (r 0.1 over 0.5 m), a bot's navigation probe (r 0.4 over 10 m) and a
// long cast (r 0.4 over 30 m).
BENCHMARK(BM_SphereCast)->Args({10, 5})->Args({40, 100})->Args({40, 300});

void BM_OverlapCapsule(benchmark::State& state) {
  Arena a = BuildArena();
  std::array<Collider*, 32> found{};
  CycleQueries(state, false, [&](size_t i) {
    Vector3 c = a.points[i];
    return Physics::OverlapCapsuleNonAlloc(c + Vector3(0, 0.45f - 1.0f, 0),
                                           c + Vector3(0, 1.4f - 1.0f, 0), 0.43f, found, kAllLayers,
                                           QueryTriggerInteraction::Ignore);
  });
}
BENCHMARK(BM_OverlapCapsule);

// One fixed step with the ten heroes made dynamic and moving across the arena.
// (Every benchmark empties the runtime when it ends: objects still alive at process exit
// would outlive the engine's object table.)
void BM_Step(benchmark::State& state) {
  BuildArena();
  GameObject* floor = GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({kArena, 1, kArena});
  std::vector<Rigidbody*> heroes = core::FindObjectsByType<Rigidbody>();
  for (size_t h = 0; h < heroes.size(); ++h) {
    heroes[h]->SetIsKinematic(false);
    float yaw = static_cast<float>(h) * 0.6f;
    heroes[h]->SetVelocity({4 * std::sin(yaw), 0, 4 * std::cos(yaw)});
  }
  for (auto _ : state) Physics::Simulate(0.02f);
  core::Runtime::Reset();
}
BENCHMARK(BM_Step);

}  // namespace

BENCHMARK_MAIN();

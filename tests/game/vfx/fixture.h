#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/core.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/common/match_link.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::vfx::testing {

using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;

inline constexpr double kFrame = 0.02;

// Each test starts and ends with an empty runtime and no match answers.
class VfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Runtime::SetHeadless(false);
    common::MatchLink::Clear();
  }
  void TearDown() override {
    Runtime::Reset();
    common::MatchLink::Clear();
  }

  // A one-shot spark: a root particle system that bursts and dies within 0.3 s.
  static EffectTemplate SparkTemplate(const std::string& path = "Tests/VFX/Spark") {
    return engine::core::Templates::Register(path, [](GameObject* parent) {
      auto* root = GameObject::Create("Spark", parent);
      auto* ps = root->AddComponent<engine::render::ParticleSystem>();
      ps->main.duration = 0.1f;
      ps->main.loop = false;
      ps->main.playOnAwake = false;
      ps->main.startLifetime = engine::render::MinMax(0.2f);
      ps->emission.rateOverTime = 0;
      ps->emission.bursts = {{0.0f, 4}};
      auto* vfx = root->AddComponent<PooledCombatVfx>();
      vfx->particles = ps;
      auto* line = root->AddComponent<engine::render::LineRenderer>();
      line->SetStartWidth(0.05f);
      line->SetEndWidth(0.02f);
      vfx->shotTrace = line;
      return root;
    });
  }

  // A lifetime-only effect (no particles): it ends only by its presentation.
  static EffectTemplate GlowTemplate(const std::string& path) {
    return engine::core::Templates::Register(path, [](GameObject* parent) {
      auto* root = GameObject::Create("Glow", parent);
      auto* vfx = root->AddComponent<PooledCombatVfx>();
      vfx->shotTrace = root->AddComponent<engine::render::LineRenderer>();
      root->AddComponent<engine::render::TrailRenderer>();
      return root;
    });
  }

  // A pool made with the given templates (set before it wakes).
  static CombatVfxPool* PoolWith(EffectTemplate muzzle, EffectTemplate impact,
                                 EffectTemplate explosion, EffectTemplate ability, int capacity = 4,
                                 int maximum = 16, const std::string& name = "Tank") {
    engine::core::ConstructionScope scope;
    auto* g = GameObject::Create(name);
    auto* pool = g->AddComponent<CombatVfxPool>();
    pool->Configure(std::move(muzzle), std::move(impact), std::move(explosion), std::move(ability),
                    capacity, maximum);
    return pool;
  }

  // A profile whose seven templates are the given ones (any may be none).
  static std::shared_ptr<characters::UltimateVfxProfile> Profile(EffectTemplate active,
                                                                 EffectTemplate trace = nullptr) {
    auto p = std::make_shared<characters::UltimateVfxProfile>();
    p->active = std::move(active);
    p->trace = std::move(trace);
    return p;
  }

  // Direct children of an object carrying a pooled effect.
  static int EffectChildren(GameObject* g) {
    int n = 0;
    for (size_t i = 0; i < g->transform().childCount(); ++i) {
      if (g->transform().GetChild(i)->gameObject()->GetComponent<PooledCombatVfx>()) ++n;
    }
    return n;
  }
};

}  // namespace brasswold::vfx::testing

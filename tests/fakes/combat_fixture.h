/*
 * Builds small combat scenes for tests and clears shared state around each one. The fixture's
 * static helpers create tanks, targets and walls directly as game objects, so a test arranges its
 * scene by calling them in its body, after the setup has run. A shot can come from a tank's
 * configured weapon, driven by its scripted source, or be launched by hand from the same tank's
 * projectile pool. A hit log subscribed to a target's health records what the shots dealt.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/characters/ability_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_link.h"
#include "game/vfx/combat_vfx_pool.h"
#include "tests/fakes/scripted_source.h"
#include "tests/fakes/test_shot.h"

namespace brasswold::combat::testing {

using brasswold::testing::ScriptedSource;
using brasswold::testing::ScriptedTouchSource;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;
namespace math = engine::math;

inline constexpr double kStep = 0.02;  // one frame = one physics step

// Counts what a target was dealt.
struct HitLog {
  int hits = 0;
  float total = 0;
  std::vector<GameObject*> sources;
  engine::core::Subscription subscription;
  void Watch(Health* health) {
    // The handler captures this log's address, so the log must not be copied or moved once it is
    // watching. Watching another Health replaces the stored subscription but keeps the totals
    // counted so far.
    subscription = health->Damaged.Subscribe([this](float dealt, GameObject* source) {
      ++hits;
      total += dealt;
      sources.push_back(source);
    });
  }
};

class CombatTest : public ::testing::Test {
 protected:
  // The match link and the hero rules are set through static calls, so they are cleared here as
  // well as in TearDown: a test neither inherits them nor leaves them behind.
  void SetUp() override {
    Runtime::Reset();
    common::MatchLink::Clear();
    Projectile::SetHeroRules({});
  }
  void TearDown() override {
    Runtime::Reset();
    common::MatchLink::Clear();
    Projectile::SetHeroRules({});
  }

  struct Tank {
    GameObject* object = nullptr;
    GameObject* muzzle = nullptr;
    ProjectilePool* pool = nullptr;
    TankWeapon* weapon = nullptr;
    UltimateCharge* charge = nullptr;
    Health* health = nullptr;
    // Stays null unless MakeTank was asked for effects; the weapon and Shoot are both handed it as
    // it is.
    vfx::CombatVfxPool* effects = nullptr;
    ScriptedSource* source = nullptr;
    std::shared_ptr<characters::WeaponDefinition> definition;
  };

  // A plain tank at `position` facing +Z, its muzzle 0.6 m ahead at 0.9 m, its own box collider
  // around it and the default weapon.
  template <class Source = ScriptedSource>
  static Tank MakeTank(const std::string& name = "Tank", Vector3 position = Vector3(0),
                       bool withEffects = false) {
    engine::core::ConstructionScope scope;
    Tank t;
    t.object = GameObject::Create(name);
    t.object->transform().SetPosition(position);
    auto* box = t.object->AddComponent<engine::physics::BoxCollider>();
    // The box reaches from the ground to 1 m up and 1 m ahead, so the muzzle at 0.9 m up and 0.6 m
    // ahead lies inside the tank's own collider: shots start within their shooter.
    box->SetCenter(Vector3(0, 0.5f, 0));
    box->SetSize(Vector3(1.5f, 1.0f, 2.0f));
    t.health = t.object->AddComponent<Health>();
    t.charge = t.object->AddComponent<UltimateCharge>();
    t.muzzle = GameObject::Create("Muzzle", t.object);
    t.muzzle->transform().SetLocalPosition(Vector3(0, 0.9f, 0.6f));
    t.pool = t.object->AddComponent<ProjectilePool>();
    t.pool->projectileTemplate = brasswold::testing::TestShotTemplate();
    if (withEffects) {
      t.effects = t.object->AddComponent<vfx::CombatVfxPool>();
      t.effects->muzzleTemplate = SparkTemplate();
      t.effects->impactTemplate = SparkTemplate();
      t.effects->explosionTemplate = SparkTemplate();
    }
    // Source must derive from ScriptedSource, since the pointer is stored as one.
    t.source = t.object->AddComponent<Source>();
    t.definition = std::make_shared<characters::WeaponDefinition>();
    t.weapon = t.object->AddComponent<TankWeapon>();
    // Comes last because it takes the source, muzzle, pool and effects made above.
    t.weapon->Configure(t.definition, t.source, t.muzzle, t.pool, nullptr, t.effects, nullptr,
                        true);
    return t;
  }

  static std::shared_ptr<engine::core::ObjectTemplate> SparkTemplate() {
    return engine::core::Templates::Register("Tests/Combat/Spark", [](GameObject* parent) {
      auto* root = GameObject::Create("Spark", parent);
      auto* ps = root->AddComponent<engine::render::ParticleSystem>();
      // Lasts five frames of kStep, does not loop or start by itself, and emits nothing over time.
      ps->main.duration = 0.1f;
      ps->main.loop = false;
      ps->main.playOnAwake = false;
      ps->emission.rateOverTime = 0;
      root->AddComponent<vfx::PooledCombatVfx>()->particles = ps;
      return root;
    });
  }

  // A practice target: a box (centred 0.5 m up) with a Health.
  static Health* Target(const std::string& name, Vector3 position, float maxHealth = 100.0f,
                        Vector3 size = Vector3(1, 1, 1)) {
    engine::core::ConstructionScope scope;
    auto* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    auto* box = g->AddComponent<engine::physics::BoxCollider>();
    // The centre stays 0.5 m up whatever the size: a box 3 m high would reach from -1 to 2 m.
    box->SetCenter(Vector3(0, 0.5f, 0));
    box->SetSize(size);
    return g->AddComponent<Health>(maxHealth);
  }

  // A wall without Health.
  static GameObject* Wall(const std::string& name, Vector3 position, Vector3 size) {
    auto* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    // The collider's centre is left at its default, not raised as Target's is.
    g->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
    return g;
  }

  // Fires one plain projectile from a tank's pool by hand.
  static Projectile* Shoot(Tank& t, Vector3 from, Vector3 direction, float speed, float damage,
                           float radius = 0.0f, bool friendlyFire = true, float lifetime = 3.0f) {
    Projectile* p = t.pool->Get();
    // Bypasses the weapon and its definition: speed, damage and the rest come straight from the
    // arguments. The tank is passed as the shooter, and the pool's release action goes along so
    // the projectile can be returned.
    p->Launch(from, direction, speed, damage, lifetime, t.object, t.pool->ReleaseAction(), radius,
              t.effects, nullptr, friendlyFire);
    return p;
  }
};

}  // namespace brasswold::combat::testing

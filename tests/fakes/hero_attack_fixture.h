#pragma once
// A small arena for the hero attack tests: heroes and targets as capsule bodies on the ground
// plane (no gravity, so nothing moves unless pushed), walls and crates as boxes, and an
// optional match so that teams decide hostility.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "game/characters/attack_pattern.h"
#include "game/combat/character_combat_effects.h"
#include "game/combat/character_combat_query.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_link.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/annihilation_game_mode.h"
#include "game/match/modes/registration.h"
#include "game/match/registration.h"
#include "game/match/team_system.h"

namespace brasswold::combat::testing {

using engine::Vector3;
using engine::core::GameObject;

inline constexpr double kFrame = 0.02;

// Counts the damage a Health takes, hit by hit.
struct DamageLog {
  std::vector<float> hits;
  engine::core::Subscription subscription;
  float Total() const {
    float t = 0;
    for (float h : hits) t += h;
    return t;
  }
};

class HeroAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    hero_attacks::CharacterAttackLinks::Clear();
    common::MatchLink::Clear();
    // What the match answers combat (hostility, whether a match is over), and the hero rules.
    match::RegisterMatch();
    match::modes::RegisterModes();
    hero_attacks::RegisterHeroAttacks();
  }
  void TearDown() override {
    logs_.clear();
    hero_attacks::CharacterAttackLinks::Clear();
    common::MatchLink::Clear();
    engine::core::Runtime::Reset();
    engine::assets::Resources::UnloadAll();
    engine::assets::Resources::SetRoot("");
  }

  static GameObject* Object(const std::string& name, Vector3 position) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    return g;
  }

  // A static box (a wall) centred at `position`.
  static GameObject* Wall(const std::string& name, Vector3 position, Vector3 size) {
    GameObject* g = Object(name, position);
    g->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
    return g;
  }

  // A box with health and no combatant (a crate or obstacle).
  static Health* Crate(const std::string& name, Vector3 position, Vector3 size = {1, 2, 1},
                       float health = 100) {
    GameObject* g = Wall(name, position + Vector3(0, size.y / 2, 0), size);
    return g->AddComponent<Health>(health);
  }

  // A body standing on the ground at `position`: capsule 1.8 m by 0.42 m, a rigid body that
  // only moves when pushed, health. With a team it is a match combatant (bound to the match
  // when one exists).
  GameObject* Body(const std::string& name, Vector3 position, std::optional<common::TeamId> team,
                   float health = 100, bool player = false) {
    GameObject* g = Object(name, position);
    auto* body = g->AddComponent<engine::physics::Rigidbody>();
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    auto* capsule = g->AddComponent<engine::physics::CapsuleCollider>();
    capsule->SetRadius(0.42f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    g->AddComponent<DamageModifierController>();
    g->AddComponent<Health>(health);
    if (team) {
      g->AddComponent<match::TeamMember>(*team);
      auto* combatant = g->AddComponent<match::MatchCombatant>(player);
      if (match_) combatant->BindMatch(match_, nullptr);
      roster_.emplace_back(combatant);
      if (teams_) teams_->Configure(roster_);
    }
    return g;
  }

  // A hero: a body with a weapon (and its muzzle), an ultimate meter and the executor.
  GameObject* Hero(const std::string& name, Vector3 position,
                   std::optional<common::TeamId> team = std::nullopt, bool player = false) {
    GameObject* g = Body(name, position, team, 100, player);
    GameObject* muzzle = GameObject::Create("Muzzle", g);
    muzzle->transform().SetLocalPosition({0, 0.9f, 0.5f});
    auto* weapon = g->AddComponent<TankWeapon>();
    weapon->muzzle = muzzle;
    g->AddComponent<UltimateCharge>();
    g->AddComponent<hero_attacks::CharacterAttackExecutor>();
    return g;
  }

  // A team match in which Blue and Red are hostile and members of one team are not. It stays
  // waiting until a test plays it (PlayAndFinish).
  void StartTeamMatch() {
    GameObject* g = Object("Match", {0, -50, 0});
    teams_ = g->AddComponent<match::TeamSystem>();
    auto* rules = g->AddComponent<match::modes::AnnihilationGameMode>();
    match_ = g->AddComponent<match::MatchController>();
    auto definition = std::make_shared<match::GameModeDefinition>();
    definition->Configure(common::GameModeKind::Annihilation, "", 60.0f, 0.0f, 2.0f, 1.5f, 10, 3,
                          7.0f, 15, 10, 6, 0.85f, 29, 15.0f);
    match_->Configure(definition, nullptr, rules, nullptr, teams_, nullptr, {},
                      common::GameModeKind::Annihilation, false);
  }
  // Starts the match (no countdown) and finishes it at once.
  void PlayAndFinish() {
    match_->SelectMode(common::GameModeKind::Annihilation);
    match_->FinishMatch(common::TeamId::Blue);
  }

  DamageLog& Log(Health* health) {
    auto log = std::make_unique<DamageLog>();
    DamageLog* raw = log.get();
    raw->subscription =
        health->Damaged.Subscribe([raw](float dealt, GameObject*) { raw->hits.push_back(dealt); });
    logs_.push_back(std::move(log));
    return *raw;
  }

  static Health* HealthOf(GameObject* g) { return g->GetComponent<Health>(); }
  static hero_attacks::CharacterAttackExecutor* ExecutorOf(GameObject* g) {
    return g->GetComponent<hero_attacks::CharacterAttackExecutor>();
  }
  static float Missing(GameObject* g) {
    const Health* h = HealthOf(g);
    return h->MaxHealth() - h->CurrentHealth();
  }

  // A pattern of the given delivery with the usual numbers of a test: 10 damage, 10 m.
  static characters::AttackPattern Pattern(characters::AttackDelivery delivery, float damage = 10) {
    characters::AttackPattern p;
    p.delivery = delivery;
    p.damage = damage;
    return p;
  }

  match::MatchController* match_ = nullptr;
  match::TeamSystem* teams_ = nullptr;
  std::vector<engine::core::Ref<match::MatchCombatant>> roster_;
  std::vector<std::unique_ptr<DamageLog>> logs_;
};

}  // namespace brasswold::combat::testing

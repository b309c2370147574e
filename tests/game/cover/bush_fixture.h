#pragma once
// A small match for the bush tests: a team system, a controller that never starts (so the
// match's bush system is set up from the shipped settings exactly as in a game scene) and lean
// combatants made of a health, a team, the match hub and a few renderers: the model (the one
// that fades), a weapon held below it, a shot in flight and an attached effect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/tank_weapon.h"
#include "game/common/match_link.h"
#include "game/cover/bush_patch_builder.h"
#include "game/cover/bush_stealth.h"
#include "game/cover/bush_stealth_world.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::maps::testing {

using common::TeamId;
using engine::Vector3;
using engine::Vector4;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;

inline constexpr float kFrame = 0.02f;

struct Body {
  GameObject* object = nullptr;
  match::MatchCombatant* match = nullptr;
  combat::Health* health = nullptr;
  combat::TankWeapon* weapon = nullptr;
  abilities::TankAbilityController* abilities = nullptr;
  abilities::RocketBarrageLauncher* barrage = nullptr;
  engine::render::MeshRenderer* model = nullptr;     // faded for the local player
  engine::render::MeshRenderer* weapon3d = nullptr;  // held, not a model renderer
  engine::render::MeshRenderer* shot = nullptr;      // a projectile in flight under the body
  vfx::PooledCombatVfx* effect = nullptr;            // attached, hidden with its owner
  engine::render::MeshRenderer* effectRenderer = nullptr;

  cover::BushStealth* stealth() const { return cover::BushStealth::Of(match); }
  void Place(Vector3 at) const { object->transform().SetPosition(at); }
};

class BushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    static const bool registered = [] {
      brasswold::RegisterGame();
      return true;
    }();
    (void)registered;
    engine::assets::Resources::UnloadAll();
    common::MatchLink::Clear();
    frontend::FrontendSessionState::Clear();
  }
  void TearDown() override {
    Runtime::Reset();
    engine::assets::Resources::UnloadAll();
    common::MatchLink::Clear();
  }

  // The model's material, opaque green, shared by every body.
  static const std::shared_ptr<engine::render::Material>& ModelMaterial() {
    static const auto material =
        engine::render::CreateLitMaterial(Vector4(0.2f, 0.8f, 0.3f, 0.9f), "Body");
    return material;
  }

  static Body MakeBody(const std::string& name, TeamId team, bool player, Vector3 at) {
    engine::core::ConstructionScope scope;
    Body b;
    b.object = GameObject::Create(name);
    b.object->transform().SetPosition(at);
    b.health = b.object->AddComponent<combat::Health>(100.0f);
    b.weapon = b.object->AddComponent<combat::TankWeapon>();
    b.abilities = b.object->AddComponent<abilities::TankAbilityController>();
    b.barrage = b.object->AddComponent<abilities::RocketBarrageLauncher>();
    auto* member = b.object->AddComponent<match::TeamMember>(team);
    GameObject* model =
        engine::render::CreatePrimitive(engine::render::PrimitiveType::Capsule, "Model", b.object);
    b.model = model->GetComponent<engine::render::MeshRenderer>();
    b.model->SetSharedMaterial(ModelMaterial());
    GameObject* held =
        engine::render::CreatePrimitive(engine::render::PrimitiveType::Box, "Weapon", model);
    b.weapon3d = held->GetComponent<engine::render::MeshRenderer>();
    GameObject* shot =
        engine::render::CreatePrimitive(engine::render::PrimitiveType::Sphere, "Shot", b.object);
    shot->AddComponent<combat::Projectile>();
    b.shot = shot->GetComponent<engine::render::MeshRenderer>();
    GameObject* effect = GameObject::Create("Effect", b.object);
    b.effect = effect->AddComponent<vfx::PooledCombatVfx>();
    b.effectRenderer =
        engine::render::CreatePrimitive(engine::render::PrimitiveType::Quad, "Glow", effect)
            ->GetComponent<engine::render::MeshRenderer>();
    b.match = b.object->AddComponent<match::MatchCombatant>(player);
    b.match->Configure(member, player, b.health, b.weapon, b.abilities, nullptr, nullptr, nullptr,
                       nullptr, nullptr, {}, {}, {b.model});
    return b;
  }

  // The match of the bodies, in this roster order. Build grass before calling it.
  match::MatchController* BuildMatch(const std::vector<Body*>& bodies) {
    engine::core::ConstructionScope scope;
    GameObject* root = GameObject::Create("Match");
    teams = root->AddComponent<match::TeamSystem>();
    controller = root->AddComponent<match::MatchController>();
    match::MatchController::Roster roster;
    for (Body* b : bodies) roster.emplace_back(b->match);
    controller->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr, roster,
                          common::GameModeKind::Annihilation, false);
    return controller;
  }

  cover::BushStealthWorld* World() const {
    return controller ? controller->GetComponent<cover::BushStealthWorld>() : nullptr;
  }

  static void Step(int frames = 1) { FrameDriver::StepFrames(frames, kFrame); }

  match::TeamSystem* teams = nullptr;
  match::MatchController* controller = nullptr;
};

}  // namespace brasswold::maps::testing

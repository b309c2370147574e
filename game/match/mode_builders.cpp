/*
 * Builds the scene objects and rule components that Reactor Rush and Battle Royale play with.
 * Looks and cells come from templates registered by path, and the builders that rely on a template
 * register it themselves, so they can be called in any order. Deposit zones are the exception:
 * they are built first, without rules, and AddReactorRushRules then links zones and rules in both
 * directions.
 */
#include "game/match/mode_builders.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/match/battle_royale_game_mode.h"
#include "game/match/energy_cells.h"
#include "game/match/reactor_rush_game_mode.h"

namespace brasswold::match {

using engine::Vector3;
using engine::core::GameObject;

namespace {
// With no material given, the renderer keeps the one it starts with.
void AddLook(GameObject* object, engine::render::PrimitiveType type,
             const std::shared_ptr<engine::render::Material>& material = nullptr) {
  object->AddComponent<engine::render::MeshFilter>()->SetSharedMesh(
      engine::render::GetPrimitiveMesh(type));
  auto* renderer = object->AddComponent<engine::render::MeshRenderer>();
  if (material) renderer->SetSharedMaterial(material);
}
}  // namespace

// May be called repeatedly: a path that already has a template is left alone, so one registered
// earlier under the same path stays in force.
void RegisterModeTemplates() {
  if (!engine::core::Templates::Find(kEnergyCellTemplatePath)) {
    engine::core::Templates::Register(kEnergyCellTemplatePath, [](GameObject* parent) {
      auto* root = GameObject::Create("Energy Cell", parent);
      root->SetLayer(2);
      auto* trigger = root->AddComponent<engine::physics::SphereCollider>();
      trigger->SetRadius(0.45f);
      trigger->SetIsTrigger(true);
      root->AddComponent<EnergyCell>();
      GameObject* look = GameObject::Create("Cell Visual", root);
      // The scale sits on a child so that it shrinks the sphere only and leaves the trigger on the
      // root at its radius of 0.45.
      look->transform().SetLocalScale(Vector3(0.3f));
      AddLook(look, engine::render::PrimitiveType::Sphere);
      return root;
    });
  }
  if (!engine::core::Templates::Find(kPowerCubeVisualTemplatePath)) {
    engine::core::Templates::Register(kPowerCubeVisualTemplatePath, [](GameObject* parent) {
      auto* root = GameObject::Create("PowerUp Visual", parent);
      AddLook(root, engine::render::PrimitiveType::Box);
      return root;
    });
  }
}

EnergyCellSpawner* BuildEnergyCellSpawner(GameObject* parent, Vector3 center) {
  RegisterModeTemplates();
  engine::core::ConstructionScope scope;
  GameObject* object = GameObject::Create("Energy Cell Spawner", parent);
  object->transform().SetPosition(center);
  auto* spawner = object->AddComponent<EnergyCellSpawner>();
  // Found for certain, since the templates were registered at the top of this function.
  spawner->cellTemplate = engine::core::Templates::Find(kEnergyCellTemplatePath);
  return spawner;
}

EnergyDepositZone* BuildDepositZone(GameObject* parent, TeamId team, Vector3 position, float radius,
                                    const std::shared_ptr<engine::render::Material>& material) {
  GameObject* object =
      GameObject::Create(team == TeamId::Red ? "Red Deposit" : "Blue Deposit", parent);
  object->transform().SetPosition(position);
  GameObject* platform = GameObject::Create("Platform", object);
  // Twice the radius gives the full width: a zone of radius 3 gets a platform scaled to 6 by 0.05
  // by 6. The child carries the scale, so the zone's own object stays unscaled.
  platform->transform().SetLocalScale(Vector3(2.0f * radius, 0.05f, 2.0f * radius));
  AddLook(platform, engine::render::PrimitiveType::Cylinder, material);
  auto* zone = object->AddComponent<EnergyDepositZone>();
  // No rule set exists yet, hence the null; AddReactorRushRules configures the zone again with
  // one.
  zone->Configure(team, nullptr, radius);
  return zone;
}

ReactorRushGameMode* AddReactorRushRules(GameObject* matchObject, EnergyCellSpawner* spawner,
                                         EnergyDepositZone* blue, EnergyDepositZone* red) {
  auto* rules = matchObject->AddComponent<ReactorRushGameMode>();
  rules->ConfigureSpawner(spawner);
  // Configure sets team, rules and radius together, so the radius is read back and passed in again
  // to keep it. The parameter decides the team, whatever the zone was built with. Either zone may
  // be null.
  if (blue) blue->Configure(TeamId::Blue, rules, blue->Radius());
  if (red) red->Configure(TeamId::Red, rules, red->Radius());
  rules->ConfigureDeposits(blue, red);
  return rules;
}

BattleRoyaleGameMode* AddBattleRoyaleRules(GameObject* matchObject) {
  RegisterModeTemplates();
  return matchObject->AddComponent<BattleRoyaleGameMode>();
}

// Makes only the body of a crate. Battle Royale finds crates by a name prefix and their
// BoxCollider and adds its own crate component then, so the collider has to be on the root.
GameObject* BuildBattleRoyaleCrate(GameObject* parent, int index, Vector3 position, Vector3 size,
                                   const std::shared_ptr<engine::render::Material>& material) {
  GameObject* crate = GameObject::Create("Chest " + std::to_string(index), parent);
  crate->transform().SetPosition(position);
  auto* box = crate->AddComponent<engine::physics::BoxCollider>();
  box->SetSize(size);
  // The position is the middle of the crate's base, so collider and look are both raised by half
  // the height: a crate 2 high placed at height 0 spans 0 to 2.
  box->SetCenter(Vector3(0, 0.5f * size.y, 0));
  GameObject* look = GameObject::Create("Crate Visual", crate);
  look->transform().SetLocalPosition(Vector3(0, 0.5f * size.y, 0));
  look->transform().SetLocalScale(size);
  AddLook(look, engine::render::PrimitiveType::Box, material);
  return crate;
}

}  // namespace brasswold::match

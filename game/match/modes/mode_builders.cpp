/*
 * Match objects for the two modes are assembled in code: cell and cube templates, the cell
 * spawner, deposit zones, crates and the rules components. The spawner and Battle Royale builders
 * register the templates first, since the objects they create depend on looking them up by path.
 * For Reactor Rush, the spawner and zones are built first and then passed to AddReactorRushRules,
 * which links them to the rules. For Battle Royale, materials absent from the loaded settings are
 * filled in before the rules component is added.
 */
#include "game/match/modes/mode_builders.h"

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/reactor_rush_game_mode.h"

namespace brasswold::match::modes {

using engine::Vector3;
using engine::core::GameObject;

namespace {
// Adds a mesh and its renderer but no collider, so a look by itself does not affect physics. A
// null material leaves the renderer's own default in place.
void AddLook(GameObject* object, engine::render::PrimitiveType type,
             const std::shared_ptr<engine::render::Material>& material = nullptr) {
  object->AddComponent<engine::render::MeshFilter>()->SetSharedMesh(
      engine::render::GetPrimitiveMesh(type));
  auto* renderer = object->AddComponent<engine::render::MeshRenderer>();
  if (material) renderer->SetSharedMaterial(material);
}
}  // namespace

void RegisterModeTemplates() {
  // The lookup makes repeated calls harmless and keeps a template that was registered earlier
  // under the same path.
  if (!engine::core::Templates::Find(kEnergyCellTemplatePath)) {
    engine::core::Templates::Register(kEnergyCellTemplatePath, [](GameObject* parent) {
      auto* root = GameObject::Create("Energy Cell", parent);
      // The spawner's default blocking mask leaves out layer 2, so loose cells do not block the
      // search for a free spawn point.
      root->SetLayer(2);
      auto* trigger = root->AddComponent<engine::physics::SphereCollider>();
      trigger->SetRadius(0.45f);
      trigger->SetIsTrigger(true);
      root->AddComponent<EnergyCell>();
      GameObject* look = GameObject::Create("Cell Visual", root);
      look->transform().SetLocalScale(Vector3(0.45f));
      // The reactor's glow, so that a loose cell stands out on the floor.
      static const auto glow = [] {
        auto m =
            engine::render::CreateLitMaterial(engine::Vector4(0.3f, 0.95f, 0.9f, 1), "Energy Cell");
        m->SetColor("_EmissionColor", engine::Vector4(0.2f, 0.6f, 0.58f, 1));
        return m;
      }();
      AddLook(look, engine::render::PrimitiveType::Sphere, glow);
      return root;
    });
  }
  if (!engine::core::Templates::Find(kPowerCubeVisualTemplatePath)) {
    engine::core::Templates::Register(kPowerCubeVisualTemplatePath, [](GameObject* parent) {
      auto* root = GameObject::Create("PowerUp Visual", parent);
      // No material is set here; the settings carry the power-up material separately.
      AddLook(root, engine::render::PrimitiveType::Box);
      return root;
    });
  }
}

EnergyCellSpawner* BuildEnergyCellSpawner(GameObject* parent, Vector3 center) {
  RegisterModeTemplates();
  // The scope lasts until the function returns, so the template is assigned before it closes.
  // Awake fills the pool if it finds a template; otherwise the first Spawn does.
  engine::core::ConstructionScope scope;
  GameObject* object = GameObject::Create("Energy Cell Spawner", parent);
  object->transform().SetPosition(center);
  auto* spawner = object->AddComponent<EnergyCellSpawner>();
  spawner->cellTemplate = engine::core::Templates::Find(kEnergyCellTemplatePath);
  return spawner;
}

EnergyDepositZone* BuildDepositZone(GameObject* parent, common::TeamId team, Vector3 position,
                                    float radius) {
  GameObject* object =
      GameObject::Create(team == common::TeamId::Red ? "Red Deposit" : "Blue Deposit", parent);
  object->transform().SetPosition(position);
  // This child is what the zone's BuildRing later finds: it takes over the platform's material for
  // the ring and hides the platform itself.
  GameObject* platform = GameObject::Create("Platform", object);
  platform->transform().SetLocalScale(Vector3(2.0f * radius, 0.05f, 2.0f * radius));
  AddLook(platform, engine::render::PrimitiveType::Cylinder);
  auto* zone = object->AddComponent<EnergyDepositZone>();
  // The rules do not exist yet, so the mode stays null until AddReactorRushRules configures the
  // zone again.
  zone->Configure(team, nullptr, radius);
  return zone;
}

ReactorRushGameMode* AddReactorRushRules(GameObject* matchObject, EnergyCellSpawner* spawner,
                                         EnergyDepositZone* blue, EnergyDepositZone* red) {
  auto* rules = matchObject->AddComponent<ReactorRushGameMode>();
  rules->ConfigureSpawner(spawner);
  // Configure sets team, mode and radius together, so the zone's current radius is passed back to
  // keep its size. Either zone may be null and is then skipped here.
  if (blue) blue->Configure(common::TeamId::Blue, rules, blue->Radius());
  if (red) red->Configure(common::TeamId::Red, rules, red->Radius());
  rules->ConfigureDeposits(blue, red);
  return rules;
}

namespace {
// The data files name no materials, so the shipped settings get the game's own looks: a
// toxic green for the soft gas clouds and a glowing gold for the power cubes.
void GiveShippedLooks(BattleRoyaleSettings& settings) {
  // Leaves early only when both materials are present; if one is missing, that one is filled in
  // and the other is kept.
  if (settings.GasParticleMaterial() && settings.PowerUpMaterial()) return;
  static const auto gas = [] {
    // Working on a clone keeps the new name and colour out of the default particle material, which
    // other effects may share.
    auto m = engine::render::Material::Clone(*engine::render::DefaultSoftParticleMaterial());
    m->SetName("Toxic Gas");
    m->SetColor("_BaseColor", engine::Vector4(0.55f, 0.95f, 0.35f, 1.0f));
    return m;
  }();
  static const auto cube = [] {
    auto m = engine::render::CreateLitMaterial(engine::Vector4(1.0f, 0.78f, 0.2f, 1), "Power Cube");
    m->SetColor("_EmissionColor", engine::Vector4(0.6f, 0.45f, 0.1f, 1));
    return m;
  }();
  // ConfigureMaterials replaces both materials at once, so an existing one has to be handed back
  // or it would be lost.
  settings.ConfigureMaterials(
      settings.PowerUpMaterial() ? settings.PowerUpMaterial() : cube,
      settings.GasParticleMaterial() ? settings.GasParticleMaterial() : gas);
}
}  // namespace

BattleRoyaleGameMode* AddBattleRoyaleRules(GameObject* matchObject) {
  RegisterModeTemplates();
  // If the settings cannot be loaded, the looks are skipped and the rules component is still
  // added.
  if (auto settings = engine::assets::Resources::Load<BattleRoyaleSettings>(
          BattleRoyaleSettings::kResourcePath)) {
    GiveShippedLooks(*settings);
  }
  return matchObject->AddComponent<BattleRoyaleGameMode>();
}

// The crate's position is the middle of its underside. Collider and look are both raised by half
// the height, so a size.y of 1.2 centres them at 0.6 and they span 0 to 1.2 above that point.
GameObject* BuildBattleRoyaleCrate(GameObject* parent, int index, Vector3 position, Vector3 size,
                                   const std::shared_ptr<engine::render::Material>& material) {
  GameObject* crate = GameObject::Create("Chest " + std::to_string(index), parent);
  crate->transform().SetPosition(position);
  auto* box = crate->AddComponent<engine::physics::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(Vector3(0, 0.5f * size.y, 0));
  GameObject* look = GameObject::Create("Crate Visual", crate);
  look->transform().SetLocalPosition(Vector3(0, 0.5f * size.y, 0));
  // The size scales the look alone. The root keeps its scale, because scaling it as well would
  // enlarge the collider a second time.
  look->transform().SetLocalScale(size);
  AddLook(look, engine::render::PrimitiveType::Box, material);
  return crate;
}

}  // namespace brasswold::match::modes

/*
 * Builds the shell projectile's object tree in code and registers it under a fixed name. The root
 * carries the collider, trail and projectile components, while a child holds the visible model.
 * ShellTemplate registers BuildShell on first use and afterwards returns the stored template.
 */
#include "game/combat/projectile_templates.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/combat/projectile.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::combat {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;

namespace {

constexpr int kIgnoreRaycastLayer = 2;
constexpr float kShellRadius = 0.12f;

GameObject* BuildShell(GameObject* parent) {
  const bool visible = !engine::core::Runtime::headless();
  auto* root = GameObject::Create("Shell", parent);
  root->SetLayer(kIgnoreRaycastLayer);
  auto* sphere = root->AddComponent<engine::physics::SphereCollider>();
  sphere->SetRadius(kShellRadius);
  sphere->SetIsTrigger(true);

  auto* model =
      engine::render::CreatePrimitive(engine::render::PrimitiveType::Sphere, "Model", root);
  model->SetLayer(kIgnoreRaycastLayer);
  model->transform().SetLocalScale(Vector3(0.26f, 0.26f, 0.34f));
  auto* renderer = model->GetComponent<engine::render::MeshRenderer>();
  // Static, so all shells built share one material instead of creating one each.
  static const auto material =
      engine::render::CreateUnlitMaterial(Vector4(1.0f, 0.85f, 0.4f, 1.0f), "Shell");
  renderer->SetSharedMaterial(visible ? material : nullptr);
  renderer->SetShadowCastingMode(engine::render::ShadowCastingMode::Off);

  auto* trail = root->AddComponent<engine::render::TrailRenderer>();
  trail->SetTime(0.18f);
  trail->SetMinVertexDistance(0.1f);
  trail->SetStartWidth(0.14f);
  trail->SetEndWidth(0.0f);
  trail->SetStartColor(Vector4(1.0f, 0.8f, 0.35f, 0.9f));
  trail->SetEndColor(Vector4(1.0f, 0.45f, 0.1f, 0.0f));
  // The trail component stays in headless runs and only loses its materials, so code that refers
  // to it finds the same structure.
  if (!visible) trail->SetSharedMaterials({});

  root->AddComponent<vfx::ProjectilePresentation>()->trail = trail;
  // Points the projectile at the root's sphere, so sweeps use kShellRadius.
  root->AddComponent<Projectile>()->projectileCollider = sphere;
  return root;
}

}  // namespace

std::shared_ptr<engine::core::ObjectTemplate> ShellTemplate() {
  // Looking up first makes repeated calls return the same template rather than register the name
  // again.
  if (auto existing = engine::core::Templates::Find(kShellTemplate)) return existing;
  return engine::core::Templates::Register(std::string(kShellTemplate), BuildShell);
}

}  // namespace brasswold::combat

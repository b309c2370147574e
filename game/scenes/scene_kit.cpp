/*
 * Builds scene objects from a primitive and a material, with or without collision. Block composes
 * its solid from a plain parent that holds the collider and a child made by Visual that is drawn.
 */
#include "game/scenes/scene_kit.h"

#include "engine/physics/collider.h"

namespace brasswold::scenes::kit {

using engine::Vector3;
using engine::core::GameObject;
namespace render = engine::render;

GameObject* Visual(render::PrimitiveType type, const std::string& name, GameObject* parent,
                   Vector3 localPosition, Vector3 scale,
                   const std::shared_ptr<render::Material>& material) {
  GameObject* g = render::CreatePrimitive(type, name, parent);
  g->transform().SetLocalPosition(localPosition);
  g->transform().SetLocalScale(scale);
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

GameObject* Block(const std::string& name, GameObject* root, Vector3 centre, Vector3 size,
                  const std::shared_ptr<render::Material>& material) {
  GameObject* g = GameObject::Create(name, root);
  g->transform().SetPosition(centre);
  // The size goes to the collider and to the model's scale, never to the parent's own scale, which
  // would stretch the collider and the model a second time.
  g->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
  Visual(render::PrimitiveType::Box, name + " Model", g, {0, 0, 0}, size, material);
  return g;
}

}  // namespace brasswold::scenes::kit

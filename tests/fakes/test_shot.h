#pragma once
// The projectile the test combatants fire, as the game's templates carry it: a small trigger
// sphere on the layer that queries skip. Registered again at every call, so it survives a
// runtime reset.

#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "game/combat/projectile.h"

namespace brasswold::testing {

inline std::shared_ptr<engine::core::ObjectTemplate> TestShotTemplate() {
  using engine::core::GameObject;
  return engine::core::Templates::Register("Tests/Shot", [](GameObject* parent) {
    auto* root = GameObject::Create("Shot", parent);
    root->SetLayer(2);
    auto* sphere = root->AddComponent<engine::physics::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetIsTrigger(true);
    root->AddComponent<combat::Projectile>();
    return root;
  });
}

}  // namespace brasswold::testing

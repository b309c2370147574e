/*
 * Keeps finished power cubes stowed so that a drop can revive one instead of building it. Prepare
 * fills the pool, Take moves a cube out of it into play and Return moves it back, so a cube is
 * either kept here or in play. The kept pointers are plain ones, and the pool must destroy what
 * they point to.
 */
#include "game/match/modes/battle_royale_cube_pool.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "game/match/modes/battle_royale_pickups.h"

namespace brasswold::match::modes {

using engine::Vector3;
using engine::core::GameObject;

void BattleRoyaleCubePool::Prepare(size_t count,
                                   std::shared_ptr<engine::core::ObjectTemplate> visual,
                                   std::shared_ptr<engine::render::Material> material) {
  // Kept cubes already wear the old look, so a change of visual or material empties the pool
  // before it is filled again.
  if (visual != visual_ || material != material_) {
    Clear();
    visual_ = std::move(visual);
    material_ = std::move(material);
  }
  count = std::min(count, kMostKept);
  kept_.reserve(kMostKept);
  // The pool is never trimmed: asked for 40 while holding 60, it keeps the 60.
  if (kept_.size() >= count) return;
  // Built under an inactive holder, so that nothing in them wakes before they are first taken:
  // then they wake as cubes made at that moment would (Awake, OnEnable, Start).
  GameObject* holder = GameObject::Create("Power Cube Pool");
  holder->SetActive(false);
  while (kept_.size() < count) {
    Kept made = Build(holder);
    made.root->Stow();
    kept_.push_back(made);
  }
  GameObject::Destroy(holder);
}

BattleRoyaleCubePool::Kept BattleRoyaleCubePool::Build(GameObject* parent) const {
  Kept made;
  made.root = GameObject::Create("Battle Royale Power Cube", parent);
  made.cube = made.root->AddComponent<BattleRoyalePowerCube>();
  // Without a visual, or when instantiating it yields nothing, the cube is still valid and simply
  // has no look.
  if (visual_) {
    if (GameObject* look = engine::core::Instantiate(*visual_, made.root)) {
      look->SetName("PowerUp Visual");
      BattleRoyalePowerCube::PlaceVisual(*look);
      if (material_) {
        std::vector<engine::render::Renderer*> renderers;
        look->GetComponentsInChildren(renderers, true);
        for (auto* r : renderers) r->SetSharedMaterial(material_);
      }
      made.visual = look;
    }
  }
  return made;
}

BattleRoyalePowerCube* BattleRoyaleCubePool::Take(BattleRoyaleGameMode* owner, Vector3 position) {
  // Searches from the back, so the cube returned last is preferred, but one that cannot be revived
  // yet is passed over.
  auto ready =
      std::find_if(kept_.rbegin(), kept_.rend(), [](const Kept& k) { return k.root->Revivable(); });
  Kept kept;
  if (ready != kept_.rend()) {
    kept = *ready;
    // A reverse iterator's base points one element past its own, so it is advanced first: for the
    // element at index 2, next(ready).base() is index 2 again.
    kept_.erase(std::next(ready).base());
    kept.root->Revive();
  } else {
    kept = Build(nullptr);  // none can come back yet: one made now, as before there was a pool
  }
  kept.root->transform().SetPosition(position);
  kept.cube->Configure(owner);
  kept.cube->SetVisual(kept.visual);
  if (kept.visual) BattleRoyalePowerCube::PlaceVisual(*kept.visual);
  return kept.cube;
}

void BattleRoyaleCubePool::Return(BattleRoyalePowerCube* cube) {
  // The cube must be in play when it comes here. Null or an already destroyed cube is ignored.
  if (!cube || !cube->alive()) return;
  GameObject* root = cube->gameObject();
  kept_.push_back({root, cube, cube->Visual()});
  root->Stow();
}

// Cubes in play are not in the list and are left alone.
void BattleRoyaleCubePool::Clear() {
  for (const Kept& k : kept_) GameObject::Destroy(k.root);
  kept_.clear();
}

}  // namespace brasswold::match::modes

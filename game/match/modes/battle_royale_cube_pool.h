#pragma once
// The power cubes Battle Royale drops, made before play and put away when collected, so that
// drops in play build nothing. A cube taken from the pool comes back as a newly made one
// would: new identities (handles to the collected cube stay gone), new creation serials (it
// runs, sorts and pairs where a new cube would), and the state of a cube just made.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"

namespace engine::render {
class Material;
}

namespace brasswold::match::modes {

class BattleRoyaleGameMode;
class BattleRoyalePowerCube;

class BattleRoyaleCubePool {
 public:
  BattleRoyaleCubePool() = default;
  // A copy of the owner starts with a pool of its own: the kept cubes have one owner.
  BattleRoyaleCubePool(const BattleRoyaleCubePool&) {}
  BattleRoyaleCubePool& operator=(const BattleRoyaleCubePool&) = delete;

  // Beyond this many kept cubes a drop builds its own (only settings far above the shipped
  // death drops get there).
  static constexpr size_t kMostKept = 160;

  // Makes cubes until `count` (at most kMostKept) are kept, with `visual` drawn in `material`.
  // The cubes kept from another visual or material are destroyed first.
  void Prepare(size_t count, std::shared_ptr<engine::core::ObjectTemplate> visual,
               std::shared_ptr<engine::render::Material> material);
  // A cube at `position` for `owner`: a kept one brought back, or one made now when none of
  // them can come back yet.
  BattleRoyalePowerCube* Take(BattleRoyaleGameMode* owner, engine::Vector3 position);
  // Puts a cube in play away; it can be taken again from the next frame on.
  void Return(BattleRoyalePowerCube* cube);
  // Destroys the kept cubes (the owner's OnDestroy: nothing else can reach them).
  void Clear();

  size_t KeptCount() const { return kept_.size(); }

 private:
  struct Kept {
    engine::core::GameObject* root = nullptr;
    BattleRoyalePowerCube* cube = nullptr;
    engine::core::GameObject* visual = nullptr;
  };
  Kept Build(engine::core::GameObject* parent) const;

  std::vector<Kept> kept_;  // stowed
  std::shared_ptr<engine::core::ObjectTemplate> visual_;
  std::shared_ptr<engine::render::Material> material_;
};

}  // namespace brasswold::match::modes

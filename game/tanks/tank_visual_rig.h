#pragma once
// The root component of every visual template: it names the aim pivot (a tank's turret, the
// pivot of a hero's model) and the muzzle that shots leave from. The loadout switch hands both
// to the aim, the weapon, the rocket barrage and the bot.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brasswold::tanks {

class TankVisualRig : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;

  TankVisualRig() = default;
  TankVisualRig(GameObject* turret, GameObject* muzzle) : turret_(turret), muzzle_(muzzle) {}

  GameObject* Turret() const { return turret_.get(); }
  GameObject* Muzzle() const { return muzzle_.get(); }
  // Authoring (the rig builders).
  void Configure(GameObject* turret, GameObject* muzzle) {
    turret_ = turret;
    muzzle_ = muzzle;
  }

  void RemapReferences(const engine::core::RefRemap& map) override {
    turret_.Remap(map);
    muzzle_.Remap(map);
  }

 private:
  engine::core::Ref<GameObject> turret_;
  engine::core::Ref<GameObject> muzzle_;
};

}  // namespace brasswold::tanks

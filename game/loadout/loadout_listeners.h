#pragma once
// What the loadout switch tells the parts of the combatant's object that live above it in the
// code base (the bot, the match's combatant): each implements its view and the switch finds it
// on the object; an object without one is left alone.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine::physics {
class Collider;
}  // namespace engine::physics
namespace engine::render {
class Renderer;
}  // namespace engine::render

namespace brasswold::characters {
class BotCombatProfile;
}  // namespace brasswold::characters

namespace brasswold::loadout {

// A bot: it aims along the new visual's pivot and plays the new hero (none for a plain tank).
class ILoadoutBotSource {
 public:
  virtual ~ILoadoutBotSource() = default;
  virtual void SetAimForward(engine::core::GameObject* pivot) = 0;
  virtual void SetHeroProfile(std::shared_ptr<characters::BotCombatProfile> profile) = 0;
};

// The match's combatant: it shows and hides the new visual's renderers with its life and
// concealment, and switches the new body's colliders with its gameplay.
class ILoadoutCombatant {
 public:
  using ColliderList = std::vector<engine::core::Ref<engine::physics::Collider>>;
  using RendererList = std::vector<engine::core::Ref<engine::render::Renderer>>;

  virtual ~ILoadoutCombatant() = default;
  virtual void SetTankRenderers(RendererList renderers) = 0;
  virtual void SetBodyColliders(ColliderList colliders) = 0;
};

}  // namespace brasswold::loadout

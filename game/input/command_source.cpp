/*
 * Limits move commands to unit length and casts one bound component into the interface views its
 * consumers read.
 */
#include "game/input/command_source.h"

#include <cmath>

namespace brasswold::input {

engine::Vector2 ClampMoveCommand(engine::Vector2 move) {
  const float lengthSquared = move.x * move.x + move.y * move.y;
  // (3, 4) gives 25 and becomes (0.6, 0.8).
  if (!(lengthSquared > 1.0f)) return move;
  return move / std::sqrt(lengthSquared);
}

void CommandSourceBinding::Bind(engine::core::Component* behaviour) {
  behaviour_ = behaviour;
  source_ = dynamic_cast<ITankCommandSource*>(behaviour);
  discrete_ = dynamic_cast<ITankDiscreteActionSource*>(behaviour);
  heroAim_ = dynamic_cast<IHeroAimIntentSource*>(behaviour);
}

void CommandSourceBinding::RemapReferences(const engine::core::RefRemap& map) {
  behaviour_.Remap(map);
  // The views are cast again from the remapped component, so none keeps pointing at the original.
  Bind(behaviour_.get());
}

}  // namespace brasswold::input

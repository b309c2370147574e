/*
 * Makes ability definitions known to the resource system as a type; nothing else is registered.
 */
#include "game/abilities/registration.h"

#include "engine/assets/resources.h"
#include "game/characters/ability_definition.h"

namespace brasswold::abilities {

void RegisterAbilities() {
  engine::assets::Resources::RegisterType<characters::AbilityDefinition>();
}

}  // namespace brasswold::abilities

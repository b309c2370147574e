/*
 * Makes the weapon definition type known to the resource system in one call.
 */
#include "game/combat/registration.h"

#include "engine/assets/resources.h"
#include "game/characters/weapon_definition.h"

namespace brasswold::combat {

void RegisterCombat() {
  engine::assets::Resources::RegisterType<characters::WeaponDefinition>();
}

}  // namespace brasswold::combat

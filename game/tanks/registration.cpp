#include "game/tanks/registration.h"

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/tanks/placeholder_rigs.h"

namespace brasswold::tanks {

void RegisterTanks() {
  using engine::assets::Resources;
  // Object templates are code registered by path; data assets name them the same way.
  Resources::RegisterLoader<engine::core::ObjectTemplate>(
      [](const std::string& path) { return engine::core::Templates::Find(path); });
  Resources::RegisterType<characters::TankDefinition>();
  Resources::RegisterType<characters::TankLoadoutDefinition>();
  RegisterPlaceholderRigs();
}

}  // namespace brasswold::tanks

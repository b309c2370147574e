/*
 * Makes the hero, visual, bot-profile and catalog asset types known to the resource loader, and
 * arranges for the cached catalog to be dropped at the startup reset stage and on runtime resets.
 */
#include "game/characters/registration.h"

#include "engine/assets/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"

namespace brasswold::characters {

void RegisterCharacters() {
  using engine::assets::Resources;
  Resources::RegisterType<HeroDefinition>();
  Resources::RegisterType<CharacterVisualDefinition>();
  Resources::RegisterType<BotCombatProfile>();
  Resources::RegisterType<CharacterCatalog>();
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset, "CharacterCatalog",
                                       [] { CharacterCatalog::ResetCache(); });
  // A function-local static is initialised once, so calling RegisterCharacters again adds no
  // second runtime callback.
  static const bool resetOnRuntimeReset = [] {
    engine::core::Runtime::AddResetCallback([] { CharacterCatalog::ResetCache(); });
    return true;
  }();
  (void)resetOnRuntimeReset;
}

}  // namespace brasswold::characters

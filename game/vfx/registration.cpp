/*
 * Registers the effect profile type with the resource system first, then the built-in effect
 * library.
 */
#include "game/vfx/registration.h"

#include "engine/assets/resources.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/vfx/effect_library.h"

namespace brasswold::vfx {

void RegisterVfx() {
  engine::assets::Resources::RegisterType<characters::UltimateVfxProfile>();
  RegisterEffectLibrary();
}

}  // namespace brasswold::vfx

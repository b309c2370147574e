/*
 * Makes the bush settings loadable as an asset type and puts BushStealthWorld::SetUp into the
 * match controller's concealment hook, replacing whatever the hook held.
 */
#include "game/cover/registration.h"

#include "engine/assets/resources.h"
#include "game/cover/bush_stealth_settings.h"
#include "game/cover/bush_stealth_world.h"
#include "game/match/match_controller_hooks.h"

namespace brasswold::cover {

void RegisterCover() {
  engine::assets::Resources::RegisterType<BushStealthSettings>();
  match::MatchControllerHooks::Edit().setUpConcealment = &BushStealthWorld::SetUp;
}

}  // namespace brasswold::cover

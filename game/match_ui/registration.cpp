/*
 * Hooks the match screens into the asset, start-up and match registries with one call that records
 * entries for later use, so it has to run before those registries are consulted.
 */
#include "game/match_ui/registration.h"

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"
#include "game/match/match_controller_hooks.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/safe_area_service.h"

namespace brasswold::match_ui {

void RegisterMatchUi() {
  engine::assets::Resources::RegisterType<frontend::MatchSceneRouting>();
  frontend::FrontendSessionState::RegisterStartupHook();
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset, "SafeAreaService",
                                       [] { SafeAreaService::Reset(); });
  // The match code gets a plain function pointer, so it needs no knowledge of the loading screen.
  match::MatchControllerHooks::Edit().rejectUnrequestedEntry =
      &MatchLoadingController::RejectUnrequestedMatchEntry;
}

}  // namespace brasswold::match_ui

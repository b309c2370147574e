#include "game/match_ui/registration.h"

#include "engine/assets/resources.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"

namespace brasswold::match_ui {

void RegisterMatchUi() {
  engine::assets::Resources::RegisterType<MatchSceneRouting>();
  FrontendSessionState::RegisterStartupHook();
}

}  // namespace brasswold::match_ui

#include "game/match_ui/match_loading_controller.h"

#include "engine/core/scene.h"
#include "game/frontend/frontend_session_state.h"

namespace brasswold::match_ui {

void MatchLoadingController::RejectUnrequestedMatchEntry() {
  FrontendSessionState::EnterLobby();
  engine::core::SceneManager::LoadAsync(kMainMenuScenePath);
}

}  // namespace brasswold::match_ui

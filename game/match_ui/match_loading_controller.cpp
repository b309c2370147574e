#include "game/match_ui/match_loading_controller.h"

#include "engine/core/scene.h"
#include "game/frontend/frontend_session_state.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_result_controller.h"

namespace brasswold::match_ui {

void MatchLoadingController::RejectUnrequestedMatchEntry() {
  FrontendSessionState::EnterLobby();
  engine::core::SceneManager::LoadAsync(kMainMenuScenePath);
}

bool MatchLoadingController::ContinueActiveTransition(const std::string& scenePath) {
  for (MatchLoadingController* controller :
       engine::core::FindObjectsByType<MatchLoadingController>()) {
    if (!controller->enabled() || !controller->IsLoading()) continue;
    controller->continuationScene_ = scenePath;
    controller->mapLabelText_ = localization::GameLocalization::T("MAP") + "\n" +
                                MatchResultController::ResolveMapLabel(scenePath);
    return true;
  }
  return false;
}

}  // namespace brasswold::match_ui

/*
 * Polls the keyboard each frame and, on Escape, returns to the lobby by one of two routes.
 */
#include "game/match_ui/leave_match_shortcut.h"

#include "engine/core/scene.h"
#include "engine/input/devices.h"
#include "game/frontend/frontend_session_state.h"

namespace brasswold::match_ui {

void LeaveMatchShortcut::Update() {
  const engine::input::Keyboard* keyboard = engine::input::Keyboard::current();
  if (keyboard && keyboard->escapeKey().wasPressedThisFrame()) Leave();
}

void LeaveMatchShortcut::Leave() {
  if (MatchLoadingController* screen = loading.get()) {
    // A press during loading does nothing, and the return below still keeps the direct load from
    // starting.
    if (!screen->IsLoading()) screen->ShowLobby();
    return;
  }
  FrontendSessionState::EnterLobby();
  engine::core::SceneManager::LoadAsync(MatchLoadingController::kMainMenuScenePath);
}

}  // namespace brasswold::match_ui

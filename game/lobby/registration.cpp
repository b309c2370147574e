/*
 * Registers the main menu scene's builder under its path, a reset-stage hook that calls
 * TankThumbnailRenderer::ForgetSlots, and the wallet panel. The scene is not built here, since
 * just the builder's address is passed on.
 */
#include "game/lobby/registration.h"

#include "engine/core/scene.h"
#include "game/lobby/main_menu_scene.h"
#include "game/lobby/tank_thumbnail_renderer.h"
#include "game/lobby/wallet_panel_screen.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::lobby {

void RegisterLobby() {
  engine::core::SceneManager::Register(match_ui::MatchLoadingController::kMainMenuScenePath,
                                       &BuildMainMenuScene);
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset,
                                       "TankThumbnailRenderer",
                                       &TankThumbnailRenderer::ForgetSlots);
  RegisterWalletPanel();
}

}  // namespace brasswold::lobby

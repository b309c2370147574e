#pragma once
// The menu scene as the lobby's tests start from it, and the way a player opens the wallet and
// account panel there.

#include "engine/core/core.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::lobby {

// The menu scene loaded and brought up; its root, or none when it did not load.
inline MainMenuController* LoadLobby() {
  if (!engine::core::SceneManager::LoadImmediate(
          match_ui::MatchLoadingController::kMainMenuScenePath))
    return nullptr;
  engine::core::FrameDriver::Step();
  return engine::core::FindFirstObjectByType<MainMenuController>();
}

// The settings by their button, then the wallet row; the panel that opened (none without).
inline WalletAccountPanel* OpenWalletPanelFromSettings(MainMenuController& menu,
                                                       WalletSettingsEntry** row = nullptr) {
  menu.settingsButton->Press();
  auto* entry = engine::core::FindFirstObjectByType<WalletSettingsEntry>();
  if (row) *row = entry;
  if (!entry) return nullptr;
  entry->Button()->Press();
  return engine::core::FindFirstObjectByType<WalletAccountPanel>();
}

}  // namespace brasswold::lobby

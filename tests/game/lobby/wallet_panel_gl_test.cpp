// The wallet and account panel drawn in a real window over the lobby's settings, in every state
// the account passes through with the fake backend and the test wallet, in English and French.
// Checked in pixels (each state draws differently where the status and the buttons are); with
// BRASSWOLD_SCREENSHOT_DIR set each picture is also written there. Skipped where no OpenGL
// context can be had.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/game/lobby/lobby_scene.h"
#include "tests/game/lobby/lobby_window_test.h"

namespace brasswold::lobby {
namespace {

using cloud::CloudConnectionState;
using engine::core::FrameDriver;
using localization::GameLanguage;
using localization::GameLocalization;

class WalletPanelGL : public LobbyWindowTest {
 protected:
  WalletAccountPanel* OpenFromSettings() {
    MainMenuController* menu = LoadLobby();
    return menu ? OpenWalletPanelFromSettings(*menu) : nullptr;
  }

  // Draws a frame and gives its pixels (rows bottom-up, RGBA).
  std::vector<uint8_t> Draw(const std::string& state) {
    FrameDriver::StepFrames(12);  // the buttons' colour fades end
    return testing::PresentAndRead("wallet-" + state + "-" + code_);
  }
  void Settle(const std::function<bool()>& done) {
    ASSERT_TRUE(engine::core::RunUntilComplete(done, 3000)) << account_->LastError().value_or("");
  }
};

TEST_P(WalletPanelGL, EveryAccountStateDrawsItsOwnPanel) {
  EnableTrace();
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  std::vector<std::vector<uint8_t>> frames;
  frames.push_back(Draw("guest"));

  bridge_->SetPlugin(nullptr);  // no wallet app on this machine
  p->primary->Press();
  Settle([&] { return !account_->Busy(); });
  ASSERT_EQ(account_->LastError(), "WALLET_NOT_AVAILABLE");
  frames.push_back(Draw("wallet-unavailable"));

  bridge_->SetPlugin(wallet_);
  wallet_->replyFrames = 60;
  p->primary->Press();
  ASSERT_TRUE(account_->Busy());
  frames.push_back(Draw("connecting"));
  Settle([&] { return account_->State() == CloudConnectionState::MigrationRequired; });
  frames.push_back(Draw("choose-profile"));

  p->primary->Press();
  Settle([&] { return account_->State() == CloudConnectionState::Synced && !account_->Busy(); });
  frames.push_back(Draw("synced"));
  p->deleteButton->Press();
  frames.push_back(Draw("delete-prompt"));
  p->secondary->Press();

  backend_.Script("profile", testing::BackendAnswer::Failure(engine::net::HttpFailure::Connect));
  p->refresh->Press();
  Settle([&] { return account_->State() == CloudConnectionState::ReadOnly && !account_->Busy(); });
  frames.push_back(Draw("read-only"));

  backend_.tokenValid = false;
  p->primary->Press();
  Settle([&] { return account_->State() == CloudConnectionState::Expired && !account_->Busy(); });
  frames.push_back(Draw("expired"));

  p->paymentDebugButton->Press();
  frames.push_back(Draw("payment-debug"));

  for (size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].size(), frames[0].size());
    EXPECT_NE(frames[i], frames[i - 1]) << "state " << i << " drew like the one before";
  }
}

BW_LOBBY_WINDOW_LANGUAGES(WalletPanelGL);

}  // namespace
}  // namespace brasswold::lobby

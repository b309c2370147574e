#pragma once
// The lobby over a guest account whose wallet is the test wallet app, with the fake backend
// behind the account client selling the Gold Pass and a gem pack for USDC.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/season_pass_controller.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::testing {

class CheckoutLobbyTest : public WalletTest {
 protected:
  static constexpr const char* kGoldPass = "GOLD_PASS_SEASON_1";
  static constexpr int kFrames = 3000;

  void SetUp() override {
    WalletTest::SetUp();
    backend_.treasury = kRecipient;
    backend_.capabilities["paymentsEnabled"] = true;
    backend_.capabilities["paymentRecoveryEnabled"] = true;
    backend_.AddProduct(kGoldPass, "9990000");
    backend_.AddProduct("GEMS_220", "4990000", 220);
  }
  void TearDown() override {
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
    frontend::FrontendSessionState::Clear();
    WalletTest::TearDown();
  }

  void OpenLobby() {
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    engine::core::FrameDriver::Step();
    menu_ = engine::core::FindFirstObjectByType<lobby::MainMenuController>();
    ASSERT_NE(menu_, nullptr);
    pass_ = menu_->seasonPass.get();
    dialog_ = menu_->premiumDialog.get();
    ASSERT_TRUE(pass_ && dialog_);
    ASSERT_EQ(pass_->premiumDialog.get(), dialog_);
  }

  // Frames until the dialog's transition and every flow it started have ended.
  void Settle(int frames = kFrames) {
    engine::core::RunUntilComplete(
        [&] {
          const cloud::CloudAccountService* a = cloud::CloudAccountService::Current();
          return !dialog_->InTransition() && !dialog_->Connecting() && !(a && a->Busy());
        },
        frames);
  }

  lobby::MainMenuController* menu_ = nullptr;
  lobby::SeasonPassController* pass_ = nullptr;
  lobby::GoldPassDialog* dialog_ = nullptr;
};

}  // namespace brasswold::testing

// The wallet and account panel drawn in a real window over the lobby's settings, in every state
// the account passes through with the fake backend and the test wallet, in English and French.
// Checked in pixels (each state draws differently where the status and the buttons are); with
// BRASSWOLD_SCREENSHOT_DIR set each picture is also written there. Skipped where no OpenGL
// context can be had.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/host.h"
#include "engine/render/texture.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::lobby {
namespace {

namespace render = engine::render;
using cloud::CloudConnectionState;
using engine::core::FrameDriver;
using localization::GameLanguage;
using localization::GameLocalization;

class WalletPanelGL : public testing::WalletTest,
                      public ::testing::WithParamInterface<GameLanguage> {
 protected:
  static void SetUpTestSuite() {
    engine::core::LogCapture quiet;
    render::WindowOptions o;
    o.title = "wallet_panel_gl_tests";
    o.hidden = true;
    o.vsync = false;
    open_ = render::Host::Open(o);
  }
  static void TearDownTestSuite() {
    engine::core::Runtime::Reset();
    render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    WalletTest::SetUp();
    if (const char* dir = std::getenv("BRASSWOLD_SCREENSHOT_DIR"); dir && *dir) keep_ = dir;
    GameLocalization::UseForThisRun(GetParam());
    code_ = GameLocalization::Code(GetParam());
  }
  void TearDown() override {
    if (!open_) return;
    GameLocalization::UseForThisRun(GameLanguage::English);
    WalletTest::TearDown();
  }

  WalletAccountPanel* OpenFromSettings() {
    EXPECT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    FrameDriver::Step();
    auto* menu = engine::core::FindFirstObjectByType<MainMenuController>();
    if (!menu) return nullptr;
    menu->settingsButton->Press();
    auto* row = engine::core::FindFirstObjectByType<WalletSettingsEntry>();
    if (!row) return nullptr;
    row->Button()->Press();
    return engine::core::FindFirstObjectByType<WalletAccountPanel>();
  }

  // Draws a frame and gives its pixels (rows bottom-up, RGBA).
  std::vector<uint8_t> Draw(const std::string& state) {
    FrameDriver::StepFrames(12);  // the buttons' colour fades end
    render::Host::Present();
    const std::string name = "wallet-" + state + "-" + code_;
    const std::string path = !keep_.empty() ? keep_ + "/" + name + ".png"
                                            : ::testing::TempDir() + "wallet_panel_gl_" + name +
                                                  "_" + std::to_string(::getpid()) + ".png";
    EXPECT_TRUE(render::Host::SaveScreenshot(path));
    auto image = render::Texture2D::LoadPng(path);
    if (keep_.empty()) std::remove(path.c_str());
    if (!image) return {};
    return std::vector<uint8_t>(image->pixels().begin(), image->pixels().end());
  }
  void Settle(const std::function<bool()>& done) {
    ASSERT_TRUE(engine::core::RunUntilComplete(done, 3000)) << account_->LastError().value_or("");
  }

  static inline bool open_ = false;
  std::string keep_;
  std::string code_;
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

INSTANTIATE_TEST_SUITE_P(Languages, WalletPanelGL,
                         ::testing::Values(GameLanguage::English, GameLanguage::French),
                         [](const auto& info) { return GameLocalization::Code(info.param); });

}  // namespace
}  // namespace brasswold::lobby

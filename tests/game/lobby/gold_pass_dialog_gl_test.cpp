// The Gold Pass checkout dialog drawn in a real window over the lobby, in each of its views, in
// English and French: the fake backend and the test wallet bring the account to each state.
// Checked in pixels (the primary button is drawn in the accent colour where its view puts it);
// with BRASSWOLD_SCREENSHOT_DIR set each picture is also written there. Skipped where no OpenGL
// context can be had.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/host.h"
#include "engine/render/texture.h"
#include "engine/ui/default_controls.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_controller.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/shop_offer.h"
#include "tests/fakes/window_shot.h"
#include "tests/game/lobby/checkout_lobby_fixture.h"

namespace brasswold::lobby {
namespace {

namespace render = engine::render;
using cloud::CloudAccountService;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::ShopOffer;

class GoldPassDialogGL : public testing::CheckoutLobbyTest {
 protected:
  static void SetUpTestSuite() {
    open_ = brasswold::testing::OpenHiddenWindow("gold_pass_dialog_gl_tests");
  }
  static void TearDownTestSuite() {
    engine::core::Runtime::Reset();
    render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    CheckoutLobbyTest::SetUp();
  }
  void TearDown() override {
    if (open_) CheckoutLobbyTest::TearDown();
  }

  // Draws a frame and keeps its pixels (rows bottom-up, RGBA).
  void Draw(const std::string& name) {
    engine::core::FrameDriver::Step();
    brasswold::testing::WindowShot shot = brasswold::testing::PresentAndShoot(name);
    ASSERT_FALSE(shot.pixels.empty());
    width_ = shot.width;
    height_ = shot.height;
    pixels_ = std::move(shot.pixels);
  }
  // Pixels near the colour in a box around a point of the 1280 x 720 layout (from the top left).
  int CountNear(float cx, float cy, float half, engine::ui::Color colour) const {
    const float sx = width_ / 1280.0f, sy = height_ / 720.0f;
    int count = 0;
    for (int y = int((cy - half) * sy); y < int((cy + half) * sy); ++y)
      for (int x = int((cx - half) * sx); x < int((cx + half) * sx); ++x) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        const size_t i = (size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4;
        const auto near = [&](float c, uint8_t v) { return std::abs(c * 255 - v) < 40; };
        count += near(colour.r, pixels_[i]) && near(colour.g, pixels_[i + 1]) &&
                 near(colour.b, pixels_[i + 2]);
      }
    return count;
  }

  static inline bool open_ = false;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;

  // Each view as the player reaches it; the primary button's middle on a 1280 x 720 screen:
  // the product view's panel is fitted to 4/7 of its size, the two smaller ones to 0.84.
  void WalkEveryView(GameLanguage language) {
    GameLocalization::UseForThisRun(language);
    const std::string code = GameLocalization::Code(language);
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    const ShopOffer daily("daily-450", progression::ShopSection::Daily,
                          progression::ShopReward::Gems, progression::ShopCurrency::UsdComingSoon,
                          450, 299, "", nullptr, 0, 0);
    const ShopOffer pack("gems-220", progression::ShopSection::GemPack,
                         progression::ShopReward::Gems, progression::ShopCurrency::UsdComingSoon,
                         220, 499, "", nullptr, 0, 0);
    constexpr float kLarge = 4.0f / 7.0f, kSmall = 640.0f / 760.0f;
    const auto product = [&](const std::string& name) {
      Shot(name + "-" + code, 640 + 280 * kLarge, 360 + 455 * kLarge);
    };
    const auto small = [&](const std::string& name, float x) {
      Shot(name + "-" + code, 640 + x * kSmall, 360 + 252 * kSmall);
    };

    dialog_->Show();
    Settle();
    product("checkout-gold-pass-guest");
    dialog_->Close();
    dialog_->ShowOfferAndBuy(&daily);
    Settle();
    product("checkout-offer-of-the-day");
    dialog_->Close();

    dialog_->Show();
    Settle();
    dialog_->Advance();  // connect
    Settle();
    ASSERT_EQ(dialog_->Step(), PremiumDialogStep::Confirmation);
    small("checkout-choose-profile", 270);
    dialog_->Secondary();  // start fresh
    Settle();
    product("checkout-gold-pass-ready");
    dialog_->Close();
    dialog_->ShowOfferAndBuy(&pack);
    Settle();
    product("checkout-gem-pack-ready");
    dialog_->Close();

    backend_.Script("payments/prepare", testing::BackendAnswer::Error(400, "INSUFFICIENT_SOL"));
    dialog_->Show();
    Settle();
    dialog_->Advance();  // buy
    Settle();
    small("checkout-insufficient-sol", 0);
    wallet_->replyFrames = 600;
    dialog_->Advance();  // try again
    engine::core::RunUntilComplete(
        [&] { return account_->PurchaseState() == cloud::PurchaseStage::OpeningWallet; }, 3000);
    Shot("checkout-processing-" + code, 0, 0);  // the button is disabled: no colour to look for
    Settle();
    ASSERT_EQ(account_->PurchaseState(), cloud::PurchaseStage::Granted);
    small("checkout-granted", 0);
  }

  // Draws the frame; a point given means the primary button's accent shows there.
  void Shot(const std::string& name, float x, float y) {
    SCOPED_TRACE(name);
    engine::core::FrameDriver::StepFrames(12);  // the buttons' tints settle
    ASSERT_NO_FATAL_FAILURE(Draw(name));
    if (x > 0) {
      EXPECT_GT(CountNear(x, y, 12, engine::ui::UiTheme::Default().accent), 100);
    }
  }
};

TEST_F(GoldPassDialogGL, EveryViewDrawsInEnglish) {
  WalkEveryView(GameLanguage::English);
}

TEST_F(GoldPassDialogGL, EveryViewDrawsInFrench) {
  WalkEveryView(GameLanguage::French);
}

}  // namespace
}  // namespace brasswold::lobby

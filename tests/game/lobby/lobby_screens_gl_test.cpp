// Every lobby screen drawn in a real window, in English and French, reached as a player reaches
// it (by its button) and left by Escape in the fixed order: the lobby, mode select, the
// collection and a hero's details, the shop on each tab, the season pass, the checkout dialog in
// each of its views (the Gold Pass, its messages, the first connection's question, a shop offer),
// the settings and the language popup. Each screen must draw differently from the lobby; with
// BRASSWOLD_SCREENSHOT_DIR set each picture is also written there
// ("lobby-<screen>-<language>.png"). Skipped where no OpenGL context can be had.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_offer_card.h"
#include "game/lobby/tank_card_view.h"
#include "game/localization/game_localization.h"
#include "game/localization/language_popup_controller.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/game/lobby/lobby_scene.h"
#include "tests/game/lobby/lobby_window_test.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::input::Key;
using engine::input::ScriptedInput;
using localization::GameLanguage;
using localization::GameLocalization;
using Pixels = std::vector<uint8_t>;

class LobbyScreensGL : public LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    if (IsSkipped()) return;
    ScriptedInput::AddKeyboardAndMouse();
    backend_.capabilities["paymentsEnabled"] = true;
    backend_.AddProduct(GoldPassDialog::kGoldPassProduct, "9990000");
    menu_ = LoadLobby();
    ASSERT_NE(menu_, nullptr);
  }

  // Lets fades and layout settle, draws, and gives the frame's pixels.
  Pixels Shot(const std::string& screen) {
    FrameDriver::StepFrames(20);
    return testing::PresentAndRead("lobby-" + screen + "-" + code_);
  }
  // A screen's picture, which must not be the lobby's.
  void ShotOf(const std::string& screen) {
    const Pixels pixels = Shot(screen);
    EXPECT_FALSE(pixels.empty()) << screen;
    EXPECT_NE(pixels, lobby_) << screen << " drew like the lobby";
  }
  static void Escape() {
    ScriptedInput::Tap(Key::Escape);
    FrameDriver::Step();
  }
  void ExpectLobbyBack(const char* from) {
    EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy()) << "after " << from;
  }

  MainMenuController* menu_ = nullptr;
  Pixels lobby_;
};

TEST_P(LobbyScreensGL, EveryScreenDrawsAndEscapeLeadsBackToTheLobby) {
  lobby_ = Shot("lobby");

  menu_->selectModeButton->Press();
  ShotOf("mode-select");
  Escape();
  ExpectLobbyBack("mode select");

  menu_->inventoryButton->Press();
  ShotOf("collection");
  std::vector<TankCardView*> cards =
      menu_->tankCollection->gameObject()->GetComponentsInChildren<TankCardView>();
  ASSERT_FALSE(cards.empty());
  cards.back()->button->Press();  // a locked hero: its details and the way to unlock it
  ShotOf("details");
  Escape();
  ExpectLobbyBack("collection");

  menu_->shopButton->Press();
  ShopController* shop = menu_->shop.get();
  const char* tabs[] = {"shop-daily", "shop-chests", "shop-coins", "shop-gems"};
  ASSERT_EQ(shop->tabs.size(), std::size(tabs));
  for (size_t i = 0; i < shop->tabs.size(); ++i) {
    shop->tabs[i]->Press();
    ShotOf(tabs[i]);
  }
  Escape();
  ExpectLobbyBack("shop");

  menu_->seasonPassButton->Press();
  ShotOf("season-pass");
  GoldPassDialog* dialog = menu_->premiumDialog.get();
  ASSERT_NE(dialog, nullptr);
  const auto untilIdle = [this] {
    ASSERT_TRUE(engine::core::RunUntilComplete([this] { return !account_->Busy(); }, 2000));
  };
  menu_->seasonPass->activateButton->Press();
  ASSERT_TRUE(dialog->IsVisible());
  ShotOf("checkout-gold-pass");
  bridge_->SetPlugin(nullptr);  // no wallet app on this machine
  dialog->PrimaryButton()->Press();
  untilIdle();
  ShotOf("checkout-no-wallet");
  dialog->Close();

  bridge_->SetPlugin(wallet_);
  wallet_->replyFrames = 600;  // the wallet app takes its time: the dialog says what it waits for
  menu_->seasonPass->activateButton->Press();
  FrameDriver::StepFrames(20);  // the buttons answer once the dialog has faded in
  dialog->PrimaryButton()->Press();
  ShotOf("checkout-connecting");
  wallet_->replyFrames = 1;
  untilIdle();
  ShotOf("checkout-first-connection");
  dialog->PrimaryButton()->Press();  // import the guest save
  ASSERT_TRUE(engine::core::RunUntilComplete(
      [this] { return account_->State() == cloud::CloudConnectionState::Synced; }, 2000));
  untilIdle();
  dialog->Close();
  Escape();
  ExpectLobbyBack("season pass");

  // A shop offer sold in USDC opens the checkout dialog over the shop.
  menu_->shopButton->Press();
  for (ShopOfferCard* card : shop->Cards()) {
    const progression::ShopOffer* offer = shop->Catalog()->Find(card->offerId);
    if (offer && offer->Currency() == progression::ShopCurrency::UsdComingSoon) {
      card->button->Press();
      break;
    }
  }
  ASSERT_TRUE(dialog->IsVisible()) << "no offer in USDC opened the checkout";
  ShotOf("checkout-offer");
  Escape();
  ASSERT_TRUE(engine::core::RunUntilComplete([&] { return !dialog->IsVisible(); }, 120));
  EXPECT_TRUE(shop->IsVisible());
  Escape();
  ExpectLobbyBack("shop");

  menu_->settingsButton->Press();
  ShotOf("settings");
  menu_->settings->languageButton->Press();
  ASSERT_TRUE(menu_->settings->languagePopup->IsOpen());
  ShotOf("language-popup");
  Escape();
  Escape();
  ExpectLobbyBack("settings");
}

BW_LOBBY_WINDOW_LANGUAGES(LobbyScreensGL);

}  // namespace
}  // namespace brasswold::lobby

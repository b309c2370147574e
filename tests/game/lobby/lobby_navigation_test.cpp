// Lobby navigation as a player with a cloud account meets it: every screen reached by its button
// and left by its Back button and by Escape; Escape closing the front-most thing, one per frame
// (the checkout dialog, the shop's purchase dialog, the account panel's delete question and the
// panel, the language popup, then the screens in their fixed order); a hidden collection button
// that never shows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/default_controls.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_offer_card.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/language_popup_controller.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/game/cloud/wallet_fixture.h"
#include "tests/game/lobby/lobby_scene.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::input::Key;
using engine::input::ScriptedInput;

class LobbyNavigationTest : public testing::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    engine::core::Runtime::SetHeadless(true);
    ScriptedInput::AddKeyboardAndMouse();
    LogIn();  // an account, so the panel offers its delete question
    menu_ = LoadLobby();
    ASSERT_NE(menu_, nullptr);
    routes_ = menu_->RouteRequested().Subscribe([this](MainMenuRoute r) { routes.push_back(r); });
  }

  void TearDown() override {
    frontend::FrontendSessionState::Clear();
    WalletTest::TearDown();
  }

  static void Escape() {
    ScriptedInput::Tap(Key::Escape);
    FrameDriver::Step();
  }
  bool LobbyShown() const { return menu_->playButton->gameObject()->activeInHierarchy(); }

  // The lobby's screens in the order Escape closes them, front-most first.
  struct Screen {
    const char* name;
    std::function<bool()> visible;
  };
  std::vector<Screen> Screens() const {
    MainMenuController* m = menu_;
    return {{"shop", [m] { return m->shop->IsVisible(); }},
            {"season pass", [m] { return m->seasonPass->IsVisible(); }},
            {"settings", [m] { return m->settings->IsVisible(); }},
            {"collection", [m] { return m->tankCollection->IsVisible(); }},
            {"mode select", [m] { return m->modeSelect->IsVisible(); }}};
  }
  std::vector<std::string> Visible() const {
    std::vector<std::string> shown;
    for (const Screen& s : Screens())
      if (s.visible()) shown.push_back(s.name);
    return shown;
  }

  MainMenuController* menu_ = nullptr;
  std::vector<MainMenuRoute> routes;
  engine::core::Subscription routes_;
};

TEST_F(LobbyNavigationTest, EveryScreenOpensByItsButtonAndLeavesByBackAndByEscape) {
  // A second way into the collection, listed among the lobby's objects: it never shows.
  engine::ui::Button* tanks =
      engine::ui::controls::CreateButton("Button_Tanks", menu_->gameObject(), "");
  menu_->tanksButton = tanks;
  menu_->lobbyScreenObjects.push_back(tanks->gameObject());
  menu_->SetEnabled(false);
  menu_->SetEnabled(true);  // wired like the scene's own buttons

  MainMenuController* m = menu_;
  const struct {
    const char* name;
    engine::ui::Button* open;
    MainMenuRoute route;
    std::function<bool()> visible;
    std::function<engine::ui::Button*()> back;
  } cases[] = {
      {"mode select", m->selectModeButton.get(), MainMenuRoute::ModeSelect,
       [m] { return m->modeSelect->IsVisible(); }, [m] { return m->modeSelect->backButton.get(); }},
      {"collection by Heroes", m->inventoryButton.get(), MainMenuRoute::Inventory,
       [m] { return m->tankCollection->IsVisible(); },
       [m] { return m->tankCollection->backButton.get(); }},
      {"collection by the hero", m->tankPreviewButton.get(), MainMenuRoute::Inventory,
       [m] { return m->tankCollection->IsVisible(); },
       [m] { return m->tankCollection->backButton.get(); }},
      {"settings", m->settingsButton.get(), MainMenuRoute::Settings,
       [m] { return m->settings->IsVisible(); }, [m] { return m->settings->backButton.get(); }},
      {"season pass", m->seasonPassButton.get(), MainMenuRoute::SeasonPass,
       [m] { return m->seasonPass->IsVisible(); }, [m] { return m->seasonPass->backButton.get(); }},
      {"shop", m->shopButton.get(), MainMenuRoute::Shop, [m] { return m->shop->IsVisible(); },
       [m] { return m->shop->backButton.get(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.open, nullptr);
    for (const bool byEscape : {true, false}) {
      routes.clear();
      c.open->Press();
      EXPECT_TRUE(c.visible());
      EXPECT_FALSE(LobbyShown());
      EXPECT_EQ(routes, std::vector<MainMenuRoute>{c.route});
      FrameDriver::Step();
      if (byEscape) {
        Escape();
      } else {
        ASSERT_NE(c.back(), nullptr);
        c.back()->Press();
      }
      EXPECT_FALSE(c.visible()) << (byEscape ? "Escape" : "Back");
      EXPECT_TRUE(LobbyShown());
      EXPECT_TRUE(Visible().empty());
      EXPECT_FALSE(tanks->gameObject()->activeSelf()) << "the tanks button stays hidden";
    }
  }
  tanks->Press();  // not clickable while hidden; the same route when pressed in code
  menu_->tanksButton->gameObject()->SetActive(true);
  tanks->Press();
  EXPECT_TRUE(m->tankCollection->IsVisible());
  Escape();
  EXPECT_FALSE(tanks->gameObject()->activeSelf());
}

TEST_F(LobbyNavigationTest, EscapeClosesTheFrontMostScreenOnePerFrameInTheFixedOrder) {
  // Every screen open at once, the way no route leaves them: Escape still takes them one by one.
  menu_->RequestModeSelect();
  menu_->OpenInventory();
  menu_->RequestSettings();
  menu_->OpenSeasonPass();
  menu_->OpenShop();
  std::vector<std::string> left = {"shop", "season pass", "settings", "collection", "mode select"};
  ASSERT_EQ(Visible(), left);
  while (!left.empty()) {
    left.erase(left.begin());
    Escape();
    EXPECT_EQ(Visible(), left);
  }
  EXPECT_TRUE(LobbyShown());
}

TEST_F(LobbyNavigationTest, InnerDialogsCloseBeforeTheirScreen) {
  // The shop's purchase dialog, then the shop.
  menu_->shopButton->Press();
  ShopController* shop = menu_->shop.get();
  for (ShopOfferCard* card : shop->Cards()) {
    const progression::ShopOffer* offer = shop->Catalog()->Find(card->offerId);
    if (offer && offer->Currency() == progression::ShopCurrency::Gems) {
      card->button->Press();  // the shop's own purchase dialog
      break;
    }
  }
  ASSERT_TRUE(shop->IsDialogOpen()) << "no offer opened the purchase dialog";
  Escape();
  EXPECT_FALSE(shop->IsDialogOpen());
  EXPECT_TRUE(shop->IsVisible());
  Escape();
  EXPECT_FALSE(shop->IsVisible());
  EXPECT_TRUE(LobbyShown());

  // The checkout dialog over the season pass, then the season pass.
  menu_->seasonPassButton->Press();
  menu_->seasonPass->activateButton->Press();
  GoldPassDialog* dialog = menu_->premiumDialog.get();
  ASSERT_TRUE(dialog && dialog->IsVisible());
  Escape();
  ASSERT_TRUE(engine::core::RunUntilComplete([&] { return !dialog->IsVisible(); }, 120));
  EXPECT_TRUE(menu_->seasonPass->IsVisible());
  Escape();
  EXPECT_FALSE(menu_->seasonPass->IsVisible());

  // In the settings: the account panel's delete question, the panel, the language popup, the
  // screen.
  WalletAccountPanel* panel = OpenWalletPanelFromSettings(*menu_);
  ASSERT_NE(panel, nullptr);
  panel->deleteButton->Press();
  ASSERT_TRUE(panel->deleteConfirmation);
  Escape();
  EXPECT_FALSE(panel->deleteConfirmation);
  EXPECT_NE(engine::core::FindFirstObjectByType<WalletAccountPanel>(), nullptr);
  EXPECT_EQ(backend_.deletions, 0);
  Escape();
  EXPECT_EQ(engine::core::FindFirstObjectByType<WalletAccountPanel>(), nullptr);
  EXPECT_TRUE(menu_->settings->IsVisible());

  menu_->settings->languageButton->Press();
  ASSERT_TRUE(menu_->settings->languagePopup->IsOpen());
  Escape();
  EXPECT_FALSE(menu_->settings->languagePopup->IsOpen());
  EXPECT_TRUE(menu_->settings->IsVisible());
  Escape();
  EXPECT_FALSE(menu_->settings->IsVisible());
  EXPECT_TRUE(LobbyShown());
}

TEST_F(LobbyNavigationTest, BackingOutOfAModeNoCardShowsTakesTheFirstCardWithoutStoringIt) {
  auto& modes = menu_->modeSelect->modes;
  std::erase_if(modes, [](const ModeSelectController::ModePresentation& m) {
    return m.definition && m.definition->ModeKind() == common::GameModeKind::BattleRoyale;
  });
  ASSERT_FALSE(modes.empty());
  menu_->selectedMode = common::GameModeKind::BattleRoyale;
  const bool stored = frontend::FrontendSessionState::HasSelection();
  const common::GameModeKind handedOver = frontend::FrontendSessionState::SelectedMode();

  menu_->selectModeButton->Press();
  Escape();
  EXPECT_EQ(menu_->SelectedMode(), modes.front().definition->ModeKind());
  EXPECT_EQ(frontend::FrontendSessionState::HasSelection(), stored);
  EXPECT_EQ(frontend::FrontendSessionState::SelectedMode(), handedOver) << "not handed over";
}

}  // namespace
}  // namespace brasswold::lobby

// The menu scene's settings: the route there and back, Escape closing one thing per press
// (name editor, language popup, the screen), and a language chosen there relabelling the lobby
// at once and staying chosen after a restart; the lobby's widgets that lead to the collection and
// its help popup.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/event_system.h"
#include "game/lobby/lobby_hero_unlocks.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/progression_info_popup.h"
#include "game/lobby/tank_selection_controller.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_player_name.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::core::SceneManager;
using engine::input::Key;
using engine::input::ScriptedInput;
using localization::GameLanguage;
using localization::GameLocalization;

// Loads the menu scene headless for each case, drives it through its own buttons and scripted
// keys, and reads the result back from labels, visibility and published routes. SetUp wipes the
// preferences before the scene loads and TearDown wipes them again, so a language saved by one
// case cannot reach the next. The cases go through menu_, looked up one frame after loading, and
// advance time only by stepping frames themselves, so a check right after a press proves an
// immediate effect.
constexpr double kFrame = 1.0 / 60.0;

class LobbySettingsTest : public ::testing::Test {
 protected:
  // The assertions at the end let the cases use menu_, its settings and its settings button
  // unchecked, because a fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    engine::platform::Preferences::DeleteAll();
    testing::StartFreshGame();
    GameLocalization::UseForThisRun(GameLanguage::English);
    ScriptedInput::AddKeyboardAndMouse();
    ASSERT_TRUE(SceneManager::LoadImmediate(match_ui::MatchLoadingController::kMainMenuScenePath));
    Frames(1);
    menu_ = engine::core::FindFirstObjectByType<MainMenuController>();
    ASSERT_NE(menu_, nullptr);
    ASSERT_NE(menu_->settings.get(), nullptr);
    ASSERT_NE(menu_->settingsButton.get(), nullptr);
  }
  // GoogleTest also calls this after a fatal failure in SetUp, so nothing here may touch menu_.
  void TearDown() override {
    GameLocalization::ForgetLanguage();
    engine::platform::Preferences::DeleteAll();
    engine::core::Runtime::Reset();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(kFrame);
  }
  // Exactly one frame follows the tap, so a case can check what a single press closed before it
  // sends the next.
  static void Escape() {
    ScriptedInput::Tap(Key::Escape);
    Frames(1);
  }
  SettingsController* Settings() const { return menu_->settings.get(); }
  LobbyPlayerProfile* Profile() const { return Settings()->lobbyProfile.get(); }
  bool LobbyShown() const { return menu_->playButton->gameObject()->activeInHierarchy(); }

  MainMenuController* menu_ = nullptr;
};

TEST_F(LobbySettingsTest, EscapeClosesOneThingPerPress) {
  std::vector<MainMenuRoute> routes;
  // Declared after routes and therefore destroyed before it, so the handle goes before the vector
  // its callback writes to.
  auto listening =
      menu_->RouteRequested().Subscribe([&routes](MainMenuRoute r) { routes.push_back(r); });
  menu_->settingsButton->Press();
  EXPECT_EQ(routes, std::vector<MainMenuRoute>{MainMenuRoute::Settings});
  ASSERT_TRUE(Settings()->IsVisible());
  EXPECT_FALSE(LobbyShown());
  EXPECT_EQ(Settings()->ReturnContext(), settings::SettingsReturnContext::Lobby);

  Settings()->playerNameButton->Press();
  ASSERT_TRUE(Profile()->IsEditing());
  Escape();
  EXPECT_FALSE(Profile()->IsEditing());
  EXPECT_TRUE(Settings()->IsVisible()) << "the editor's Escape is its own";

  Settings()->languageButton->Press();
  ASSERT_TRUE(Settings()->languagePopup->IsOpen());
  Escape();
  EXPECT_FALSE(Settings()->languagePopup->IsOpen());
  EXPECT_TRUE(Settings()->IsVisible());

  Escape();
  EXPECT_FALSE(Settings()->IsVisible());
  EXPECT_TRUE(LobbyShown());
  // Focus returns to the button that opened the screen, so a keyboard player continues from where
  // they left.
  EXPECT_EQ(engine::ui::EventSystem::current()->currentSelectedGameObject(),
            menu_->settingsButton->gameObject());
  Escape();
  EXPECT_TRUE(LobbyShown()) << "nothing left to close";
}

TEST_F(LobbySettingsTest, ALanguageChosenThereRelabelsTheLobbyAndPersists) {
  menu_->settingsButton->Press();
  Settings()->languageButton->Press();
  Settings()->languagePopup->portugueseButton->Press();
  // No frame is stepped after the choice, so the labels must change during the press itself.
  EXPECT_EQ(Settings()->languageStatusLabel->text(),
            GameLocalization::T("LANGUAGE") + "  ·  " +
                GameLocalization::NativeName(GameLanguage::Portuguese));
  EXPECT_EQ(menu_->lobbyModeHintLabel->text(), GameLocalization::T("BATTLE ROYALE"));
  Settings()->Back();
  Settings()->Back();
  EXPECT_EQ(menu_->playButton->GetComponentInChildren<engine::ui::Text>()->text(),
            GameLocalization::T("BATTLE"));
  // Guards the check above, which would also pass with an untranslated label if the lookup merely
  // handed back its key.
  EXPECT_NE(GameLocalization::T("BATTLE"), "BATTLE");

  // Both copies in memory have to go: if the preferences stayed loaded, they could answer
  // correctly without the choice ever having reached the file.
  engine::platform::Preferences::Unload();  // a new process reads the file
  GameLocalization::ForgetLanguage();
  EXPECT_EQ(GameLocalization::Current(), GameLanguage::Portuguese);
}

// The name is deliberately a word the interface uses too, so a relabelling pass that matched on
// text would change it.
TEST_F(LobbySettingsTest, APlayerNamedSettingsIsNeverTranslated) {
  LobbyPlayerProfile* badge = Profile();
  ASSERT_TRUE(badge->gameObject()->activeInHierarchy()) << "the lobby's own badge";
  badge->profileButton->Press();
  badge->nameInput->SetText("Settings");
  badge->saveButton->Press();
  EXPECT_EQ(progression::LocalPlayerName::Value(), "Settings");
  GameLocalization::SetLanguage(GameLanguage::French);
  // Twelve frames, 0.2 seconds at this step, give later relabelling a chance to touch the name.
  Frames(12);
  EXPECT_EQ(badge->nameLabel->text(), "Settings") << "a player's name is never translated";
  // With rich text off, markup typed into a name shows as plain characters.
  EXPECT_FALSE(badge->nameLabel->supportRichText());
}

TEST_F(LobbySettingsTest, TheCreditsAndTheUnlockWidgetLeadToTheCollection) {
  auto* unlocks = engine::core::FindFirstObjectByType<LobbyHeroUnlocks>();
  ASSERT_NE(unlocks, nullptr);
  EXPECT_NE(unlocks->balance->text(), "COMING SOON");
  ASSERT_NE(menu_->tankCollection.get(), nullptr);
  std::vector<MainMenuRoute> routes;
  auto listening =
      menu_->RouteRequested().Subscribe([&routes](MainMenuRoute r) { routes.push_back(r); });
  unlocks->button->Press();
  EXPECT_TRUE(menu_->tankCollection->IsVisible());
  EXPECT_FALSE(LobbyShown());
  // The second widget sits in the lobby too, so the lobby must be showing again before it is
  // pressed.
  menu_->tankCollection->Hide();
  menu_->ReturnToLobby();
  ASSERT_TRUE(LobbyShown());
  Profile()->heroCreditsButton->Press();
  EXPECT_TRUE(menu_->tankCollection->IsVisible());
  // Comparing the whole list also catches a press that publishes its route twice.
  EXPECT_EQ(routes,
            (std::vector<MainMenuRoute>{MainMenuRoute::Inventory, MainMenuRoute::Inventory}));
}

TEST_F(LobbySettingsTest, TheHelpOpensOverTheLobbyAndLeavesWithIt) {
  auto* info = engine::core::FindFirstObjectByType<ProgressionInfoPopup>();
  ASSERT_NE(info, nullptr);
  info->openButton->Press();
  ASSERT_TRUE(info->IsOpen());
  // The last sibling is drawn over the others; with five children the panel must be at index 4.
  EXPECT_EQ(info->panel->transform().GetSiblingIndex(),
            info->panel->transform().parent()->childCount() - 1)
      << "above every screen";
  menu_->settingsButton->Press();
  EXPECT_FALSE(info->IsOpen()) << "hidden with the lobby";
}

}  // namespace
}  // namespace brasswold::lobby

// The menu scene as a player meets it: start-up with the last mode and hero, mode select, Play
// through the loading screen into a match and back, and what Play refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/event_system.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/mode_select_controller.h"
#include "game/localization/game_localization.h"
#include "game/match/match_controller.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/pause_menu_controller.h"
#include "game/progression/local_hero_progression.h"
#include "game/scenes/arena_scenes.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using common::GameModeKind;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::SceneManager;
using frontend::FrontendSessionState;
using localization::GameLanguage;
using localization::GameLocalization;
using match_ui::MatchLoadingController;
using progression::LocalHeroProgression;

// Runs the menu scene without a window and follows the chosen mode and hero between the stored
// profile, the session, the lobby and the match. OpenLobby() loads the scene and steps one frame
// for its start-up; what a test has put in the profile or the session before that call decides
// what the lobby opens with. Play then brings up the loading screen, and for Solo FFA a launcher
// scene picks the map. Frames are stepped by hand, so a requested scene change needs Frames() or
// ReachScene() to come through. Pointers into one scene have to be looked up again after the next
// is loaded.
constexpr double kFrame = 1.0 / 60.0;
// Has to equal the prefix under which LocalHeroProgression stores its values, or Unlock() and
// Lock() would write keys it does not read.
constexpr const char* kProfile = "Brasswold.Progression.v1.";

class LobbyFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    engine::core::Runtime::SetDevMode(false);
    engine::platform::Preferences::DeleteAll();
    testing::StartFreshGame();
  }
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    engine::platform::Preferences::DeleteAll();
    FrontendSessionState::Clear();
    engine::core::Runtime::Reset();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(kFrame);
  }
  static std::string ActiveScene() { return SceneManager::activeScene()->name(); }
  // Steps until the scene is active (at most a second of frames).
  static bool ReachScene(const std::string& name) {
    // The name is checked before each step, so a scene that is already active costs no frame. The
    // comparison after the loop also covers the sixtieth step.
    for (int i = 0; i < 60 && ActiveScene() != name; ++i) Frames(1);
    return ActiveScene() == name;
  }
  static void Unlock(const std::string& hero) {
    LocalHeroProgression::EnsureUnlockSchema();
    engine::platform::Preferences::SetInt(std::string(kProfile) + "Hero." + hero + ".Unlocked", 1);
  }
  // Changes only the flag: the hero remains the chosen one in the profile and in a lobby that is
  // already open.
  static void Lock(const std::string& hero) {
    engine::platform::Preferences::SetInt(std::string(kProfile) + "Hero." + hero + ".Unlocked", 0);
  }

  // Opens the menu scene and lets its start-up run.
  static MainMenuController* OpenLobby() {
    EXPECT_TRUE(SceneManager::LoadImmediate(MatchLoadingController::kMainMenuScenePath));
    Frames(1);
    return engine::core::FindFirstObjectByType<MainMenuController>();
  }
  // One hidden object is enough for false, so a false result does not mean that the whole lobby is
  // hidden.
  static bool LobbyShown(const MainMenuController* menu) {
    for (const auto& object : menu->lobbyScreenObjects)
      if (!object->activeSelf()) return false;
    return menu->tankPreviewRoot->activeSelf();
  }
  // Goes by the mode in the definition, not by the place in the list; null when no entry has that
  // mode.
  static ModeCardView* CardOf(const MainMenuController* menu, GameModeKind kind) {
    for (const auto& entry : menu->modeSelect->modes)
      if (entry.definition->ModeKind() == kind) return entry.card.get();
    return nullptr;
  }
};

TEST_F(LobbyFlowTest, TheFirstStartShowsTheProfilesHeroInBattleRoyale) {
  int shown = 0;
  // Subscribed before the scene opens, because the event is raised during start-up and a later
  // subscriber would count 0.
  auto listening = MainMenuController::LobbyShown().Subscribe([&shown] { ++shown; });
  MainMenuController* menu = OpenLobby();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(LobbyShown(menu));
  EXPECT_FALSE(menu->modeSelect->IsVisible());
  EXPECT_FALSE(menu->matchLoading->IsVisible());
  EXPECT_EQ(menu->SelectedMode(), GameModeKind::BattleRoyale);
  EXPECT_EQ(menu->SelectedTankId(), "recruit");
  EXPECT_NE(engine::core::FindObjectByName("Preview_recruit"), nullptr);
  EXPECT_EQ(menu->tankNameLabel->text(), "RECRUIT");
  ASSERT_NE(menu->selectionHintLabel.get(), nullptr) << "found under the name label";
  EXPECT_EQ(menu->selectionHintLabel->text(), "SELECT HERO");
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "BATTLE ROYALE");
  EXPECT_EQ(engine::ui::EventSystem::current()->currentSelectedGameObject(),
            menu->playButton->gameObject());
  EXPECT_FALSE(FrontendSessionState::HasSelection()) << "showing the lobby chooses nothing";
}

TEST_F(LobbyFlowTest, SoloFfaThroughTheLauncherIntoTheMatchAndBackWithTheSelectionKept) {
  Unlock("hoodie");
  LocalHeroProgression::TrySelectHero("hoodie");
  MainMenuController* menu = OpenLobby();
  ASSERT_EQ(menu->SelectedTankId(), "hoodie");

  menu->selectModeButton->Press();
  EXPECT_FALSE(LobbyShown(menu));
  EXPECT_TRUE(menu->modeSelect->IsVisible());
  CardOf(menu, GameModeKind::SoloFFA)->Button()->Press();
  EXPECT_EQ(FrontendSessionState::SelectedMode(), GameModeKind::SoloFFA) << "stored at once";
  menu->modeSelect->continueButton->Press();
  EXPECT_TRUE(LobbyShown(menu));
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "SOLO FFA");

  // Held as a Ref because the loading screen goes away during the scene changes below, and a Ref
  // can be tested for that where a plain pointer cannot.
  engine::core::Ref<MatchLoadingController> loading = menu->matchLoading.get();
  std::vector<MainMenuRoute> routes;
  auto listening =
      menu->RouteRequested().Subscribe([&routes](MainMenuRoute r) { routes.push_back(r); });
  menu->playButton->Press();
  EXPECT_EQ(routes, std::vector<MainMenuRoute>{MainMenuRoute::Loading});
  EXPECT_FALSE(LobbyShown(menu));
  ASSERT_TRUE(loading->IsVisible());
  EXPECT_EQ(loading->modeLabel->text(), "MODE\nSOLO FFA");
  EXPECT_EQ(loading->mapLabel->text(), "MAP\nRANDOM ARENA");
  EXPECT_EQ(loading->tankLabel->text(), "HERO\nGUARD");
  EXPECT_TRUE(FrontendSessionState::HasMatchLaunchRequest());

  std::string title;
  // The arena is random, so either map is right, and the expected title depends on which one came
  // up.
  auto inMap = [] { return ActiveScene() == "BW_Quarry" || ActiveScene() == "BW_Driftwood_Docks"; };
  // The text is read again after each frame while the screen exists, so title ends as the last one
  // shown: "RANDOM ARENA" must have given way to the arena's name.
  for (int i = 0; i < 10 && !inMap(); ++i) {
    Frames(1);
    if (loading) title = loading->mapLabel->text();
  }
  ASSERT_TRUE(inMap()) << ActiveScene();
  EXPECT_EQ(title, ActiveScene() == "BW_Quarry" ? "MAP\nQUARRY" : "MAP\nDRIFTWOOD DOCKS")
      << "the launcher handed its map over";
  Frames(2);
  EXPECT_EQ(engine::core::FindObjectByName(MatchLoadingController::kTransitionName), nullptr);

  // Leaving the match: the lobby comes back with Solo FFA and the hero.
  auto* pause = engine::core::FindFirstObjectByType<match_ui::PauseMenuController>();
  ASSERT_NE(pause, nullptr);
  // Up to 600 frames, ten seconds at 1/60, are allowed before pausing becomes possible; if it is
  // still refused then, the assertion below fails.
  for (int i = 0; i < 600 && !pause->CanOpenPause(); ++i) Frames(1);  // the countdown
  ASSERT_TRUE(pause->OpenPause());
  pause->RequestBackToLobby();
  pause->ConfirmBackToLobby();
  // The request is dropped at the confirmation, before the scene changes, so the returning lobby
  // finds no launch pending.
  EXPECT_FALSE(FrontendSessionState::HasMatchLaunchRequest());
  ASSERT_TRUE(ReachScene("BW_MainMenu"));
  Frames(1);
  menu = engine::core::FindFirstObjectByType<MainMenuController>();
  EXPECT_EQ(menu->SelectedMode(), GameModeKind::SoloFFA);
  EXPECT_EQ(menu->SelectedTankId(), "hoodie");
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "SOLO FFA");
  EXPECT_EQ(menu->tankNameLabel->text(), "GUARD");
}

// The lock comes after the lobby has opened with the hero, so Play has to check again. It puts the
// recruit in the menu, the session and the profile alike, and still launches the match.
TEST_F(LobbyFlowTest, AHeroLockedSinceItWasChosenPlaysAsRecruit) {
  Unlock("hoodie");
  LocalHeroProgression::TrySelectHero("hoodie");
  MainMenuController* menu = OpenLobby();
  ASSERT_EQ(menu->SelectedTankId(), "hoodie");
  Lock("hoodie");
  menu->RequestLoadingFromLobby();
  EXPECT_EQ(menu->SelectedTankId(), "recruit");
  EXPECT_EQ(FrontendSessionState::SelectedTankId(), "recruit");
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "recruit");
  EXPECT_EQ(menu->matchLoading->tankLabel->text(), "HERO\nRECRUIT");
  EXPECT_TRUE(FrontendSessionState::HasMatchLaunchRequest());
}

// Play has to log the error and stop before it hides the lobby, or the player would be left with
// an empty menu. The two frames at the end would let a wrongly requested scene change show itself.
TEST_F(LobbyFlowTest, PlayWithoutALoadingScreenKeepsTheLobby) {
  MainMenuController* menu = OpenLobby();
  menu->matchLoading = nullptr;
  engine::core::LogCapture log;
  menu->RequestLoadingFromLobby();
  EXPECT_TRUE(
      log.Contains(engine::core::LogLevel::Error, MainMenuController::kLoadingNotConfigured));
  EXPECT_TRUE(LobbyShown(menu));
  Frames(2);
  EXPECT_EQ(ActiveScene(), "BW_MainMenu");
}

TEST_F(LobbyFlowTest, APendingSelectionErrorIsShownAndRefusesPlay) {
  FrontendSessionState::SetSelection(GameModeKind::Annihilation, "recruit");
  // The unknown hero makes the whole call fail: its Solo FFA is not taken either, and Annihilation
  // with the recruit stands beside the error.
  FrontendSessionState::SetSelection(GameModeKind::SoloFFA, "nobody");
  ASSERT_TRUE(FrontendSessionState::SelectionError().has_value());
  engine::core::LogCapture log;
  MainMenuController* menu = OpenLobby();
  EXPECT_EQ(menu->SelectedMode(), GameModeKind::Annihilation) << "the last accepted selection";
  // The player meets the message where another hero is picked.
  ASSERT_TRUE(menu->tankCollection->IsVisible());
  EXPECT_FALSE(LobbyShown(menu));
  EXPECT_TRUE(menu->tankCollection->selectedModePanel->activeSelf());
  EXPECT_EQ(menu->tankCollection->selectedModeLabel->text(),
            FrontendSessionState::kUnknownHeroError);
  menu->tankCollection->RequestBack();
  EXPECT_TRUE(LobbyShown(menu));
  // Going back did not clear the error, so Play leads to the collection again instead of the
  // loading screen and makes no launch request.
  menu->playButton->Press();
  EXPECT_FALSE(menu->matchLoading->IsVisible());
  EXPECT_TRUE(menu->tankCollection->IsVisible()) << "Play shows the message again";
  EXPECT_FALSE(FrontendSessionState::HasMatchLaunchRequest());
  // A mode change is not stored while the error stands.
  menu->ConfirmModeSelection(GameModeKind::ReactorRush);
  EXPECT_EQ(FrontendSessionState::SelectedMode(), GameModeKind::Annihilation);
}

TEST_F(LobbyFlowTest, TheModeHintFollowsTheLobbysModeAndTheLanguage) {
  FrontendSessionState::SetSelection(GameModeKind::Annihilation, "recruit");
  MainMenuController* menu = OpenLobby();
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "ANNIHILATION");
  // Mode select's current card is another mode: the lobby's own mode still names the hint.
  menu->modeSelect->Show(GameModeKind::BattleRoyale);
  menu->modeSelect->Hide();
  GameLocalization::UseForThisRun(GameLanguage::French);
  GameLocalization::Changed().Raise();
  // The word is the same in both languages, so this checks the mode; the labels after it show that
  // the language changed.
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "ANNIHILATION");
  EXPECT_EQ(menu->tankNameLabel->text(), "RECRUE");
  EXPECT_EQ(menu->selectionHintLabel->text(), "CHOISIR UN HÉROS");
  EXPECT_EQ(menu->playButton->GetComponentInChildren<engine::ui::Text>()->text(), "JOUER");
  menu->RequestModeSelect();
  CardOf(menu, GameModeKind::SoloFFA)->Button()->Press();
  menu->modeSelect->continueButton->Press();
  EXPECT_EQ(menu->lobbyModeHintLabel->text(), "CHACUN POUR SOI");
}

TEST_F(LobbyFlowTest, EscapeLeavesModeSelectKeepingTheShownCard) {
  engine::input::ScriptedInput::AddKeyboard();
  MainMenuController* menu = OpenLobby();
  menu->RequestModeSelect();
  ASSERT_TRUE(menu->modeSelect->IsVisible());
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  // The key is handled when a frame is stepped, so nothing has closed before this line.
  Frames(1);
  EXPECT_FALSE(menu->modeSelect->IsVisible());
  EXPECT_TRUE(LobbyShown(menu));
  EXPECT_EQ(menu->SelectedMode(), GameModeKind::BattleRoyale);
  EXPECT_FALSE(FrontendSessionState::HasSelection()) << "backing out stores nothing";
}

// Play is what makes the launch request, and here there is none, so each scene has to send the
// player to the menu. That includes the launcher, which must not go on to an arena.
TEST_F(LobbyFlowTest, AGameplaySceneOpenedWithoutPlayBouncesToTheLobby) {
  for (std::string_view scene : {scenes::kFoundryScene, scenes::kReactorScene, scenes::kQuarryScene,
                                 scenes::kSoloFfaLauncherScene}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(SceneManager::LoadImmediate(scene));
    EXPECT_TRUE(ReachScene("BW_MainMenu"));
    // The transition object has to be gone too, and is given three frames for it; one left over
    // would still be there when the next scene is tried.
    Frames(3);
    EXPECT_EQ(engine::core::FindObjectByName(MatchLoadingController::kTransitionName), nullptr);
  }
}

}  // namespace
}  // namespace brasswold::lobby

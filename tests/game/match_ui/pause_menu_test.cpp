// The pause menu over a match: when it may open, what pausing stops and resuming restores,
// Escape closing one thing per press, the settings opened from it, a match that ends while
// paused, and leaving for the lobby.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "game/lobby/settings_controller.h"
#include "game/lobby/settings_screen.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/match_ui/match_result_controller.h"
#include "game/match_ui/pause_menu_view.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match_ui {
namespace {

using common::MatchState;
using engine::core::GameObject;
using engine::core::Time;
using engine::input::Key;
using engine::input::ScriptedInput;
namespace controls = engine::ui::controls;

// Drives the pause menu, the settings screen and the match controller together, through scripted
// Escape taps, button presses and direct calls, and checks what each step leaves behind in the
// time scale, the combatants' weapons, the visible panels and the selected object. The fixture
// builds an arena and the screens, wires them to each other and then selects a mode, which puts
// the match into its countdown. Each test steps frames until the match is playing before it
// pauses. Time scale and preferences are global and outlive a test, so teardown puts them back.
constexpr double kFrame = 1.0 / 60.0;

class PauseMenuTest : public match::testing::MatchTest {
 protected:
  void SetUp() override {
    // The settings screen and the result screen read the game's authored data.
    testing::StartFreshGame();
    MatchTest::SetUp();
    ScriptedInput::AddKeyboardAndMouse();
    match::testing::ArenaOptions options;
    // Two a side make four combatants, so the tests may use indices 0 to 3.
    options.blue = 2;
    options.red = 2;
    // One second of countdown keeps ReachPlaying short, and 120 seconds of play are far more than
    // any test steps through, so a match ends here only when a test calls FinishMatch.
    options.annihilation = match::testing::MakeDefinition(common::GameModeKind::Annihilation,
                                                          /*scoreTarget=*/3, /*countdown=*/1.0f,
                                                          /*duration=*/120.0f);
    arena_ = match::testing::BuildArena(options);
    {
      // The references between the screens are assigned before this scope closes. The mode is
      // selected after it, on a menu that already has its settings and its match controller.
      engine::core::ConstructionScope scope;
      controls::CreateEventSystem();
      GameObject* canvas = controls::CreateCanvas("Match Screens")->gameObject();
      pause_ = BuildPauseMenu(canvas);
      lobby::LobbyPlayerProfile* editor = lobby::BuildProfileBadge(canvas, false);
      settings_ = lobby::BuildSettingsScreen(canvas, editor);
      pause_->settings = settings_;
      pause_->matchController = arena_.controller;
      // The controller sits on the parent and the view is its child, so switching the view off
      // leaves the controller's own object active. The tests toggle the view by hand to play a
      // result being shown.
      GameObject* result = engine::ui::CreateUiObject("Result", canvas);
      fakeResult_ = engine::ui::CreateUiObject("ResultView", result);
      result->AddComponent<MatchResultController>()->resultView = fakeResult_;
      fakeResult_->SetActive(false);
    }
    arena_.controller->SelectMode(common::GameModeKind::Annihilation);
  }
  void TearDown() override {
    // Tests end with the scale at values such as 0.5 or 0.75, which would slow the frames of the
    // next test.
    Time::SetTimeScale(1);
    engine::platform::Preferences::DeleteAll();
    MatchTest::TearDown();
  }
  static void Frames(int n) {
    // Thirty frames are half a second at normal speed.
    for (int i = 0; i < n; ++i) engine::core::FrameDriver::Step(kFrame);
  }
  static void Escape() {
    // The tap needs a frame to be acted on. One tap and one frame per call keep presses apart,
    // which the one-thing-per-press checks depend on.
    ScriptedInput::Tap(Key::Escape);
    Frames(1);
  }
  void ReachPlaying() {
    // At most 240 frames, or 4 seconds, for a countdown of 1 second, so a match that never starts
    // fails the assertion below instead of looping for ever.
    for (int i = 0; i < 240 && arena_.controller->State() != MatchState::Playing; ++i) Frames(1);
    ASSERT_EQ(arena_.controller->State(), MatchState::Playing);
  }
  // The weapon's enabled flag stands for the whole of a combatant's gameplay here.
  bool GameplayOn(size_t i) const { return arena_.combatants[i].weapon->enabled(); }
  bool PauseShown() const { return pause_->PauseView()->activeSelf(); }

  match::testing::Arena arena_;
  PauseMenuController* pause_ = nullptr;
  lobby::SettingsController* settings_ = nullptr;
  GameObject* fakeResult_ = nullptr;
};

TEST_F(PauseMenuTest, OpensOnlyWhileTheMatchIsPlayedWithNothingInFront) {
  ASSERT_EQ(arena_.controller->State(), MatchState::Countdown);
  Escape();
  EXPECT_FALSE(pause_->IsPaused()) << "the countdown";
  ReachPlaying();
  // The match is playing at this point, so the visible result view is the one thing that can make
  // OpenPause refuse.
  fakeResult_->SetActive(true);
  EXPECT_FALSE(pause_->OpenPause()) << "the result view shows (the screen was found)";
  fakeResult_->SetActive(false);
  arena_.controller->FinishMatch(std::nullopt);
  Escape();
  EXPECT_FALSE(pause_->IsPaused()) << "finished";
  EXPECT_FALSE(PauseShown());
}

TEST_F(PauseMenuTest, PausingStopsTimeAndGameplayAndResumingGivesThemBack) {
  ReachPlaying();
  // Half speed rather than 1, so that giving back the old scale can be told from simply setting it
  // to normal.
  Time::SetTimeScale(0.5f);
  Escape();
  ASSERT_TRUE(pause_->IsPaused());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(PauseShown());
  EXPECT_FALSE(GameplayOn(0));
  EXPECT_FALSE(GameplayOn(3));
  EXPECT_EQ(engine::ui::EventSystem::current()->currentSelectedGameObject(),
            pause_->resumeButton->gameObject());
  // Half a second of frames would move the clock at any running speed. The comparison is exact
  // because no match time may pass at all.
  const float remaining = arena_.controller->MatchRemaining();
  Frames(30);
  EXPECT_EQ(arena_.controller->MatchRemaining(), remaining) << "the match clock stands";

  pause_->resumeButton->Press();
  EXPECT_FALSE(pause_->IsPaused());
  EXPECT_FALSE(PauseShown());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_TRUE(GameplayOn(0));

  Time::SetTimeScale(0);  // already stopped by something else
  // The scale found on opening is 0. Handing that back would leave the game frozen after Resume,
  // so 1 is expected instead.
  ASSERT_TRUE(pause_->OpenPause());
  pause_->Resume();
  EXPECT_EQ(Time::timeScale(), 1) << "resuming never brings back a stopped game";
}

TEST_F(PauseMenuTest, WithoutSuspendingTheSimulationOnlyGameplayStops) {
  ReachPlaying();
  pause_->suspendLocalSimulation = false;
  // An unusual scale shows that neither opening nor resuming writes to it in this mode, while the
  // weapons still go off and on.
  Time::SetTimeScale(0.75f);
  ASSERT_TRUE(pause_->OpenPause());
  EXPECT_EQ(Time::timeScale(), 0.75f);
  EXPECT_FALSE(GameplayOn(1));
  pause_->Resume();
  EXPECT_EQ(Time::timeScale(), 0.75f);
  EXPECT_TRUE(GameplayOn(1));
}

TEST_F(PauseMenuTest, EscapeClosesSettingsThenResumesThenPausesAgain) {
  ReachPlaying();
  Escape();
  // Settings replace the pause panel on screen, but the match stays paused beneath them. The
  // return context is what brings the player back to the panel rather than to the lobby.
  pause_->settingsButton->Press();
  ASSERT_TRUE(settings_->IsVisible());
  EXPECT_FALSE(PauseShown());
  EXPECT_EQ(settings_->ReturnContext(), settings::SettingsReturnContext::Pause);
  auto* wallet = settings_->GetComponentInChildren<lobby::WalletSettingsEntry>();
  ASSERT_NE(wallet, nullptr);
  EXPECT_FALSE(wallet->Button()->interactable()) << "no account work under a paused match";

  // Three layers are now open: the name editor, the settings and the pause. Each Escape below must
  // take off just the top one, and closing the settings puts the selection back on the button that
  // opened them.
  settings_->playerNameButton->Press();
  ASSERT_TRUE(settings_->IsEditingName());
  Escape();
  EXPECT_FALSE(settings_->IsEditingName());
  EXPECT_TRUE(settings_->IsVisible()) << "the editor's press is its own";

  Escape();
  EXPECT_FALSE(settings_->IsVisible());
  EXPECT_TRUE(PauseShown());
  EXPECT_EQ(engine::ui::EventSystem::current()->currentSelectedGameObject(),
            pause_->settingsButton->gameObject());
  Escape();
  EXPECT_FALSE(pause_->IsPaused());
  Escape();
  EXPECT_TRUE(pause_->IsPaused());

  // Resume is called straight from the open settings, without going back through the pause panel,
  // so it has to close them itself.
  pause_->settingsButton->Press();
  pause_->Resume();
  EXPECT_FALSE(settings_->IsVisible()) << "resuming puts the settings away";
}

TEST_F(PauseMenuTest, AMatchThatEndsWhilePausedResumesWithTheCombatantsOff) {
  ReachPlaying();
  Time::SetTimeScale(0.8f);
  ASSERT_TRUE(pause_->OpenPause());
  pause_->settingsButton->Press();
  // The end arrives two screens deep. Pause and settings both close and the 0.8 comes back, but
  // the weapons must not: a plain resume would switch them on again in a finished match.
  arena_.controller->FinishMatch(common::TeamId::Blue);
  EXPECT_FALSE(pause_->IsPaused());
  EXPECT_FALSE(PauseShown());
  EXPECT_FALSE(settings_->IsVisible());
  EXPECT_EQ(Time::timeScale(), 0.8f);
  EXPECT_FALSE(GameplayOn(0)) << "the match is over";
}

TEST_F(PauseMenuTest, TheConfirmationLeadsToTheLobbyAtNormalSpeed) {
  ReachPlaying();
  ASSERT_TRUE(pause_->OpenPause());
  pause_->backToLobbyButton->Press();
  EXPECT_TRUE(pause_->IsConfirmationVisible());
  EXPECT_FALSE(PauseShown());
  // Cancel holds the selection, so an immediate confirm press does not leave the match.
  EXPECT_EQ(engine::ui::EventSystem::current()->currentSelectedGameObject(),
            pause_->cancelLeaveButton->gameObject());
  Escape();
  EXPECT_FALSE(pause_->IsConfirmationVisible()) << "Escape is Cancel here";
  EXPECT_TRUE(PauseShown());
  EXPECT_TRUE(pause_->IsPaused());

  // Without a loading screen the menu scene loads directly; an empty one stands in for it.
  if (!engine::core::SceneManager::IsRegistered(PauseMenuController::kMainMenuScenePath))
    engine::core::SceneManager::Register(PauseMenuController::kMainMenuScenePath,
                                         [](engine::core::Scene&) {});
  pause_->backToLobbyButton->Press();
  pause_->confirmLeaveButton->Press();
  // No frame runs between the confirming press and these checks, so the pause must be undone
  // within the press itself and not by the scene change.
  EXPECT_FALSE(pause_->IsPaused());
  EXPECT_EQ(Time::timeScale(), 1) << "before the lobby loads";
  EXPECT_FALSE(GameplayOn(0)) << "the combatants stay off";
  // The scene change may take some frames; ten is the limit before the check below fails.
  for (int i = 0; i < 10 && engine::core::SceneManager::activeScene()->name() != "BW_MainMenu"; ++i)
    Frames(1);
  EXPECT_EQ(engine::core::SceneManager::activeScene()->name(), "BW_MainMenu");
}

}  // namespace
}  // namespace brasswold::match_ui

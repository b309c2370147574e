// The pause menu in a real match scene: the touch controls' pause button opens it (and, hidden
// with the controls while paused, cannot close it again), and the match's screens keep
// following the language while the game stands still.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/pause_menu_controller.h"
#include "tests/game/match_ui/touch_play_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

using localization::GameLanguage;
using localization::GameLocalization;

class MatchPauseTest : public TouchPlayTest {
 protected:
  void TearDown() override {
    engine::core::Time::SetTimeScale(1);
    GameLocalization::UseForThisRun(GameLanguage::English);
    TouchPlayTest::TearDown();
  }
  static engine::ui::Text* LabelOf(engine::ui::Button* button) {
    return button->GetComponentInChildren<engine::ui::Text>();
  }
};

TEST_F(MatchPauseTest, TheTouchPauseButtonOpensThePauseMenu) {
  StartMatch("recruit");
  auto* pause = engine::core::FindFirstObjectByType<PauseMenuController>();
  ASSERT_NE(pause, nullptr);
  controls->Trigger(MobileActionKind::Pause);
  ASSERT_TRUE(pause->IsPaused());
  EXPECT_EQ(engine::core::Time::timeScale(), 0);
  Frame();
  EXPECT_FALSE(controls->IsMobileActive()) << "gameplay is off";
  controls->Trigger(MobileActionKind::Pause);
  EXPECT_TRUE(pause->IsPaused()) << "hidden controls do nothing";
  pause->resumeButton->Press();
  EXPECT_FALSE(pause->IsPaused());
  Frame(2);
  EXPECT_TRUE(controls->IsMobileActive());
}

TEST_F(MatchPauseTest, WhilePausedTheScreensFollowTheLanguageAndTranslateWhatCodeWrites) {
  GameLocalization::UseForThisRun(GameLanguage::English);
  StartMatch("recruit");
  auto* pause = engine::core::FindFirstObjectByType<PauseMenuController>();
  ASSERT_TRUE(pause->OpenPause());
  GameLocalization::SetLanguage(GameLanguage::French);
  EXPECT_EQ(LabelOf(pause->resumeButton.get())->text(), GameLocalization::T("RESUME"))
      << "at once, on the change";
  EXPECT_NE(GameLocalization::T("RESUME"), "RESUME");

  engine::ui::Text* label = LabelOf(pause->settingsButton.get());
  label->SetText("PLAY AGAIN");  // English written by code
  Frame(10);                     // 0.17 s of unscaled time, none of game time
  EXPECT_EQ(label->text(), GameLocalization::T("PLAY AGAIN"));
  EXPECT_EQ(engine::core::Time::timeScale(), 0);
}

}  // namespace
}  // namespace brasswold::match_ui::testing

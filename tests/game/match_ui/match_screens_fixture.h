#pragma once
// A gameplay scene with its match screens, as the window build plays it: the arena built from
// its scene route with a bots-only roster, dev mode admitting the entry, English unless a case
// changes it, and a profile of its own.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/frontend/frontend_session_state.h"
#include "game/localization/game_localization.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match_ui/match_hud_controller.h"
#include "game/match_ui/match_result_controller.h"
#include "game/scenes/arena_scenes.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::match_ui::testing {

using common::GameModeKind;
using engine::core::FrameDriver;
using engine::core::Runtime;

class MatchScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brasswold::testing::StartFreshGame();
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
    engine::platform::Preferences::DeleteAll();
    Runtime::SetHeadless(false);
    Runtime::SetDevMode(true);
    scenes::SetBotsOnly(true);
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
  }
  void TearDown() override {
    Runtime::Reset();
    Runtime::SetDevMode(false);
    scenes::SetBotsOnly(false);
    frontend::FrontendSessionState::Clear();
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
  }

  // Enters the mode's scene the way the lobby's Play does and runs its first frame.
  void Enter(GameModeKind mode) {
    frontend::FrontendSessionState::BeginMatch(mode, "recruit");
    const std::string_view scene = mode == GameModeKind::Annihilation  ? scenes::kFoundryScene
                                   : mode == GameModeKind::ReactorRush ? scenes::kReactorScene
                                                                       : scenes::kQuarryScene;
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scene));
    FrameDriver::Step();
    match = engine::core::FindFirstObjectByType<match::MatchController>();
    hud = engine::core::FindFirstObjectByType<MatchHudController>();
    result = engine::core::FindFirstObjectByType<MatchResultController>();
    ASSERT_TRUE(match && hud && result);
    ASSERT_EQ(match->ActiveModeKind(), mode);
  }
  // Runs frames until the countdown is over.
  void Play() {
    for (int i = 0; i < 600 && match->State() != common::MatchState::Playing; ++i)
      FrameDriver::Step();
    ASSERT_EQ(match->State(), common::MatchState::Playing);
    FrameDriver::Step();
  }
  match::MatchCombatant* Player() const { return match->PlayerCombatant(); }

  match::MatchController* match = nullptr;
  MatchHudController* hud = nullptr;
  MatchResultController* result = nullptr;
};

inline std::string TextOf(const engine::ui::Text* label) {
  return label ? label->text() : "<none>";
}

}  // namespace brasswold::match_ui::testing

// With an account in use, Play registers the match with the backend without holding up the
// load.

#include <gtest/gtest.h>

#include "engine/ui/default_controls.h"
#include "game/frontend/frontend_session_state.h"
#include "game/match_ui/match_loading_screen.h"
#include "tests/game/cloud/backend_fixture.h"

namespace brasswold::match_ui {
namespace {

class LoadingWithAccount : public testing::BackendTest {};

TEST_F(LoadingWithAccount, ShowRegistersTheMatchAndLoadsWithoutWaiting) {
  auto* canvas = engine::ui::controls::CreateCanvas("Canvas");
  MatchLoadingController* screen = BuildMatchLoadingScreen(canvas->gameObject());
  screen->Show(common::GameModeKind::Annihilation, "recruit");
  ASSERT_TRUE(screen->IsLoading());
  EXPECT_TRUE(frontend::FrontendSessionState::HasMatchLaunchRequest());

  // The load moves on while the registration is still unanswered.
  engine::core::FrameDriver::Step(1.0 / 60.0);
  EXPECT_EQ(Received("matches/start").size(), 0u);
  EXPECT_NE(engine::core::FindObjectByName(MatchLoadingController::kTransitionName), nullptr);
  engine::core::RunUntilComplete([this] { return !Received("matches/start").empty(); }, 20);
  const auto starts = Received("matches/start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Json().value("mode", ""), "Annihilation");
  EXPECT_EQ(starts[0].Json().value("heroId", ""), "recruit");
}

}  // namespace
}  // namespace brasswold::match_ui

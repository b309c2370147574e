#pragma once
// The result screen's view: a dimmed backdrop over the match and one card with the outcome
// banner, the match line, the statistics, the reward cards, the account's progress and the two
// ways on (Back to lobby, Play Again).

#include "engine/core/game_object.h"
#include "game/match_ui/match_result_controller.h"

namespace brasswold::match_ui {

// Builds the screen under `canvas` (hidden until a result shows) with the scene's loading
// screen, which may be none.
MatchResultController* BuildMatchResult(engine::core::GameObject* canvas,
                                        MatchLoadingController* loading);

}  // namespace brasswold::match_ui

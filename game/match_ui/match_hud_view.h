#pragma once
// The HUD's view: the clock and the mode panels across the top, the Solo FFA leaderboard at
// the top right, the player's vitals at the bottom left, the two ability blocks at the bottom
// right, the kill pop in the middle and the overhead plates under it all, inside a "Safe Area"
// rectangle that the result screen hides.

#include "engine/core/game_object.h"
#include "game/match_ui/match_hud_controller.h"

namespace brasswold::match_ui {

// Builds the view under `canvas` and returns its controller (on the "Safe Area" object's
// parent, the canvas). Leaderboard rows: five.
MatchHudController* BuildMatchHud(engine::core::GameObject* canvas);

}  // namespace brasswold::match_ui

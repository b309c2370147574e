#pragma once
// The loading screen's view, built under a canvas: the backdrop, the mode, map and hero titles
// and the progress line. Every scene that leaves for another holds one, hidden until shown.

#include "engine/core/game_object.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::match_ui {

// Builds the view stretched over `canvas` (hidden), with the scene routes of the resources.
MatchLoadingController* BuildMatchLoadingScreen(engine::core::GameObject* canvas);

}  // namespace brasswold::match_ui

#pragma once
// The pause menu's view, built under a match scene's canvas: the pause panel (Resume, Settings,
// Back to lobby) and the leave confirmation, both hidden, each over a shade that dims the match
// and takes its clicks. The scene hands the controller its settings screen and loading screen.

#include "engine/core/game_object.h"
#include "game/match_ui/pause_menu_controller.h"

namespace brasswold::match_ui {

PauseMenuController* BuildPauseMenu(engine::core::GameObject* canvas);

}  // namespace brasswold::match_ui

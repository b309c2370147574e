#pragma once
// The screens every gameplay scene holds over its match, on one overlay canvas: the HUD with
// its overhead plates and kill pop, the touch controls, the intro of the countdown, the result
// screen, the pause menu that Escape opens, the hidden loading screen they leave through and, in
// development runs, the debug combat overlay.

#include "engine/core/game_object.h"
#include "game/match_ui/touch_controls_view.h"

namespace brasswold::match_ui {

class MatchHudController;
class MatchIntroController;
class MatchLoadingController;
class MatchResultController;
class PauseMenuController;
class PrototypeCombatHud;

struct MatchScreens {
  engine::core::GameObject* canvas = nullptr;
  MatchHudController* hud = nullptr;
  MatchResultController* result = nullptr;
  MatchIntroController* intro = nullptr;
  MatchLoadingController* loading = nullptr;
  // Its settings screen is a lobby screen, which the scene builder adds.
  PauseMenuController* pause = nullptr;
  TouchControls touch;
  // Development runs only.
  PrototypeCombatHud* debugOverlay = nullptr;
};

// Builds them as scene roots; each finds the scene's match by itself. Without `matchViews` only
// the touch controls, the pause menu and the loading screen.
MatchScreens BuildMatchScreens(bool matchViews = true);

}  // namespace brasswold::match_ui

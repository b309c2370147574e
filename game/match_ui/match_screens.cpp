#include "game/match_ui/match_screens.h"

#include "engine/core/runtime.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "game/match_ui/match_hud_view.h"
#include "game/match_ui/match_intro_view.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_loading_screen.h"
#include "game/match_ui/match_result_view.h"
#include "game/match_ui/pause_menu_view.h"
#include "game/match_ui/prototype_combat_hud.h"
#include "game/match_ui/touch_controls_view.h"

namespace brasswold::match_ui {

MatchScreens BuildMatchScreens(bool matchViews) {
  MatchScreens screens;
  engine::ui::Canvas* canvas = engine::ui::controls::CreateCanvas("Match Screens", {1280, 720});
  screens.canvas = canvas->gameObject();
  if (matchViews) {
    if (!engine::ui::EventSystem::current()) engine::ui::controls::CreateEventSystem();
    screens.hud = BuildMatchHud(screens.canvas);
  }
  // Over the HUD, under the screens that cover the match.
  screens.touch = BuildTouchControls(screens.canvas);
  screens.pause = BuildPauseMenu(screens.canvas);
  // Built after the views, so that it draws over them.
  screens.loading = BuildMatchLoadingScreen(screens.canvas);
  if (matchViews) {
    screens.intro = BuildMatchIntro(screens.canvas);
    screens.result = BuildMatchResult(screens.canvas, screens.loading);
    // The result sits under the loading screen, which must cover it on the way out.
    screens.loading->gameObject()->transform().SetAsLastSibling();
  }
  screens.pause->loading = screens.loading;
  screens.pause->matchResult = screens.result;
  // The developer's combat numbers, in development runs only.
  if (matchViews && engine::core::Runtime::devMode()) {
    screens.debugOverlay = screens.canvas->AddComponent<PrototypeCombatHud>();
    screens.debugOverlay->findSceneMatch = true;
  }
  return screens;
}

}  // namespace brasswold::match_ui

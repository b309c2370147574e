#pragma once
// Escape leaves the match for the lobby through the scene's loading screen. It stands in for
// the pause menu's way out, which takes Escape over when it comes.

#include "engine/core/component.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::match_ui {

class LeaveMatchShortcut : public engine::core::Component {
 public:
  // The scene's own loading screen; without one the menu scene loads directly.
  engine::core::Ref<MatchLoadingController> loading;

  // The way back: the lobby through the loading screen.
  void Leave();

 protected:
  void Update() override;
};

}  // namespace brasswold::match_ui

#pragma once
// The loading screen that carries the player between the lobby and the gameplay scenes. For
// now only the way back for a scene the lobby did not request; the screen itself comes with
// the loading-screen work.

#include "engine/core/component.h"

namespace brasswold::match_ui {

class MatchLoadingController : public engine::core::Component {
 public:
  // The lobby scene every way out of a match returns to.
  static constexpr const char* kMainMenuScenePath = "Assets/_Project/Scenes/BW_MainMenu";

  // Called by a gameplay scene that the hand-off refuses: clears the launch request and loads
  // the main menu scene.
  static void RejectUnrequestedMatchEntry();
};

}  // namespace brasswold::match_ui

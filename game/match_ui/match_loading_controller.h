#pragma once
// The loading screen that carries the player between the lobby and the gameplay scenes. For
// now the way back for a scene the lobby did not request, and the hand-over a launcher scene
// makes to a running transition; the screen itself (its view, Show and the load routine) comes
// with the loading-screen work.

#include <string>

#include "engine/core/component.h"

namespace brasswold::match_ui {

class MatchLoadingController : public engine::core::Component {
 public:
  // The lobby scene every way out of a match returns to.
  static constexpr const char* kMainMenuScenePath = "Assets/_Project/Scenes/BW_MainMenu";

  // Called by a gameplay scene that the hand-off refuses: clears the launch request and loads
  // the main menu scene.
  static void RejectUnrequestedMatchEntry();

  // The Solo FFA map launcher's hand-over: the first active controller whose load runs takes
  // the scene as the one it loads next and titles its map block after it. False when no load
  // runs: the caller loads the scene itself.
  static bool ContinueActiveTransition(const std::string& scenePath);

  // Whether the load routine runs.
  bool IsLoading() const { return loading_; }
  // The scene to load once the current one is in; empty when none was handed over.
  const std::string& ContinuationScene() const { return continuationScene_; }
  // What the map block shows ("MAP" and the map title on a second line).
  const std::string& MapLabelText() const { return mapLabelText_; }

  // Until the load routine exists, tests stand a controller in the middle of a load.
  void SetLoadingForTests(bool loading) { loading_ = loading; }

 private:
  bool loading_ = false;
  std::string continuationScene_;
  std::string mapLabelText_;
};

}  // namespace brasswold::match_ui

#pragma once
// The loading screen that carries the player from the lobby into a gameplay scene, from one
// gameplay scene into another (a launcher handing over the map it picked) and from a match back
// to the lobby. A load is one asynchronous single-scene load whose activation is held until the
// scene is ready; so that the screen outlives the scene it was shown in, it moves at the first
// step into an overlay canvas of its own ("Match transition") that survives scene loads and is
// destroyed when the transition ends.
//
// A load that cannot run (no route for the mode, a scene that does not start) never leaves the
// player under the screen: the failure is logged and shown briefly, then the screen goes and
// the lobby comes back.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"
#include "game/frontend/match_scene_routing.h"

namespace brasswold::match_ui {

class MatchLoadingController : public engine::core::Component {
 public:
  // The lobby scene every way out of a match returns to.
  static constexpr const char* kMainMenuScenePath = "Assets/_Project/Scenes/BW_MainMenu";
  static constexpr const char* kTransitionName = "Match transition";
  // The child whose image the overlay stretches over the whole screen.
  static constexpr const char* kBackgroundPath = "GUIPro_Loading/Background";
  // A failed load stays readable this long (real time) before the lobby comes back.
  static constexpr double kFailureDisplaySeconds = 1.5;

  // Authored.
  std::shared_ptr<frontend::MatchSceneRouting> routing;
  engine::core::Ref<engine::ui::Text> modeLabel;
  engine::core::Ref<engine::ui::Text> mapLabel;
  engine::core::Ref<engine::ui::Text> tankLabel;
  engine::core::Ref<engine::ui::Text> progressLabel;
  engine::core::Ref<engine::ui::Slider> progressBar;
  // Made non-interactive and ray-blocking while the screen shows.
  engine::core::Ref<engine::ui::CanvasGroup> interactionBlocker;

  const std::shared_ptr<frontend::MatchSceneRouting>& Routing() const { return routing; }
  bool IsVisible() const { return gameObject()->activeSelf(); }
  bool IsLoading() const { return static_cast<bool>(loadingRoutine_); }
  // No minimum display time is imposed.
  static constexpr float MinimumDisplaySeconds() { return 0; }
  // The overlay of the running transition, or none.
  engine::core::GameObject* TransitionCanvas() const { return transitionCanvas_.get(); }
  // The current (or last) load of this screen.
  const std::shared_ptr<engine::core::AsyncOperation>& SceneOperation() const {
    return sceneOperation_;
  }

  // The lobby's Play and the result screen's Play Again. Ignored while a load runs.
  void Show(common::GameModeKind mode, const std::string& tankId);
  // The way back from a match. Ignored while a load runs.
  void ShowLobby();
  // Stops a running load (a held activation goes ahead), hides the screen and destroys the
  // overlay, with the screen inside it once it moved there.
  void Hide();

  // For a gameplay scene that the hand-off refuses: back to the lobby through a loading screen
  // of the loaded scenes, or straight to the main menu scene.
  static void RejectUnrequestedMatchEntry();
  // A launcher's hand-over: the first running load takes the scene as the next one to load and
  // shows its map title. False when no load runs (the caller loads the scene itself).
  static bool ContinueActiveTransition(const std::string& scenePath);

  // Raised by Show with the translated message when the hand-off refuses the hero.
  engine::core::Event<const std::string&>& SelectionRejected() { return selectionRejected_; }

  // "LOADING...45%": the translated text and the rounded percentage, halves to even.
  static std::string ProgressText(float progress);

 protected:
  void OnDestroy() override;

 private:
  void Raise();
  void SetProgress(float progress);
  void SetProgressText(const std::string& text);
  void SetTitles(const std::string& mode, const std::string& map, const std::string& heroId);
  void StartLoading(std::string scenePath);
  void PreserveTransitionCanvas();
  engine::core::Routine LoadScene(std::string scenePath);
  // Shows the failure for a moment, then brings the lobby back (unless the lobby itself was
  // what failed to load).
  engine::core::Routine FailAndReturn(std::string failedScene);
  bool InsideOwnTransition() const;

  engine::core::RoutineHandle loadingRoutine_;
  engine::core::Ref<engine::core::GameObject> transitionCanvas_;
  std::optional<std::string> continuationScene_;
  std::shared_ptr<engine::core::AsyncOperation> sceneOperation_;
  engine::core::Event<const std::string&> selectionRejected_;
};

}  // namespace brasswold::match_ui

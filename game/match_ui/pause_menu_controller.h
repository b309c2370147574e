#pragma once
// Pauses a running match: game time stands still (time scale 0), every combatant's gameplay is
// switched off, and the pause panel offers Resume, Settings and Back to lobby (behind a
// confirmation). It opens only while the match is being played and neither the result screen
// nor a loading screen shows. Escape closes the innermost thing (the settings screen, then the
// confirmation) and otherwise toggles the pause; a match that finishes while paused resumes at
// once, so its result screen takes over.
//
// Interface animation on unscaled time (HUD, relabelling) keeps running while paused.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/match/match_controller.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_result_controller.h"
#include "game/match_ui/settings_popup.h"

namespace brasswold::match_ui {

class PauseMenuController : public engine::core::Component {
 public:
  static constexpr const char* kMainMenuScenePath = MatchLoadingController::kMainMenuScenePath;

  template <class T>
  using Ref = engine::core::Ref<T>;

  // Found in the scene when not set.
  Ref<match::MatchController> matchController;
  // Found in the scene when not set: pausing waits while its result view or its loading screen
  // shows, and the way out goes through that loading screen.
  Ref<MatchResultController> matchResult;
  // The scene's loading screen, for a scene without a result screen (headless).
  Ref<MatchLoadingController> loading;
  // Authored; each may be missing.
  Ref<engine::core::GameObject> pauseView;
  Ref<engine::ui::Button> resumeButton;
  Ref<engine::ui::Button> settingsButton;
  Ref<engine::ui::Button> backToLobbyButton;
  Ref<ISettingsPopup> settings;
  Ref<engine::core::GameObject> leaveConfirmation;
  Ref<engine::ui::Button> confirmLeaveButton;
  Ref<engine::ui::Button> cancelLeaveButton;
  // Pausing stops game time; off, only the combatants' gameplay is switched off.
  bool suspendLocalSimulation = true;

  void TogglePause();
  // False when pausing is not allowed now.
  bool OpenPause();
  bool CanOpenPause();
  void Resume();
  void OpenSettings();
  void RequestBackToLobby();
  void CancelBackToLobby();
  void ConfirmBackToLobby();

  bool IsPaused() const { return paused_; }
  bool IsConfirmationVisible() const;
  match::MatchController* MatchController() const { return matchController.get(); }
  ISettingsPopup* Settings() const { return settings.get(); }
  engine::core::GameObject* PauseView() const { return pauseView.get(); }
  engine::core::GameObject* LeaveConfirmation() const { return leaveConfirmation.get(); }
  void Configure(engine::core::GameObject* view, engine::ui::Button* resume,
                 engine::ui::Button* settingsEntry, engine::ui::Button* backToLobby,
                 ISettingsPopup* settingsPopup, engine::core::GameObject* confirmation,
                 engine::ui::Button* confirmLeave, engine::ui::Button* cancelLeave,
                 MatchResultController* result);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void FindSources();
  // The loading screen that leads out: the result screen's, else the scene's own.
  MatchLoadingController* ExitScreen() const;
  void HandleEscape();
  void RestoreMatch();
  void SetCombatantsGameplay(bool enabled);
  void OnStateChanged(common::MatchState state);
  static void Select(engine::ui::Selectable* target);

  bool leavingScene_ = false;
  bool paused_ = false;
  float previousTimeScale_ = 1;
  engine::core::Subscriptions wiring_;
  engine::core::Subscription stateChanged_;
};

}  // namespace brasswold::match_ui

/*
 * Runs the pause around the flag paused_, driven by button clicks, the Escape press polled in
 * Update and the match's StateChanged event. OpenPause saves the time scale, switches the
 * combatants off and shows the panel; RestoreMatch undoes the first two and serves both Resume and
 * OnDisable. While paused, the pause panel, the settings popup and the leave confirmation take
 * turns on screen. Leaving for the lobby goes its own way: it brings the time scale back but not
 * the combatants.
 */
#include "game/match_ui/pause_menu_controller.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "game/frontend/frontend_session_state.h"
#include "game/input/escape_press.h"
#include "game/match/match_combatant.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using common::MatchState;
using engine::core::GameObject;
using widgets::SetShown;

// A time scale this close to 0 is a stopped game; resuming must not bring that back.
constexpr float kStoppedTimeScale = 1e-5f;

}  // namespace

void PauseMenuController::Awake() {
  SetShown(pauseView.get(), false);
  if (ISettingsPopup* popup = settings.get()) popup->Hide();
  SetShown(leaveConfirmation.get(), false);
  FindSources();
}

void PauseMenuController::OnEnable() {
  // Wires a button if it exists and keeps the subscription in wiring_. OnDisable clears that list,
  // so disabling and enabling again does not leave two subscriptions that run a handler twice per
  // click.
  auto click = [this](const Ref<engine::ui::Button>& ref, void (PauseMenuController::*handler)()) {
    if (engine::ui::Button* button = ref.get())
      wiring_ += button->onClick().Subscribe([this, handler] { (this->*handler)(); });
  };
  click(resumeButton, &PauseMenuController::Resume);
  click(settingsButton, &PauseMenuController::OpenSettings);
  click(backToLobbyButton, &PauseMenuController::RequestBackToLobby);
  click(confirmLeaveButton, &PauseMenuController::ConfirmBackToLobby);
  click(cancelLeaveButton, &PauseMenuController::CancelBackToLobby);
  FindSources();
  if (match::MatchController* match = matchController.get())
    stateChanged_ = match->StateChanged.Subscribe([this](MatchState s) { OnStateChanged(s); });
}

void PauseMenuController::OnDisable() {
  wiring_.Clear();
  stateChanged_.Reset();
  // Disabled in the middle of a pause, the component could no longer resume, and time would stay
  // stopped with the combatants switched off.
  if (paused_ && !leavingScene_) RestoreMatch();
}

void PauseMenuController::Update() {
  HandleEscape();
}

void PauseMenuController::FindSources() {
  if (!matchController)
    matchController = engine::core::FindFirstObjectByType<match::MatchController>();
  if (!matchResult) matchResult = engine::core::FindFirstObjectByType<MatchResultController>(true);
}

MatchLoadingController* PauseMenuController::ExitScreen() const {
  if (const MatchResultController* result = matchResult.get())
    if (MatchLoadingController* screen = result->MatchLoading()) return screen;
  return loading.get();
}

// A press is consumed only in the branches that act on it, so one this menu has no use for stays
// available to other readers.
void PauseMenuController::HandleEscape() {
  if (!input::EscapePress::Pressed()) return;
  if (ISettingsPopup* popup = settings.get(); popup && popup->IsVisible()) {
    // The name editor over the settings takes this press itself.
    if (popup->IsEditingName()) return;
    input::EscapePress::Consume();
    popup->Back();
    return;
  }
  if (IsConfirmationVisible()) {
    input::EscapePress::Consume();
    CancelBackToLobby();
    return;
  }
  // paused_ is tested first so that an open pause can still be closed when the conditions for
  // opening one no longer hold.
  if (paused_ || CanOpenPause()) {
    input::EscapePress::Consume();
    TogglePause();
  }
}

void PauseMenuController::TogglePause() {
  if (paused_)
    Resume();
  else
    OpenPause();
}

// Without a match the answer is no, whereas a missing result or loading screen simply counts as
// not showing.
bool PauseMenuController::CanOpenPause() {
  const match::MatchController* match = matchController.get();
  if (!match || match->State() != MatchState::Playing) return false;
  if (const MatchResultController* result = matchResult.get(); result && result->IsShown())
    return false;
  const MatchLoadingController* screen = ExitScreen();
  return !screen || !screen->IsVisible();
}

bool PauseMenuController::OpenPause() {
  FindSources();
  if (!CanOpenPause()) return false;
  const float scale = engine::core::Time::timeScale();
  // Has to be read before the scale is set to 0 below. A game running at 0.5 resumes at 0.5; one
  // already at 0 is saved as 1, so that resuming sets it moving.
  previousTimeScale_ = std::abs(scale) < kStoppedTimeScale ? 1.0f : scale;
  SetCombatantsGameplay(false);
  if (suspendLocalSimulation) engine::core::Time::SetTimeScale(0);
  paused_ = true;
  SetShown(pauseView.get(), true);
  if (ISettingsPopup* popup = settings.get()) popup->Hide();
  SetShown(leaveConfirmation.get(), false);
  Select(resumeButton.get());
  return true;
}

void PauseMenuController::Resume() {
  if (!paused_) return;
  // The popup is hidden before the pause view. Should hiding it run the callback given in
  // OpenSettings, paused_ is still true and the view would come back, and the later SetShown hides
  // it again.
  if (ISettingsPopup* popup = settings.get(); popup && popup->IsVisible()) popup->Hide();
  SetShown(leaveConfirmation.get(), false);
  SetShown(pauseView.get(), false);
  RestoreMatch();
}

void PauseMenuController::RestoreMatch() {
  if (suspendLocalSimulation) engine::core::Time::SetTimeScale(previousTimeScale_);
  const match::MatchController* match = matchController.get();
  // Gameplay returns only to a match that is still being played. When Resume is called because the
  // match finished, this passes false and the combatants stay off.
  SetCombatantsGameplay(match && match->State() == MatchState::Playing);
  paused_ = false;
}

void PauseMenuController::SetCombatantsGameplay(bool enabled) {
  const match::MatchController* match = matchController.get();
  if (!match) return;
  for (const Ref<match::MatchCombatant>& ref : match->Combatants())
    if (match::MatchCombatant* combatant = ref.get()) combatant->SetGameplayEnabled(enabled);
}

void PauseMenuController::OpenSettings() {
  ISettingsPopup* popup = settings.get();
  if (!paused_ || !popup) return;
  SetShown(pauseView.get(), false);
  popup->Show(settings::SettingsReturnContext::Pause, [this] {
    // The popup may close after the pause has ended, and the pause view must not reappear over a
    // running match.
    if (!paused_) return;
    SetShown(pauseView.get(), true);
    Select(settingsButton.get());
  });
}

void PauseMenuController::RequestBackToLobby() {
  if (!paused_ || !leaveConfirmation) return;
  SetShown(pauseView.get(), false);
  SetShown(leaveConfirmation.get(), true);
  // Cancel gets the selection, so a hasty confirm press keeps the player in the match.
  Select(cancelLeaveButton.get());
}

void PauseMenuController::CancelBackToLobby() {
  SetShown(leaveConfirmation.get(), false);
  SetShown(pauseView.get(), true);
  Select(resumeButton.get());
}

void PauseMenuController::ConfirmBackToLobby() {
  if (!paused_) return;
  // Nothing clears this flag again: from here on OnDisable leaves the match as it is while the
  // scene goes away.
  leavingScene_ = true;
  // The loading routine and the lobby run at normal speed; the combatants stay off.
  if (suspendLocalSimulation) engine::core::Time::SetTimeScale(previousTimeScale_);
  paused_ = false;
  if (MatchLoadingController* screen = ExitScreen()) {
    // A loading screen that is already busy is left to finish, so a second request does not start
    // the way out again.
    if (!screen->IsLoading()) screen->ShowLobby();
    return;
  }
  // The session state is set before the load is requested, so it is in place by the time the menu
  // scene starts.
  frontend::FrontendSessionState::EnterLobby();
  engine::core::SceneManager::LoadAsync(kMainMenuScenePath);
}

void PauseMenuController::OnStateChanged(MatchState state) {
  if (state == MatchState::Finished && paused_) Resume();
}

bool PauseMenuController::IsConfirmationVisible() const {
  const GameObject* confirmation = leaveConfirmation.get();
  return confirmation && confirmation->activeSelf();
}

void PauseMenuController::Configure(GameObject* view, engine::ui::Button* resume,
                                    engine::ui::Button* settingsEntry,
                                    engine::ui::Button* backToLobby, ISettingsPopup* settingsPopup,
                                    GameObject* confirmation, engine::ui::Button* confirmLeave,
                                    engine::ui::Button* cancelLeave,
                                    MatchResultController* result) {
  pauseView = view;
  resumeButton = resume;
  settingsButton = settingsEntry;
  backToLobbyButton = backToLobby;
  settings = settingsPopup;
  leaveConfirmation = confirmation;
  confirmLeaveButton = confirmLeave;
  cancelLeaveButton = cancelLeave;
  matchResult = result;
}

// Moves the selection to a button in the view just shown; otherwise keyboard or gamepad navigation
// would still start from one that is now hidden.
void PauseMenuController::Select(engine::ui::Selectable* target) {
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events && target) events->SetSelectedGameObject(target->gameObject());
}

}  // namespace brasswold::match_ui

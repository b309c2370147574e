/*
 * Steers the menu scene between the lobby, its screens and the loading screen. Buttons and screen
 * events wired in OnEnable lead to route methods that hide the lobby, show a screen and raise a
 * route event; the ways back show the lobby again. selectedMode and selectedTankId are the shared
 * state: the Store methods update them and pass them to the session state, and the lobby's labels
 * are drawn from them. StartUp restores both before it draws, and a rejected selection takes the
 * same path from start-up, Play and the loading screen.
 */
#include "game/lobby/main_menu_controller.h"

#include "engine/core/core.h"
#include "engine/text/case_mapping.h"
#include "engine/ui/event_system.h"
#include "game/frontend/frontend_session_state.h"
#include "game/input/escape_press.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/localization/game_localization.h"
#include "game/localization/hero_name.h"
#include "game/progression/local_hero_progression.h"
#include "game/updates/update_bootstrap.h"

namespace brasswold::lobby {

namespace {

using common::GameModeKind;
using engine::core::GameObject;
using frontend::FrontendSessionState;
using localization::GameLocalization;
using progression::LocalHeroProgression;

constexpr const char* kLogTag = "Lobby";
// Logged as it stands and passed to T() for the player, so a change of wording also changes the
// text that is looked up.
constexpr const char* kUnknownHero = "UNKNOWN HERO — SELECT AGAIN";

}  // namespace

// Static, so the event outlives the menu scene and is shared by successive controllers; a
// subscriber that dies earlier has to drop its subscription.
engine::core::Event<>& MainMenuController::LobbyShown() {
  static engine::core::Event<> shown;
  return shown;
}

// The switch has no default branch, so a compiler can warn when a new mode lacks a case.
std::string_view MainMenuController::DisplayNameFor(GameModeKind mode) {
  switch (mode) {
    case GameModeKind::Annihilation:
      return "Annihilation";
    case GameModeKind::ReactorRush:
      return "Reactor Rush";
    case GameModeKind::SoloFFA:
      return "Solo FFA";
    case GameModeKind::BattleRoyale:
      break;
  }
  return "Battle Royale";
}

// Runs before OnEnable, which wires the shop button found here. An authored shop or shop button is
// kept, whereas the checkout dialog is looked up regardless of what was set.
void MainMenuController::Awake() {
  premiumDialog = gameObject()->GetComponentInChildren<GoldPassDialog>(true);
  if (!shop) shop = gameObject()->GetComponentInChildren<ShopController>(true);
  if (!shopButton) {
    for (engine::ui::Button* button :
         gameObject()->GetComponentsInChildren<engine::ui::Button>(true))
      if (button->gameObject()->name() == kShopButtonName) {
        shopButton = button;
        break;
      }
  }
}

// Subscribes to whatever is present at this moment; a reference filled in later stays unwired
// until the component is enabled again. The handlers capture `this`, so their subscriptions are
// kept in wiring_ and end with it.
void MainMenuController::OnEnable() {
  wiring_ += GameLocalization::Changed().Subscribe([this] { RefreshLanguage(); });
  if (match_ui::MatchLoadingController* loading = matchLoading.get())
    wiring_ += loading->SelectionRejected().Subscribe(
        [this](const std::string& message) { RejectSelection(message); });
  if (engine::ui::Button* play = playButton.get())
    wiring_ += play->onClick().Subscribe([this] { RequestLoadingFromLobby(); });
  if (engine::ui::Button* mode = selectModeButton.get())
    wiring_ += mode->onClick().Subscribe([this] { RequestModeSelect(); });
  if (engine::ui::Button* button = settingsButton.get())
    wiring_ += button->onClick().Subscribe([this] { RequestSettings(); });
  if (engine::ui::Button* button = shopButton.get())
    wiring_ += button->onClick().Subscribe([this] { OpenShop(); });
  if (ModeSelectController* select = modeSelect.get()) {
    wiring_ += select->BackRequested().Subscribe([this] { ReturnToLobby(); });
    wiring_ += select->ContinueRequested().Subscribe(
        [this](GameModeKind kind) { ConfirmModeSelection(kind); });
    wiring_ += select->SelectionChanged().Subscribe(
        [this](GameModeKind kind) { StoreModeSelection(kind); });
  }
  for (engine::ui::Button* opens :
       {tankPreviewButton.get(), tanksButton.get(), inventoryButton.get()})
    if (opens) wiring_ += opens->onClick().Subscribe([this] { OpenInventory(); });
  if (TankSelectionController* collection = tankCollection.get()) {
    wiring_ += collection->BackRequested().Subscribe([this] { ReturnToLobbyFromCollection(); });
    wiring_ += collection->SelectionChanged().Subscribe(
        [this](const std::string& id) { StoreTankSelection(id); });
    wiring_ += collection->ContinueRequested().Subscribe(
        [this](const std::string& id) { ConfirmTankCollectionSelection(id); });
  }
}

// Without this, enabling the component again would add a second set of handlers, and one click
// would run its action twice.
void MainMenuController::OnDisable() {
  wiring_.Clear();
}

// A routine, because start-up may have to wait over several frames for the updater.
void MainMenuController::Start() {
  StartRoutine(StartUp());
}

void MainMenuController::Update() {
  HandleEscape();
}

engine::core::Routine MainMenuController::StartUp() {
  // The boot updater may hold the lobby back; on every other start the gate stands open.
  while (!updates::UpdateBootstrap::Ready()) co_await engine::core::NextFrame();
  FrontendSessionState::EnterLobby();
  // Accepts a direct child of the name label and nothing deeper, as the parent check ensures.
  if (!selectionHintLabel && tankNameLabel) {
    if (engine::core::Transform* hint = tankNameLabel->transform().Find(kSelectionHintName);
        hint && hint->parent() == &tankNameLabel->transform())
      selectionHintLabel = hint->gameObject()->GetComponent<engine::ui::Text>();
  }
  // Comes before ShowTank and RefreshLobbyModeHint, which draw what is restored here.
  RestoreFrontendSelection();
  SetLobbyVisible(true);
  // The screens may have been left active in the scene, so they are hidden explicitly.
  if (ModeSelectController* select = modeSelect.get()) select->Hide();
  if (SettingsController* screen = settings.get()) screen->Hide();
  if (TankSelectionController* collection = tankCollection.get()) collection->Hide();
  if (SeasonPassController* pass = seasonPass.get()) pass->Hide();
  if (ShopController* screen = shop.get()) screen->Hide();
  if (match_ui::MatchLoadingController* loading = matchLoading.get()) loading->Hide();
  ShowTank(selectedTankId);
  RefreshLobbyModeHint();
  Focus(playButton.get());
  // A rejection from the last attempt is handled after the screens are hidden; any earlier, Hide
  // would close the collection that RejectSelection opens.
  if (const auto& error = FrontendSessionState::SelectionError(); error && !error->empty())
    RejectSelection(*error);
  updates::UpdateBootstrap::LobbyReady();
  // Raised last, so listeners find the selection restored and the screens settled.
  LobbyShown().Raise();
}

// The session's hand-off wins over the saved hero. If it has a mode but no hero id, the hero
// already in selectedTankId stays. Without a hand-off the mode keeps its initial value and the
// hero comes from the local progression.
void MainMenuController::RestoreFrontendSelection() {
  if (FrontendSessionState::HasSelection()) {
    selectedMode = FrontendSessionState::SelectedMode();
    std::string tankId;
    FrontendSessionState::TryGetSelectedTank(tankId);
    if (!tankId.empty()) selectedTankId = tankId;
    return;
  }
  selectedTankId = LocalHeroProgression::SelectedHeroId();
}

bool MainMenuController::ShowTank(const std::string& tankId) {
  TankMenuPreviewController* preview = tankPreview.get();
  // The preview decides first, so the name never announces a hero that is not on show. A missing
  // preview counts as a failure too.
  if (!preview || !preview->ShowTank(tankId)) return false;
  if (engine::ui::Text* name = tankNameLabel.get())
    name->SetText(localization::UpperHeroName(tankId));
  if (engine::ui::Text* hint = selectionHintLabel.get())
    hint->SetText(GameLocalization::T("SELECT HERO"));
  return true;
}

void MainMenuController::RequestRoute(MainMenuRoute route) {
  routeRequested_.Raise(route);
}

void MainMenuController::RefreshLobbyModeHint() {
  engine::ui::Text* hint = lobbyModeHintLabel.get();
  if (!hint) return;
  const ModeSelectController* select = modeSelect.get();
  const match::GameModeDefinition* current = select ? select->CurrentDefinition() : nullptr;
  // The definition's own name is used when it belongs to the selected mode. If mode select stands
  // on Reactor Rush while selectedMode is SoloFFA, the name comes from DisplayNameFor.
  const std::string english = current && current->ModeKind() == selectedMode
                                  ? current->DisplayName()
                                  : std::string(DisplayNameFor(selectedMode));
  // Upper case is applied before translation, so the text looked up is "SOLO FFA", not "Solo FFA".
  hint->SetText(GameLocalization::T(engine::text::ToUpperInvariant(english)));
}

// Both calls fetch their texts anew, which is what brings them into the new language.
void MainMenuController::RefreshLanguage() {
  ShowTank(selectedTankId);
  RefreshLobbyModeHint();
}

// The mode is remembered here in any case, but while a selection error stands the session's
// hand-off is left alone. A later StoreTankSelection passes on the mode along with the hero.
void MainMenuController::StoreModeSelection(GameModeKind kind) {
  selectedMode = kind;
  const auto& error = FrontendSessionState::SelectionError();
  if (!error || error->empty()) FrontendSessionState::SetSelection(selectedMode, selectedTankId);
  RefreshLobbyModeHint();
}

void MainMenuController::StoreTankSelection(const std::string& tankId) {
  // A locked hero changes nothing: the stored choice, the hand-off and the preview stay on the
  // previous one.
  if (!LocalHeroProgression::IsUnlocked(tankId)) return;
  selectedTankId = tankId;
  FrontendSessionState::SetSelection(selectedMode, tankId);
  ShowTank(tankId);
}

// A standing error blocks Play and leads back to choosing a hero, so a refused selection is not
// sent into loading again.
void MainMenuController::RequestLoadingFromLobby() {
  if (const auto& error = FrontendSessionState::SelectionError(); error && !error->empty()) {
    RejectSelection(*error);
    return;
  }
  RequestLoading(selectedTankId);
}

void MainMenuController::RequestLoading(const std::string& tankId) {
  // A locked hero, or one the catalog lacks, goes into the match as "recruit".
  const std::string id = LocalHeroProgression::PlayableHeroOrRecruit(tankId);
  if (!FrontendSessionState::NormalizeTankId(id)) {
    RejectSelection(kUnknownHero);
    return;
  }
  // Has to precede Show, which is given selectedTankId and not the local id.
  StoreTankSelection(id);
  if (match_ui::MatchLoadingController* loading = matchLoading.get()) {
    SetLobbyVisible(false);
    loading->Show(selectedMode, selectedTankId);
  } else {
    // Without a loading screen nothing would replace the lobby: it stays.
    engine::core::Log::Error(kLogTag, kLoadingNotConfigured);
  }
  // Raised with or without a loading screen, so a listener to the route can't conclude that the
  // lobby has been hidden.
  RequestRoute(MainMenuRoute::Loading);
}

// Hides the loading screen first, since the rejection may arrive while it is showing.
void MainMenuController::RejectSelection(const std::string& message) {
  if (match_ui::MatchLoadingController* loading = matchLoading.get()) loading->Hide();
  engine::core::Log::Warning(kLogTag, message);
  // The hero collection shows the message where the player picks another hero; a lobby
  // without one stays and says it under the hero's name.
  if (TankSelectionController* collection = tankCollection.get()) {
    // Opening comes before ShowError, so the message goes to a collection that is already on
    // display.
    OpenInventory();
    collection->ShowError(GameLocalization::T(message));
    return;
  }
  SetLobbyVisible(true);
  if (engine::ui::Text* hint = selectionHintLabel.get())
    hint->SetText(GameLocalization::T(message));
}

// The lobby gives way only if there is a screen to replace it; the route is raised either way.
// RequestSettings follows the same rule.
void MainMenuController::RequestModeSelect() {
  if (ModeSelectController* select = modeSelect.get()) {
    SetLobbyVisible(false);
    select->Show(selectedMode);
  }
  RequestRoute(MainMenuRoute::ModeSelect);
}

void MainMenuController::ReturnToLobby() {
  if (ModeSelectController* select = modeSelect.get()) {
    // Leaving by Back or Escape also adopts the mode selected on the screen; there is no return to
    // the earlier one. This comes before the hint is refreshed so that the label shows the adopted
    // mode.
    selectedMode = select->SelectedMode();
    select->Hide();
  }
  SetLobbyVisible(true);
  RefreshLobbyModeHint();
  Focus(playButton.get());
}

void MainMenuController::ConfirmModeSelection(GameModeKind kind) {
  // Storing first puts the mode into the hand-off, which ReturnToLobby does not write.
  StoreModeSelection(kind);
  ReturnToLobby();
}

void MainMenuController::RequestSettings() {
  if (SettingsController* screen = settings.get()) {
    SetLobbyVisible(false);
    // The screen calls this back when it is left. The callback holds `this`, so the controller has
    // to live as long as the screen may call it.
    screen->Show(settings::SettingsReturnContext::Lobby, [this] { ReturnToLobbyFromSettings(); });
  }
  RequestRoute(MainMenuRoute::Settings);
}

void MainMenuController::ReturnToLobbyFromSettings() {
  SetLobbyVisible(true);
  Focus(settingsButton.get());
}

void MainMenuController::OpenInventory() {
  SetLobbyVisible(false);
  if (TankSelectionController* collection = tankCollection.get())
    collection->Show(selectedTankId, "");
  RequestRoute(MainMenuRoute::Inventory);
}

void MainMenuController::OpenHeroUnlocks() {
  OpenInventory();
  // Follows OpenInventory, which shows the collection with the selected hero; the focus then moves
  // on to a locked one.
  if (TankSelectionController* collection = tankCollection.get()) collection->FocusLocked();
}

// Shared by Back, confirming and Escape. Focus returns to the hero preview, whichever button
// opened the collection.
void MainMenuController::ReturnToLobbyFromCollection() {
  if (TankSelectionController* collection = tankCollection.get()) collection->Hide();
  SetLobbyVisible(true);
  ShowTank(selectedTankId);
  Focus(tankPreviewButton.get());
}

// Returns to the lobby even if the hero is locked and StoreTankSelection refuses it; the lobby
// then shows the hero chosen before.
void MainMenuController::ConfirmTankCollectionSelection(const std::string& tankId) {
  StoreTankSelection(tankId);
  ReturnToLobbyFromCollection();
}

void MainMenuController::OpenSeasonPass() {
  SeasonPassController* pass = seasonPass.get();
  // Unlike mode select and settings, a missing screen raises no route at all. OpenShop does the
  // same.
  if (!pass) return;
  SetLobbyVisible(false);
  pass->Show([this] { ReturnToLobbyShowingHero(); });
  RequestRoute(MainMenuRoute::SeasonPass);
}

void MainMenuController::ReturnToLobbyShowingHero() {
  SetLobbyVisible(true);
  ShowTank(selectedTankId);
}

void MainMenuController::OpenShop() {
  ShopController* screen = shop.get();
  if (!screen) return;
  SetLobbyVisible(false);
  screen->Show([this] { ReturnToLobbyShowingHero(); });
  RequestRoute(MainMenuRoute::Shop);
}

// The tanks button's object is switched off even when the lobby is shown, which lets it stay in
// the list. The preview and its button are switched separately, so they need not be listed.
void MainMenuController::SetLobbyVisible(bool visible) {
  const GameObject* hidden = tanksButton ? tanksButton->gameObject() : nullptr;
  for (const auto& object : lobbyScreenObjects)
    if (GameObject* o = object.get()) o->SetActive(visible && o != hidden);
  if (GameObject* root = tankPreviewRoot.get()) root->SetActive(visible);
  if (engine::ui::Button* preview = tankPreviewButton.get())
    preview->gameObject()->SetActive(visible);
}

// Without an event system or a target the current focus stays as it is.
void MainMenuController::Focus(engine::ui::Selectable* target) {
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events && target) events->SetSelectedGameObject(target->gameObject());
}

// Front-most first, one screen per press: the checkout dialog (over any screen), the shop, the
// season pass, the settings, the collection, mode select. A screen's Back closes its own inner
// dialog before the screen.
void MainMenuController::HandleEscape() {
  // The checkout dialog holds everything beneath while it shows.
  if (GoldPassDialog* dialog = premiumDialog.get(); dialog && dialog->IsVisible()) {
    // The return below is reached without a press as well: while the dialog shows, no screen
    // beneath is considered.
    if (input::EscapePress::Pressed()) {
      input::EscapePress::Consume();
      dialog->Dismiss();
    }
    return;
  }
  // From here on there is a press to spend. The branches that close something consume it first, so
  // other code asking about the same press does not act on it too.
  if (!input::EscapePress::Pressed()) return;
  if (ShopController* screen = shop.get(); screen && screen->IsVisible()) {
    input::EscapePress::Consume();
    screen->Back();
    return;
  }
  if (SeasonPassController* pass = seasonPass.get(); pass && pass->IsVisible()) {
    input::EscapePress::Consume();
    pass->Back();
    return;
  }
  if (SettingsController* screen = settings.get(); screen && screen->IsVisible()) {
    // An open name editor or account panel takes this press itself, whichever of us asks first.
    if (screen->IsEditingName() || WalletAccountPanel::IsOpenOver(gameObject())) return;
    input::EscapePress::Consume();
    screen->Back();
    return;
  }
  // The collection's unlock dialog takes Escape itself, in whichever order the two run.
  if (TankSelectionController* collection = tankCollection.get();
      collection && collection->IsVisible()) {
    // Leaves the press unconsumed for the dialog, and returning here keeps it from reaching mode
    // select.
    if (collection->IsModalOpen()) return;
    input::EscapePress::Consume();
    ReturnToLobbyFromCollection();
    return;
  }
  // Escape does what Back does here. With no screen open the press is not consumed.
  if (ModeSelectController* select = modeSelect.get(); select && select->IsVisible()) {
    input::EscapePress::Consume();
    ReturnToLobby();
  }
}

}  // namespace brasswold::lobby

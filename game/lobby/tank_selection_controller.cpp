/*
 * Keeps one index into the authored entries as the whole selection and redraws everything else
 * from it. Card clicks, ids from the lobby and the unlock panel all end in SelectIndex, which
 * marks the cards, updates the details and then runs RefreshLanguage, the common redraw that
 * language and progression changes also use. Notifications go out only for unlocked heroes and
 * only when the caller asks for them. Upgrades run as a detached task, and scrolling to the
 * selected card as a routine one frame later.
 */
#include "game/lobby/tank_selection_controller.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/common/ascii_case.h"
#include "game/lobby/hero_collection_layout.h"
#include "game/lobby/tank_card_view.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using engine::core::Ref;
using localization::GameLocalization;
using progression::LocalHeroProgression;

}  // namespace

void TankSelectionController::Awake() {
  inventory_ = GetComponent<InventoryTabs>();
  if (engine::ui::Button* b = backButton.get())
    wiring_ += b->onClick().Subscribe([this] { RequestBack(); });
  if (engine::ui::Button* b = primaryButton.get())
    wiring_ += b->onClick().Subscribe([this] { RequestPrimary(); });
  if (engine::ui::Button* b = upgradeButton.get())
    wiring_ += b->onClick().Subscribe([this] { RequestUpgrade(); });
  if (HeroUnlockPanel* panel = unlockPanel.get()) {
    wiring_ +=
        panel->SelectRequested().Subscribe([this](const std::string& id) { SelectUnlocked(id); });
    // Closing goes through the full redraw because RefreshUpgrade reads the panel's dialog state.
    wiring_ += panel->Closed().Subscribe([this] { RefreshLanguage(); });
  }
  for (const TankSelectionData& entry : tanks) {
    TankCardView* card = entry.Card();
    // An entry without a card can still be selected by id; it just has nothing to click or
    // highlight.
    if (!card) continue;
    wiring_ += card->SelectionRequested().Subscribe(
        [this](TankCardView* clicked) { HandleCardSelection(clicked); });
    card->Configure(entry.TankId(), entry.VisualTemplate());
  }
}

// These subscriptions last from Awake until destruction, so the buttons and cards stay wired while
// the screen is hidden.
void TankSelectionController::OnDestroy() {
  wiring_.Clear();
}

// Held only while enabled, so a hidden screen does no redraws; Show catches up by selecting a
// hero, which redraws.
void TankSelectionController::OnEnable() {
  changes_ += GameLocalization::Changed().Subscribe([this] { RefreshLanguage(); });
  changes_ += LocalHeroProgression::Changed().Subscribe([this] { RefreshLanguage(); });
}

void TankSelectionController::OnDisable() {
  changes_.Clear();
}

bool TankSelectionController::IsModalOpen() const {
  const HeroUnlockPanel* panel = unlockPanel.get();
  return panel && panel->BlocksCollectionNavigation();
}

// Null for an index out of range and for an entry without a loadout, so callers may use the
// loadout of a non-null result unchecked. The pointer leads into tanks and is valid only until
// that vector changes.
const TankSelectionData* TankSelectionController::Selected() const {
  if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= tanks.size()) return nullptr;
  const TankSelectionData& entry = tanks[static_cast<size_t>(selectedIndex)];
  return entry.loadout ? &entry : nullptr;
}

std::string TankSelectionController::SelectedTankId() const {
  const TankSelectionData* entry = Selected();
  return entry ? entry->TankId() : std::string();
}

// The object is activated first because StartReveal does nothing on an inactive screen. The mode
// text is written before the selection, so that the error for an unknown id replaces it and opens
// the mode panel even outside PreMatch.
void TankSelectionController::Show(const std::string& selectedTankId,
                                   const std::string& selectedMode) {
  gameObject()->SetActive(true);
  if (InventoryTabs* tabs = inventory_.get()) tabs->ShowHeroes();
  if (GameObject* grid = heroScrollRoot.get()) grid->SetActive(true);
  if (GameObject* panel = selectedModePanel.get())
    panel->SetActive(context == TankSelectionContext::PreMatch);
  if (engine::ui::Text* label = selectedModeLabel.get()) label->SetText(selectedMode);
  SelectTank(selectedTankId, false);
  const TankSelectionData* entry = Selected();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  // Puts the UI focus on the selected card.
  if (events && entry && entry->Card() && entry->Card()->Button())
    events->SetSelectedGameObject(entry->Card()->Button()->gameObject());
  if (entry && entry->Card()) StartReveal();
}

void TankSelectionController::Hide() {
  gameObject()->SetActive(false);
}

void TankSelectionController::ShowError(const std::string& message) {
  if (GameObject* panel = selectedModePanel.get()) panel->SetActive(true);
  if (engine::ui::Text* label = selectedModeLabel.get()) label->SetText(message);
}

void TankSelectionController::FocusLocked() {
  const auto hero = LocalHeroProgression::NextLockedHero();
  // With every hero unlocked the current selection stays.
  if (!hero) return;
  SelectTank(hero->Id(), false);
  StartReveal();
}

// Ids are compared without regard to case and the first match wins. An id that matches no entry
// clears the selection instead of keeping the old one.
void TankSelectionController::SelectTank(const std::string& tankId, bool notify) {
  for (size_t i = 0; i < tanks.size(); ++i) {
    if (common::EqualsIgnoreCase(tanks[i].TankId(), tankId)) {
      SelectIndex(static_cast<int32_t>(i), notify);
      return;
    }
  }
  // From here Selected() is null, so the primary and upgrade requests do nothing until a hero is
  // selected again.
  selectedIndex = -1;
  if (engine::ui::Button* primary = primaryButton.get()) primary->SetInteractable(false);
  for (const TankSelectionData& entry : tanks)
    if (TankCardView* card = entry.Card()) card->SetSelected(false);
  ShowError(GameLocalization::T(kUnknownHero));
}

void TankSelectionController::SelectIndex(int32_t index, bool notify) {
  // An invalid index or an entry without a loadout is ignored, and the previous selection stays.
  if (index < 0 || static_cast<size_t>(index) >= tanks.size() ||
      !tanks[static_cast<size_t>(index)].loadout)
    return;
  selectedIndex = index;
  // Undoes the lock set when an unknown id cleared the selection; whether the button is visible is
  // decided in RefreshLanguage.
  if (engine::ui::Button* primary = primaryButton.get()) primary->SetInteractable(true);
  for (size_t i = 0; i < tanks.size(); ++i)
    if (TankCardView* card = tanks[i].Card()) card->SetSelected(static_cast<int32_t>(i) == index);
  if (TankDetailsView* details = detailsView.get()) details->Show(Selected());
  RefreshLanguage();
  // A locked hero is selected for viewing, but listeners are not told, so their last unlocked
  // choice stands.
  if (notify && LocalHeroProgression::IsUnlocked(SelectedTankId()))
    selectionChanged_.Raise(SelectedTankId());
}

void TankSelectionController::HandleCardSelection(TankCardView* card) {
  for (size_t i = 0; i < tanks.size(); ++i) {
    if (tanks[i].Card() == card) {
      SelectIndex(static_cast<int32_t>(i), true);
      return;
    }
  }
}

void TankSelectionController::SelectUnlocked(const std::string& heroId) {
  // Progression is asked again here, so an id that is still locked does not move the selection.
  if (LocalHeroProgression::IsUnlocked(heroId)) SelectTank(heroId, true);
}

void TankSelectionController::RefreshLanguage() {
  // The grid is reordered before the check for a selection, so it follows progression even when
  // nothing is selected.
  if (GameObject* grid = heroScrollRoot.get())
    if (auto* layout = grid->GetComponent<HeroCollectionLayout>()) layout->Reorder(tanks);
  const TankSelectionData* entry = Selected();
  if (!entry) return;
  if (TankDetailsView* details = detailsView.get()) details->Show(entry);
  const bool unlocked = LocalHeroProgression::IsUnlocked(entry->TankId());
  if (engine::ui::Button* primary = primaryButton.get()) primary->gameObject()->SetActive(unlocked);
  if (HeroUnlockPanel* panel = unlockPanel.get()) panel->Show(entry->loadout->Hero());
  if (engine::ui::Text* count = unlockedCountLabel.get()) {
    count->SetText(engine::text::Format("{0} / 21 · {1}", LocalHeroProgression::UnlockedCount(),
                                        GameLocalization::T("UNLOCKED")));
  }
  RefreshUpgrade();
  // Comes last, after the steps above have switched objects on or off by the unlock state.
  if (InventoryTabs* tabs = inventory_.get()) tabs->ApplyVisibility();
}

void TankSelectionController::RefreshUpgrade() {
  engine::ui::Button* button = upgradeButton.get();
  engine::ui::Text* label = upgradeLabel.get();
  const TankSelectionData* entry = Selected();
  const characters::HeroDefinition* hero = entry ? entry->Hero() : nullptr;
  // Without a hero, or with the button or label missing, the upgrade area is left as it is.
  if (!button || !label || !hero) return;
  const bool unlocked = LocalHeroProgression::IsUnlocked(hero->Id());
  button->gameObject()->SetActive(unlocked);
  HeroUpgradeView* view = upgradeView.get();
  if (view) view->gameObject()->SetActive(unlocked);

  const int power = LocalHeroProgression::PowerLevel(hero->Id());
  // At the top level there is no next price to ask for, so the view gets a cost of 0 and this
  // branch returns before the lookup.
  if (power >= LocalHeroProgression::MaxPowerLevel) {
    button->SetInteractable(false);
    label->SetText(GameLocalization::T("POWER") + " 11 · MAX");
    if (view) view->Refresh(power, 0, false);
    return;
  }
  const int cost = LocalHeroProgression::CoinsForNextPower(hero->Id(), power);
  // Exactly enough is enough: 500 coins pay for a cost of 500.
  const bool affordable = LocalHeroProgression::Coins() >= cost;
  // Under the open unlock dialog the button stays held; closing the dialog redraws it.
  const HeroUnlockPanel* panel = unlockPanel.get();
  button->SetInteractable(affordable && !(panel && panel->IsDialogOpen()));
  label->SetText(engine::text::Format("{0}\n{1} {2}", GameLocalization::T("UPGRADE"), cost,
                                      GameLocalization::T("COINS")));
  if (view) view->Refresh(power, cost, affordable);
}

void TankSelectionController::RequestPrimary() {
  const std::string id = SelectedTankId();
  if (id.empty() || !LocalHeroProgression::IsUnlocked(id)) return;
  // Show and FocusLocked select silently, so listeners may not know this hero yet; the selection
  // is announced before the confirmation. The id is a local copy, so both events carry the same
  // hero even if a handler changes the selection.
  selectionChanged_.Raise(id);
  continueRequested_.Raise(id);
}

void TankSelectionController::RequestUpgrade() {
  const TankSelectionData* entry = Selected();
  if (!entry || !entry->Hero()) return;
  RunUpgrade(this, entry->Hero()->Id()).Detach("hero upgrade");
}

// Static, with the reference and the id taken by value, because the task is detached and the
// screen may be destroyed while it waits. The coroutine keeps its own copies and looks the screen
// up again afterwards.
engine::core::Task<void> TankSelectionController::RunUpgrade(Ref<TankSelectionController> self,
                                                             std::string heroId) {
  const bool upgraded = co_await progression::ProgressionCommands::Upgrade(heroId);
  TankSelectionController* screen = self.get();
  // A refused upgrade plays no sound and redraws nothing.
  if (!upgraded || !screen) co_return;
  audio::GameAudioService::PlayReward(audio::GameUiReward::Upgrade);
  // Read after the wait, since the player may have picked another hero meanwhile; the redraw is
  // for the one selected now.
  const TankSelectionData* entry = screen->Selected();
  if (!entry) co_return;
  if (TankCardView* card = entry->Card()) card->RefreshProgress();
  if (TankDetailsView* details = screen->detailsView.get()) details->Show(entry);
  screen->RefreshUpgrade();
}

void TankSelectionController::StartReveal() {
  if (isActiveAndEnabled()) StartRoutine(RevealSelection());
}

engine::core::Routine TankSelectionController::RevealSelection() {
  // Lets a frame pass and then forces the canvases to update, so the positions read below include
  // the reordering of the cards.
  co_await engine::core::NextFrame();
  engine::ui::Canvas::ForceUpdateCanvases();
  GameObject* grid = heroScrollRoot.get();
  auto* scroll = grid ? grid->GetComponent<engine::ui::ScrollRect>() : nullptr;
  const TankSelectionData* entry = Selected();
  TankCardView* card = entry ? entry->Card() : nullptr;
  if (!scroll || !card || !scroll->content()) co_return;
  // A card sits in a slot and the slot in a row; it is the row whose position is scrolled to.
  engine::core::Transform* slot = card->transform().parent();
  engine::core::Transform* rowTransform = slot ? slot->parent() : nullptr;
  auto* row = rowTransform ? rowTransform->gameObject()->GetComponent<engine::ui::RectTransform>()
                           : nullptr;
  if (!row) co_return;
  scroll->StopMovement();
  engine::ui::RectTransform* content = scroll->content();
  const engine::ui::RectTransform* view = scroll->viewRect();
  // Distance from the content's top to the row's top edge, less the margin. A row at y -500 with
  // height 200 and pivot 0.5 gives 500 - 100 - 16 = 384.
  float target =
      -row->anchoredPosition().y - row->rect().height * (1 - row->pivot().y) - kRevealMargin;
  // The furthest scroll that still fills the viewport: content of 1000 in a view of 700 ends at
  // 300, so a target of 384 becomes 300. Content shorter than the view gives 0 and stays at the
  // top.
  const float end = std::max(0.0f, content->rect().height - (view ? view->rect().height : 0));
  target = std::clamp(target, 0.0f, end);
  content->SetAnchoredPosition({0, target});
}

}  // namespace brasswold::lobby

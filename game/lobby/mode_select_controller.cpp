/*
 * Keeps track of which mode is chosen and mirrors it in the cards and the summary texts. Card
 * clicks, Show and language changes all end in Select, the one place that changes the selection;
 * its notify flag tells a player's choice from a refresh by code. Back and continue are passed on
 * as events, and hiding the page is left to the caller. Button and card subscriptions last until
 * the component is destroyed, the language subscription only while the page is enabled.
 */
#include "game/lobby/mode_select_controller.h"

#include "engine/core/game_object.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/event_system.h"
#include "game/localization/game_localization.h"

namespace brasswold::lobby {

namespace {

using common::GameModeKind;
using localization::GameLocalization;

constexpr const char* kSeparator = "  •  ";

std::string ModeTitle(const match::GameModeDefinition& definition) {
  return GameLocalization::T(engine::text::ToUpperInvariant(definition.DisplayName()));
}

}  // namespace

// Modes without teams of equal size are described by their head count, such as "10 PLAYERS"; the
// others by team size, so a size of 3 gives "3v3".
std::string ModeSelectController::FormatText(const match::GameModeDefinition& definition) {
  switch (definition.ModeKind()) {
    case GameModeKind::SoloFFA:
    case GameModeKind::BattleRoyale:
      return engine::text::Format("{0} {1}", definition.PlayerCount(),
                                  GameLocalization::T("PLAYERS"));
    case GameModeKind::Annihilation:
    case GameModeKind::ReactorRush:
      break;
  }
  return engine::text::Format("{0}v{1}", definition.TeamSize(), definition.TeamSize());
}

// Returns views of string literals, which stay valid for good. The text is still English; Select
// translates it.
std::string_view ModeSelectController::DetailText(GameModeKind kind) {
  switch (kind) {
    case GameModeKind::ReactorRush:
      return "Collect, hold and defend Energy Cells";
    case GameModeKind::SoloFFA:
      return "Free-for-all";
    case GameModeKind::BattleRoyale:
      return "Last survivor wins";
    case GameModeKind::Annihilation:
      break;
  }
  return "Team Deathmatch";
}

void ModeSelectController::Awake() {
  if (engine::ui::Button* back = backButton.get())
    wiring_ += back->onClick().Subscribe([this] { backRequested_.Raise(); });
  // The mode is read at the moment of the click, so the event carries the current selection.
  if (engine::ui::Button* next = continueButton.get())
    wiring_ += next->onClick().Subscribe([this] { continueRequested_.Raise(SelectedMode()); });
  for (const ModePresentation& entry : modes) {
    ModeCardView* card = entry.card.get();
    if (!card) continue;
    wiring_ +=
        card->SelectionRequested().Subscribe([this](ModeCardView* c) { OnCardRequested(c); });
    ConfigureCard(entry);
  }
}

void ModeSelectController::OnDestroy() {
  wiring_.Clear();
}

void ModeSelectController::OnEnable() {
  languageChanged_ = GameLocalization::Changed().Subscribe([this] { RefreshLanguage(); });
  // The language may have changed while the screen was hidden and not listening.
  for (const ModePresentation& entry : modes) ConfigureCard(entry);
}

void ModeSelectController::OnDisable() {
  languageChanged_.Reset();
}

// Activating comes first, so that OnEnable can refresh the cards before one is selected. The
// selection is made silently, since the caller already knows the mode.
void ModeSelectController::Show(GameModeKind initialMode) {
  gameObject()->SetActive(true);
  SelectKind(initialMode, false);
  const ModePresentation* entry =
      selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(modes.size())
          ? &modes[static_cast<size_t>(selectedIndex)]
          : nullptr;
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  ModeCardView* card = entry ? entry->card.get() : nullptr;
  // Gives the chosen card's button the focus, so keyboard or gamepad navigation starts there.
  if (events && card && card->Button()) events->SetSelectedGameObject(card->Button()->gameObject());
}

void ModeSelectController::Hide() {
  gameObject()->SetActive(false);
}

bool ModeSelectController::IsVisible() const {
  return gameObject()->activeSelf();
}

const match::GameModeDefinition* ModeSelectController::CurrentDefinition() const {
  if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(modes.size())) return nullptr;
  return modes[static_cast<size_t>(selectedIndex)].definition.get();
}

// Falls back to BattleRoyale when the index is out of range or the entry has no definition.
GameModeKind ModeSelectController::SelectedMode() const {
  const match::GameModeDefinition* definition = CurrentDefinition();
  return definition ? definition->ModeKind() : GameModeKind::BattleRoyale;
}

// Only modes that have both a card and a definition count; for others the result is empty.
std::string ModeSelectController::GetFormat(GameModeKind kind) const {
  for (const ModePresentation& entry : modes)
    if (entry.card && entry.definition && entry.definition->ModeKind() == kind)
      return FormatText(*entry.definition);
  return "";
}

void ModeSelectController::Select(int32_t index, bool notify) {
  if (index < 0 || index >= static_cast<int32_t>(modes.size())) return;
  const ModePresentation& chosen = modes[static_cast<size_t>(index)];
  // Checked before anything is changed, so a refused choice leaves the previous selection and its
  // texts in place.
  if (!chosen.definition) return;
  selectedIndex = index;
  for (size_t i = 0; i < modes.size(); ++i)
    if (ModeCardView* card = modes[i].card.get())
      card->SetSelected(static_cast<int32_t>(i) == index);
  const match::GameModeDefinition& definition = *chosen.definition;
  if (engine::ui::Text* label = selectedModeLabel.get())
    label->SetText(ModeTitle(definition) + kSeparator + FormatText(definition));
  if (engine::ui::Text* label = selectedDetailsLabel.get())
    label->SetText(GameLocalization::T(chosen.mapLabel) + kSeparator +
                   GameLocalization::T(DetailText(definition.ModeKind())));
  if (notify) selectionChanged_.Raise(definition.ModeKind());
}

void ModeSelectController::SelectKind(GameModeKind kind, bool notify) {
  if (modes.empty()) return;
  // A kind that is not found falls back to the first entry, which Select may still refuse if it
  // has no definition.
  int32_t index = 0;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].definition && modes[i].definition->ModeKind() == kind) {
      index = static_cast<int32_t>(i);
      break;
    }
  }
  Select(index, notify);
}

void ModeSelectController::ConfigureCard(const ModePresentation& entry) {
  if (!entry.definition || !entry.card) return;
  entry.card->Configure(ModeTitle(*entry.definition), FormatText(*entry.definition),
                        GameLocalization::T(entry.description), GameLocalization::T(entry.mapLabel),
                        entry.artwork);
}

void ModeSelectController::OnCardRequested(ModeCardView* card) {
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].card.get() == card) {
      Select(static_cast<int32_t>(i), true);
      return;
    }
  }
}

void ModeSelectController::RefreshLanguage() {
  for (const ModePresentation& entry : modes) ConfigureCard(entry);
  // Selecting the same index again rewrites the summary in the new language; without notify,
  // listeners are not told of a change that did not happen.
  if (selectedIndex >= 0 && selectedIndex < static_cast<int32_t>(modes.size()))
    Select(selectedIndex, false);
}

}  // namespace brasswold::lobby

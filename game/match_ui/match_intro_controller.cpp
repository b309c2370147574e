/*
 * Shows the participants' cards and the time to the start while the match is in its Countdown
 * state. Bind subscribes to the match and passes its state to ApplyState, which gathers the roster
 * and opens the view, or hides it. From then on EndOfFrame runs the fade, follows changes in the
 * grid's size and updates the number, while a language change goes through RefreshTexts. Card i
 * shows roster entry i throughout.
 */
#include "game/match_ui/match_intro_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "game/localization/game_localization.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match_ui {

namespace {

using common::GameModeKind;
using engine::Vector2;
using engine::Vector3;
using localization::GameLocalization;

struct ModeTexts {
  std::string_view title;
  std::string_view subtitle;
};

ModeTexts TextsFor(GameModeKind mode) {
  switch (mode) {
    case GameModeKind::ReactorRush:
      return {"REACTOR RUSH", "COLLECT, HOLD AND DEFEND ENERGY CELLS"};
    case GameModeKind::SoloFFA:
      return {"SOLO FFA", "FREE-FOR-ALL"};
    case GameModeKind::BattleRoyale:
      return {"BATTLE ROYALE", "LAST SURVIVOR WINS"};
    // Any mode without a case of its own gets the Annihilation texts.
    default:
      return {"ANNIHILATION", "TEAM DEATHMATCH"};
  }
}

}  // namespace

// Up to three cards share one row, four to six use three columns, and larger rosters split into
// two rows, rounding up: 7 gives 4 columns and 10 gives 5.
int32_t MatchIntroController::ColumnsFor(int32_t count) {
  if (count < 2) return 1;
  if (count <= 3) return count;
  if (count <= 6) return 3;
  return (count + 1) / 2;
}

Vector2 MatchIntroController::CellSizeFor(Vector2 area, int32_t count, Vector2 spacing) {
  const int32_t columns = ColumnsFor(count);
  const int32_t rows = std::max(1, (count + columns - 1) / columns);
  const float width = std::max(1.0f, (area.x - spacing.x * (columns - 1)) / columns);
  const float height = std::max(1.0f, (area.y - spacing.y * (rows - 1)) / rows);
  const float cell = std::min(width, height * 0.86f);
  return Vector2(cell, cell / 0.86f);
}

void MatchIntroController::Awake() {
  Hide();
}

void MatchIntroController::Start() {
  if (!match_) Bind(engine::core::FindFirstObjectByType<match::MatchController>());
}

void MatchIntroController::OnEnable() {
  languageSubscription_ = GameLocalization::Changed().Subscribe([this] { RefreshTexts(); });
  // OnDisable drops the state subscription but keeps match_, so binding again restores it and
  // catches up with the current state.
  if (match_) Bind(match_.get());
}

void MatchIntroController::OnDisable() {
  languageSubscription_ = {};
  stateSubscription_ = {};
  Hide();
}

void MatchIntroController::OnDestroy() {
  stateSubscription_ = {};
}

void MatchIntroController::Bind(match::MatchController* controller) {
  stateSubscription_ = {};
  match_ = controller;
  if (controller) {
    stateSubscription_ =
        controller->StateChanged.Subscribe([this](common::MatchState state) { ApplyState(state); });
  }
  // StateChanged reports only later changes, so the present state is applied at once. Without a
  // match, Waiting hides the view.
  ApplyState(controller ? controller->State() : common::MatchState::Waiting);
}

void MatchIntroController::ApplyState(common::MatchState state) {
  if (state != common::MatchState::Countdown) {
    Hide();
    return;
  }
  // The roster must be ready before Show, which sizes the grid and binds the cards from it.
  BuildRoster();
  if (roster_.empty()) {
    Hide();
    return;
  }
  Show();
}

void MatchIntroController::Show() {
  if (view) view->SetActive(true);
  transform().SetAsLastSibling();
  shownAt_ = engine::core::Time::unscaledTime();
  // The shown second is at least 1, so -1 forces the label to be written.
  displayedSecond_ = -1;
  if (presentation) presentation->SetAlpha(0);
  if (gridRect) gridRect->transform().SetLocalScale(Vector3(0.96f));
  RefreshTexts();
  // The layout has to be brought up to date first, or ResizeGrid would read an old rectangle.
  engine::ui::Canvas::ForceUpdateCanvases();
  ResizeGrid();
  RefreshCountdown();
}

void MatchIntroController::Hide() {
  if (view) view->SetActive(false);
  if (presentation) presentation->SetAlpha(0);
  if (gridRect) gridRect->transform().SetLocalScale(Vector3(1));
}

void MatchIntroController::BuildRoster() {
  roster_.clear();
  const match::MatchController* match = match_.get();
  if (!match) return;
  match::MatchCombatant* player = match->PlayerCombatant();
  // The player takes the first card, and the loop below skips them to avoid a second one.
  if (player && player->gameObject()->activeInHierarchy()) roster_.emplace_back(player);
  for (const auto& ref : match->Combatants()) {
    match::MatchCombatant* c = ref.get();
    if (c && c != player && c->gameObject()->activeInHierarchy()) roster_.emplace_back(c);
  }
  if (gridRect && cardTemplate) {
    // Cards are only ever added. When the roster shrinks, the spare ones are deactivated below and
    // used again later.
    while (cards_.size() < roster_.size()) {
      engine::core::GameObject* card =
          engine::core::Instantiate(cardTemplate->gameObject(), gridRect->gameObject());
      card->SetName("Participant " + std::to_string(cards_.size()));
      cards_.emplace_back(card->GetComponent<MatchIntroCardView>());
    }
  }
  for (size_t i = 0; i < cards_.size(); ++i) {
    MatchIntroCardView* card = cards_[i].get();
    if (!card) continue;
    const bool used = i < roster_.size();
    card->gameObject()->SetActive(used);
    if (used) card->Bind(roster_[i].get(), match);
  }
}

void MatchIntroController::RefreshTexts() {
  const match::MatchController* match = match_.get();
  if (!match || !IsVisible()) return;
  const ModeTexts texts = TextsFor(match->ActiveModeKind());
  if (modeLabel) modeLabel->SetText(GameLocalization::T(texts.title));
  if (subtitleLabel) subtitleLabel->SetText(GameLocalization::T(texts.subtitle));
  for (size_t i = 0; i < roster_.size() && i < cards_.size(); ++i) {
    // Binding again redraws the hero name and "YOU" in the new language.
    if (MatchIntroCardView* card = cards_[i].get()) card->Bind(roster_[i].get(), match);
  }
  displayedSecond_ = -1;
  RefreshCountdown();
}

void MatchIntroController::RefreshCountdown() {
  const match::MatchController* match = match_.get();
  if (!match) return;
  // The last second, and a countdown already run out, both show 1.
  const int32_t s = std::max(1, static_cast<int32_t>(std::ceil(match->CountdownRemaining())));
  // With 2.3 seconds left the label shows 3 and is not written again until 2 or less remain.
  if (s == displayedSecond_) return;
  displayedSecond_ = s;
  if (countdownLabel) countdownLabel->SetNumbers(GameLocalization::T("STARTS IN {0}"), {double(s)});
}

void MatchIntroController::EndOfFrame() {
  if (!IsVisible()) return;
  const match::MatchController* match = match_.get();
  if (!match || match->State() != common::MatchState::Countdown) {
    Hide();
    return;
  }
  // The fade takes 0.2 seconds of unscaled time; halfway, alpha is 0.5 and the grid's scale 0.98.
  const float a = std::clamp(
      static_cast<float>((engine::core::Time::unscaledTime() - shownAt_) / 0.2), 0.0f, 1.0f);
  if (presentation) presentation->SetAlpha(a);
  if (gridRect) gridRect->transform().SetLocalScale(Vector3(0.96f + 0.04f * a));
  if (gridRect) {
    const Vector2 size = gridRect->size();
    const Vector2 d = size - lastGridSize_;
    // Compares squared lengths, so 1e-10 stands for a change of 0.00001 units.
    if (d.x * d.x + d.y * d.y >= 1e-10f) ResizeGrid();
  }
  RefreshCountdown();
}

void MatchIntroController::ResizeGrid() {
  if (!gridRect) return;
  // Recorded before the grid check, so a missing grid does not bring EndOfFrame back here every
  // frame.
  lastGridSize_ = gridRect->size();
  if (!grid) return;
  const auto count = static_cast<int32_t>(roster_.size());
  grid->SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(ColumnsFor(count));
  grid->SetCellSize(CellSizeFor(lastGridSize_, count, grid->spacing()));
}

void MatchIntroController::RemapReferences(const engine::core::RefRemap& map) {
  view.Remap(map);
  presentation.Remap(map);
  gridRect.Remap(map);
  grid.Remap(map);
  cardTemplate.Remap(map);
  modeLabel.Remap(map);
  subtitleLabel.Remap(map);
  countdownLabel.Remap(map);
  match_.Remap(map);
}

}  // namespace brasswold::match_ui

/*
 * Builds the season pass widget as one tree of UI objects and hands its live parts to the
 * LobbySeasonPass component on the panel. The texts made through Label start empty, since the
 * component is the one that words them; the tier caption is fixed and translated. Positions are
 * offsets within a panel of fixed size, so the pieces have to be moved together when one of them
 * grows.
 */
#include "game/lobby/lobby_season_pass_view.h"

#include <string>

#include "engine/ui/default_controls.h"
#include "game/lobby/lobby_mobile_scale.h"
#include "game/lobby/lobby_season_pass.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/localized_label.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// Leaves a margin of 16 at the sides: the top row starts at 16 and ends at 144 + 140 = 284 of 300.
constexpr Vector2 kSize{300, 168};

// Anchors and pivot sit at the parent's top left, so `at` runs right and, with negative y, down
// from that corner. Long texts shrink to 12 at the least.
ui::Text* Label(const char* name, GameObject* parent, float size, ui::Color colour,
                ui::TextAnchor anchor, bool bold, Vector2 at, Vector2 box) {
  ui::Text* t = widgets::CreateFittedText(name, parent, size, 12, colour, anchor, bold);
  t->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, at, box);
  return t;
}

}  // namespace

LobbySeasonPass* BuildLobbySeasonPass(GameObject* root, GoldPassDialog* dialog) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("SeasonPassWidget", root, theme.panel);
  panel->rectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-24, -112}, kSize);
  GameObject* w = panel->gameObject();
  w->AddComponent<LobbyMobileScale>();
  auto* widget = w->AddComponent<LobbySeasonPass>();
  // The whole panel opens the season pass; the Gold Pass button above it takes its own clicks.
  widget->openButton = w->AddComponent<ui::Button>();
  widget->openButton->SetTargetGraphic(panel);
  widget->premiumDialog = dialog;

  widget->seasonLabel =
      Label("Season", w, 16, theme.accent, ui::TextAnchor::MiddleLeft, true, {16, -10}, {140, 22});
  widget->goldLabel =
      Label("Gold", w, 16, theme.accent, ui::TextAnchor::MiddleRight, true, {144, -10}, {140, 22});
  ui::Text* caption = widgets::CreateLabel("TierCaption", w, "TIER", 16, theme.mutedText);
  caption->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {16, -36}, {80, 20});
  widget->tierLabel =
      Label("Tier", w, 44, theme.text, ui::TextAnchor::MiddleLeft, true, {16, -54}, {80, 48});
  // The XP column starts at 104, past the tier's right edge at 16 + 80 = 96, and ends at 284 like
  // the top row.
  widget->xpLabel = Label("PassXp", w, 16, theme.mutedText, ui::TextAnchor::MiddleLeft, false,
                          {104, -52}, {180, 22});
  ui::Slider* bar = controls::CreateProgressBar("PassXpBar", w, {180, 8});
  bar->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {104, -84}, {180, 8});
  widget->xpBar = bar;

  widget->premiumHint =
      Label("Price", w, 20, theme.accent, ui::TextAnchor::MiddleLeft, true, {16, -116}, {120, 40});
  ui::Button* premium = widgets::CreateButton("Button_GoldPass", w, "UNLOCK", {148, 44},
                                              widgets::ButtonStyle::Primary);
  // Measured from the bottom right corner: the button covers 140 to 288 across, clear of the
  // price, which ends at 136.
  premium->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-12, 12}, {148, 44});
  widget->premiumButton = premium;
  widget->premiumLabel = premium->GetComponentInChildren<ui::Text>();
  // The widget words it by the Gold Pass's state, also after a change of language.
  if (auto* fixed = widget->premiumLabel->GetComponent<localization::LocalizedLabel>())
    GameObject::Destroy(fixed);
  return widget;
}

}  // namespace brasswold::lobby

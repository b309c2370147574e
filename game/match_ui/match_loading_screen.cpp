/*
 * Builds the loading view in code. One stretched root carries the input blocker and the
 * controller, and a content object under it holds the backdrop, the title blocks, the bar and the
 * progress text. Texts are created empty, and the builder only hands their pointers to the
 * controller. The root is switched off last, once everything is wired, and the caller receives the
 * controller that sits on it.
 */
#include "game/match_ui/match_loading_screen.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/sprites.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

constexpr Vector2 kTitleSize{340, 150};
// Distance between block centres. Centres at -370, 0 and 370 with blocks 340 wide leave gaps of 30
// and a row 1110 wide, so a wider block needs a larger spacing.
constexpr float kTitleSpacing = 370;

// One of the three title blocks: a raised panel with a two-line label (caption, title).
ui::Text* TitleBlock(GameObject* parent, const std::string& name, float x) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel(name, parent, theme.panel);
  panel->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 40}, kTitleSize);
  panel->SetRaycastTarget(false);
  ui::Text* label = controls::CreateText(name + "Label", panel->gameObject(), "", 30, theme.text,
                                         ui::TextAnchor::MiddleCenter);
  // The anchors span the whole panel, so the size is an offset from it: 340 x 150 becomes 308 x
  // 126, a margin of 16 at the sides and 12 above and below.
  label->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, -24});
  label->SetFontStyle(ui::FontStyle::Bold);
  // Long titles and translations shrink rather than spill out of the block.
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(16);
  label->SetResizeTextMaxSize(30);
  return label;
}

}  // namespace

MatchLoadingController* BuildMatchLoadingScreen(GameObject* canvas) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* view = ui::CreateUiObject("Match Loading", canvas);
  view->GetComponent<ui::RectTransform>()->SetStretch();
  auto* blocker = view->AddComponent<ui::CanvasGroup>();

  GameObject* content = ui::CreateUiObject("GUIPro_Loading", view);
  content->GetComponent<ui::RectTransform>()->SetStretch();
  // The backdrop also takes every click meant for what lies beneath.
  ui::Image* background =
      controls::CreateImage("Background", content,
                            ui::sprites::VerticalGradient(theme.backdropBottom, theme.backdropTop));
  background->rectTransform()->SetStretch();

  auto* controller = view->AddComponent<MatchLoadingController>();
  controller->routing = engine::assets::Resources::Load<frontend::MatchSceneRouting>(
      std::string(frontend::MatchSceneRouting::ResourceName));
  controller->interactionBlocker = blocker;
  controller->modeLabel = TitleBlock(content, "Mode", -kTitleSpacing);
  controller->mapLabel = TitleBlock(content, "Map", 0);
  controller->tankLabel = TitleBlock(content, "Hero", kTitleSpacing);

  ui::Slider* bar = controls::CreateProgressBar("ProgressBar", content, {720, 20});
  // Anchored to the bottom edge: the bar covers heights 96 to 116 and the progress text below
  // covers 132 to 172, so moving one means checking the other.
  bar->GetComponent<ui::RectTransform>()->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 96}, {720, 20});
  controller->progressBar = bar;
  ui::Text* progress = controls::CreateText("ProgressLabel", content, "", 24, theme.accent,
                                            ui::TextAnchor::MiddleCenter);
  progress->rectTransform()->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 132}, {720, 40});
  progress->SetFontStyle(ui::FontStyle::Bold);
  controller->progressLabel = progress;

  view->SetActive(false);
  return controller;
}

}  // namespace brasswold::match_ui

/*
 * Builds the layer that holds the plates over combatants, along with one inactive plate to clone.
 * BuildOverheadPlates creates the stretched layer, puts the controller on it and hands it the
 * canvas, the layer's rectangle and the template. BuildTemplate assembles the plate out of widgets
 * and stores the parts a clone must be able to change in the fields of CombatantOverheadView. Only
 * layout and starting looks are decided here; the labels begin empty or at "0".
 */
#include "game/match_ui/overhead_plates_view.h"
#include "game/localization/ui_localization_root.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprites.h"
#include "game/common/combatant_relation.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::ui::Color;
using engine::ui::TextAnchor;
using engine::ui::UiTheme;
namespace sprites = engine::ui::sprites;
namespace w = widgets;
// The anchor points and the theme.
using namespace widgets;

constexpr Vector2 kPlateSize{150, 62};

// The plate template, hidden: clones are made active by their binding.
CombatantOverheadView* BuildTemplate(GameObject* parent) {
  const UiTheme& theme = UiTheme::Default();
  GameObject* plate = w::Box("Overhead Template", parent, kCentre, {0.5f, 0}, {0, 0}, kPlateSize);
  auto* view = plate->AddComponent<CombatantOverheadView>();
  view->rectangle = engine::ui::RectOf(plate);
  view->canvasGroup = plate->AddComponent<engine::ui::CanvasGroup>();
  // Plates float over the match, so without this they would catch pointer hits meant for whatever
  // lies behind them.
  view->canvasGroup->SetBlocksRaycasts(false);

  // A soft backing keeps the name readable over bright walls and grass.
  engine::ui::Image* backing =
      w::Panel("Backing", plate, Color(theme.panel.r, theme.panel.g, theme.panel.b, 0.55f),
               {0.5f, 1}, {0.5f, 1}, {0, 2}, {150, 44}, 8);
  backing->SetRaycastTarget(false);
  // The rows hang from the plate's top edge, so y runs downwards from 0: the name takes 0 to -22,
  // the health bar -22 to -38 and the magazine -42 to -50, all within the plate's height of 62.
  GameObject* name = w::Box("Name", plate, {0.5f, 1}, {0.5f, 1}, {0, 0}, {150, 22});
  view->nameLabel =
      w::Label("Label", name, "", w::kSmall, common::kAllyNameColor, TextAnchor::MiddleCenter);
  localization::UiLocalizationRoot::Exempt(view->nameLabel.get());

  engine::ui::Slider* health = w::Bar("Health", plate, common::kEnemyNameColor, {132, 16});
  w::Place(health->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -22}, {132, 16});
  if (auto* fill = health->fillRect()->gameObject()->GetComponent<engine::ui::Image>())
    fill->SetColor(Color(0.36f, 0.78f, 0.42f, 1));
  view->healthSlider = health;
  view->healthLabel =
      w::Label("Label", health->gameObject(), "", 13, theme.text, TextAnchor::MiddleCenter);

  // The magazine row: segments laid out left to right, one per round.
  GameObject* ammo = w::Box("Ammo", plate, {0.5f, 1}, {0.5f, 1}, {0, -42}, {132, 8});
  view->ammoRoot = ammo;
  GameObject* segments = w::Box("Segments", ammo, kCentre, kCentre, {0, 0}, {132, 8});
  engine::ui::RectOf(segments)->SetStretch();
  auto* row = segments->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->SetSpacing(3);
  // The group sizes the segments itself, so the row stays 132 wide for any magazine: four rounds
  // get (132 - 3 * 3) / 4 = 30.75 each.
  row->SetChildControlWidth(true);
  row->SetChildControlHeight(true);
  row->SetChildForceExpandWidth(true);
  row->SetChildForceExpandHeight(true);
  view->ammoSegmentsRoot = engine::ui::RectOf(segments);
  // The template segment hangs under the ammo box, not under the layout row, so it never takes up
  // a slot among the real segments.
  engine::ui::Image* segment =
      engine::ui::controls::CreateImage("Segment", ammo, sprites::RoundedPanel(3), theme.accent);
  segment->SetRaycastTarget(false);
  segment->gameObject()->SetActive(false);
  view->ammoSegmentTemplate = segment;
  view->ammoEmptySprite = sprites::RoundedPanel(3);

  // What it carries, beside the name.
  GameObject* carried = w::Box("Carried", plate, {1, 1}, {0, 1}, {2, 0}, {48, 22});
  view->carriedCellsRoot = carried;
  engine::ui::Image* icon =
      engine::ui::controls::CreateImage("Icon", carried, sprites::Icon("gem"), theme.fill);
  w::Place(icon->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {20, 20});
  view->carriedCellsIcon = icon;
  view->powerUpIcon = sprites::Icon("bolt");
  // The icon fills 0 to 20 of the carried box; the count starts at 22 and is 26 wide, which ends
  // exactly at the box's width of 48.
  GameObject* count = w::Box("Count", carried, {0, 0.5f}, {0, 0.5f}, {22, 0}, {26, 22});
  view->carriedCellsLabel =
      w::Label("Label", count, "0", w::kSmall, theme.text, TextAnchor::MiddleLeft);
  plate->SetActive(false);
  return view;
}

}  // namespace

CombatantOverheadHudController* BuildOverheadPlates(engine::ui::Canvas* canvas,
                                                    GameObject* parent) {
  GameObject* layer = engine::ui::CreateUiObject("Overheads", parent);
  engine::ui::RectOf(layer)->SetStretch();
  layer->transform().SetAsFirstSibling();
  auto* controller = layer->AddComponent<CombatantOverheadHudController>();
  controller->canvas = canvas;
  controller->overheadRoot = engine::ui::RectOf(layer);
  controller->viewTemplate = BuildTemplate(layer);
  return controller;
}

}  // namespace brasswold::match_ui

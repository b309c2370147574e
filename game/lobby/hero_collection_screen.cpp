/*
 * Builds the hero collection page: header, tabs, scrolling grid of cards, details column and
 * unlock modal. The builders create the objects and wire them into the components that run them,
 * with TankSelectionController tying the parts together. Order matters in BuildHeroCollection: the
 * cards go into the grid's first row, the upgrade box writes into the details view, and the tabs
 * are given the grid, the details column and the action buttons once those exist. The modal comes
 * last so that it lies over the rest, and the page is returned switched off.
 */
#include "game/lobby/hero_collection_screen.h"

#include <array>
#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprites.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/lobby/hero_collection_layout.h"
#include "game/lobby/hero_unlock_panel.h"
#include "game/lobby/hero_upgrade_view.h"
#include "game/lobby/inventory_tabs.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/tank_card_view.h"
#include "game/lobby/tank_details_view.h"
#include "game/lobby/tank_selection_controller.h"
#include "game/lobby/tank_thumbnail_renderer.h"
#include "game/localization/localized_label.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;
using TextAnchor = engine::ui::TextAnchor;

// Rows for 21 heroes in rows of five, whatever the split between unlocked and locked.
constexpr int kAuthoredRows = 5;
constexpr float kHeaderHeight = 96;
constexpr float kTabsHeight = 52;
constexpr float kDetailsWidth = 440;
constexpr float kMargin = 24;
// Where the grid (below the tabs) and the details (below the header) begin.
constexpr float kGridTop = kHeaderHeight + 8 + kTabsHeight + 8;
// The details begin at 96 + 8 = 104. The grid also has to clear the tabs, so it begins at 96 + 8 +
// 52 + 8 = 164.
constexpr float kDetailsTop = kHeaderHeight + 8;

// Stretches `rect` over its parent less the given margins.
void Inset(ui::RectTransform* rect, float left, float top, float right, float bottom) {
  // With a centred pivot, unequal margins shift the centre by half their difference. The grid's
  // margins of 24 left, 164 top, 488 right and 24 bottom give a position of (-232, -70) and a size
  // of (-512, -188) relative to the parent.
  rect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, (bottom - top) / 2},
            {-(left + right), -(top + bottom)});
}

ui::RectTransform* Rect(GameObject* g) {
  return g->GetComponent<ui::RectTransform>();
}

// A label code fills, placed from the top of its parent.
ui::Text* TopText(const std::string& name, GameObject* parent, float size, int minSize,
                  ui::Color colour, float top, float height, bool bold,
                  TextAnchor alignment = TextAnchor::MiddleLeft, float inset = 24) {
  ui::Text* t = widgets::CreateFittedText(name, parent, size, minSize, colour, alignment, bold);
  // `inset` is taken off both sides: the default 24 makes the text 48 narrower than its parent.
  // `top` is negated because y grows upwards.
  t->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * inset, height});
  // These labels lie over buttons and pictures, so they must not take pointer hits.
  t->SetRaycastTarget(false);
  return t;
}

// A label kept on one line: a long translation shrinks instead of wrapping out of sight.
ui::Text* OneLine(ui::Text* t) {
  // Overflow rules out line breaks, which leaves best fit to shrink the text down to its minimum
  // size.
  t->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
  return t;
}

// ---- a card, authored at 450 x 655 and scaled by the grid ----

void BuildStars(GameObject* card, TankCardView* view) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* stars = ui::CreateUiObject("Stars", card);
  // Five steps of 64 make 320. Star i starts at 64 * i + 2 and is 58 wide, so neighbours are 6
  // apart and the last one ends at 316.
  Rect(stars)->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 185}, {5 * 64, 60});
  for (int i = 0; i < 5; ++i) {
    ui::Image* slot = controls::CreateImage("Star_" + std::to_string(i), stars,
                                            ui::sprites::Icon("star"), theme.field);
    slot->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {i * 64.0f + 2, 0}, {58, 58});
    slot->SetRaycastTarget(false);
    // The lit star lies exactly over the dull one, so showing or hiding this child changes the
    // star without moving anything.
    ui::Image* lit = controls::CreateImage("Active", slot->gameObject(), ui::sprites::Icon("star"),
                                           theme.accent);
    lit->rectTransform()->SetStretch();
    lit->SetRaycastTarget(false);
  }
  // The view is given just the root. The order of the slots and the child name "Active" are
  // therefore part of what it can rely on; keep them when changing the stars.
  view->starsRoot = stars;
}

void BuildPowerBar(GameObject* card, TankCardView* view) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The badge covers 28 to 124 from the left and 22 to 118 from the bottom. The track starts at
  // 140 and, 32 high from 54, is centred on the same height, 70.
  ui::Image* badge = controls::CreatePanel("PowerBadge", card, theme.button, 40);
  badge->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {28, 22}, {96, 96});
  badge->SetRaycastTarget(false);
  view->powerLevelLabel = TopText("PowerLevel", badge->gameObject(), 64, 30, theme.buttonText, 0,
                                  96, true, TextAnchor::MiddleCenter, 0);
  ui::Image* track = controls::CreatePanel("PowerTrack", card, theme.track, 12);
  // The size of -168 is the 140 on the left plus 28 on the right, so the bar is 282 wide on a
  // 450-wide card.
  track->rectTransform()->Set({0, 0}, {1, 0}, {0, 0}, {140, 54}, {-168, 32});
  track->SetRaycastTarget(false);
  ui::Image* fill = controls::CreatePanel("PowerFill", track->gameObject(), theme.fill, 12);
  // Starts out covering the whole track. The pivot on the left edge means that a change of width
  // grows or shrinks it from the left.
  fill->rectTransform()->Set({0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  fill->SetRaycastTarget(false);
  view->powerProgressFill = fill;
  ui::Text* progress = OneLine(widgets::CreateFittedText("PowerProgress", card, 56, 30, theme.text,
                                                         TextAnchor::LowerCenter, true));
  // Covers 122 to 182 from the card's bottom, between the badge, which ends at 118, and the stars,
  // which start at 185.
  progress->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 122}, {-32, 60});
  view->powerProgressLabel = progress;
}

void BuildLock(GameObject* card, TankCardView* view) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* lock = controls::CreatePanel("Lock", card, {0.02f, 0.03f, 0.06f, 0.55f});
  // The same rect as the thumbnail's in BuildCard, so the dark shade covers the picture exactly.
  // Change the two together.
  lock->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -84}, {-24, 266});
  lock->SetRaycastTarget(false);
  view->lockRoot = lock->gameObject();
  ui::Image* icon =
      controls::CreateImage("Icon", lock->gameObject(), ui::sprites::Icon("lock"), theme.text);
  icon->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  icon->SetRaycastTarget(false);
  // Over the darkened picture, above and below the lock.
  view->lockedRarityLabel =
      OneLine(TopText("Rarity", card, 56, 28, theme.text, 96, 64, true, TextAnchor::MiddleCenter));
  // Both labels are children of the card, not of the shade, so switching lockRoot does not switch
  // them. Rarity covers 96 to 160, the icon 167 to 267 and the cost 280 to 348, all within the
  // picture's 84 to 350.
  view->unlockCostLabel =
      TopText("UnlockCost", card, 64, 30, theme.accent, 280, 68, true, TextAnchor::MiddleCenter);
}

// Builds one card inside `slot` and returns its view with the references set. The parts are
// siblings drawn in the order they are made, so the lock's shade has to follow the picture and the
// rarity frame comes last.
TankCardView* BuildCard(GameObject* slot, const characters::HeroDefinition& hero) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  const Vector2 size{HeroCollectionLayout::kCardWidth, HeroCollectionLayout::kCardHeight};
  widgets::Card card = widgets::CreateCard("Card_" + hero.Id(), slot, size);
  // The card keeps its authored size, centred in the slot. The grid resizes the slot and gives the
  // card a scale instead, so the numbers below stay in authored units.
  Rect(card.root)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  card.glow->gameObject()->SetActive(false);
  auto* view = card.root->AddComponent<TankCardView>();
  view->button = card.button;
  view->selectionFrame = card.frame;

  GameObject* picture = ui::CreateUiObject("Thumbnail", card.root);
  Rect(picture)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -84}, {-24, 266});
  auto* raw = picture->AddComponent<ui::RawImage>();
  auto* thumbnail = picture->AddComponent<TankThumbnailRenderer>();
  // The renderer needs the image it draws to, so the RawImage is added first.
  thumbnail->targetImage = raw;
  view->thumbnail = thumbnail;
  // Stays empty while the catalog has no portrait for the hero: the thumbnail shows instead.
  ui::Image* portrait = controls::CreateImage("Portrait", picture, nullptr, ui::kWhite);
  portrait->rectTransform()->SetStretch();
  portrait->SetRaycastTarget(false);
  portrait->SetPreserveAspect(true);
  // The image lies over the whole thumbnail, so it is switched off when there is no portrait to
  // show. No sprite is assigned here even when the catalog has one.
  if (!hero.Presentation() || !hero.Presentation()->Portrait())
    portrait->gameObject()->SetActive(false);
  view->portrait = portrait;

  view->nameLabel = OneLine(
      TopText("Name", card.root, 64, 30, theme.text, 12, 68, true, TextAnchor::MiddleCenter));
  BuildLock(card.root, view);
  BuildStars(card.root, view);
  BuildPowerBar(card.root, view);
  ui::Text* selected = widgets::CreateLabel("Selected", card.root, "SELECTED", 52, theme.accent,
                                            TextAnchor::MiddleCenter);
  // CreateLabel is used for its fixed caption, so the bold style and the best-fit range of 28 to
  // 52 that CreateFittedText takes as arguments are set by hand.
  selected->SetFontStyle(ui::FontStyle::Bold);
  selected->SetResizeTextForBestFit(true);
  selected->SetResizeTextMinSize(28);
  selected->SetResizeTextMaxSize(52);
  // Starts 2 units below the picture, which ends at 84 + 266 = 350.
  selected->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -352}, {-40, 56});
  OneLine(selected);
  view->selectedLabel = selected;

  ui::Image* frame = controls::CreateImage("RarityFrame", card.root,
                                           ui::sprites::RoundedFrame(theme.radius, 6), ui::kWhite);
  // Slicing keeps the corners and the 6-unit border in proportion while the frame is stretched
  // over the card.
  frame->SetType(ui::Image::Type::Sliced);
  frame->rectTransform()->SetStretch();
  frame->SetRaycastTarget(false);
  view->rarityFrame = frame;
  // One frame sprite serves each rarity; the tints tell them apart. The image is created white so
  // that a tint shows unchanged.
  view->raritySprites.fill(frame->sprite());
  view->rarityTints = widgets::RarityTints();
  view->hasRarityTints = true;
  widgets::FinishCard(card);
  return view;
}

// ---- the grid ----

struct Grid {
  // The root is what gets shown or hidden as a whole; the layout is needed to reach the rows when
  // the cards are made.
  GameObject* root = nullptr;
  HeroCollectionLayout* layout = nullptr;
};

// The text stays empty here, since Reorder writes the translated heading.
ui::Text* BuildGroupHeader(const std::string& name, GameObject* content) {
  ui::Text* header = widgets::CreateFittedText(name, content, 24, 16, ui::UiTheme::Default().accent,
                                               TextAnchor::LowerLeft, true);
  auto* element = header->gameObject()->AddComponent<ui::LayoutElement>();
  // The column controls its children's heights, so the header has to state its own. Having no
  // horizontal layout group, it is passed over when the rows are resized.
  element->SetPreferredHeight(40);
  return header;
}

Grid BuildGrid(GameObject* page) {
  ui::ScrollRect* scroll = controls::CreateScrollView("HeroGrid", page, {0, 0});
  GameObject* root = scroll->gameObject();
  // The right margin is 440 + 2 * 24 = 488: the details column, the page margin beyond it and a
  // gap of 24 between the two.
  Inset(Rect(root), kMargin, kGridTop, kDetailsWidth + 2 * kMargin, kMargin);
  root->GetComponent<ui::Image>()->SetColor(ui::UiTheme::Default().panel);
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetScrollSensitivity(40);

  GameObject* content = scroll->content()->gameObject();
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->SetPadding({16, 16, 8, 16});
  column->SetSpacing(8);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandWidth(true);
  // Rows keep the preferred height the layout gives them instead of being stretched to fill spare
  // room.
  column->SetChildForceExpandHeight(false);
  auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
  // The content grows with the column's preferred height, which gives the scroll view its range.
  fitter->SetVerticalFit(ui::ContentSizeFitter::FitMode::PreferredSize);

  auto* layout = root->AddComponent<HeroCollectionLayout>();
  layout->viewport = scroll->viewport();
  layout->content = scroll->content();
  // The header, the rows and the locked header are created in the order they are shown; Reorder
  // later moves the locked header in between the rows.
  layout->unlockedHeader = BuildGroupHeader("UnlockedHeader", content);
  for (int i = 0; i < kAuthoredRows; ++i) {
    GameObject* row = ui::CreateUiObject("Row_" + std::to_string(i), content);
    auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
    group->SetSpacing(0);
    group->SetChildAlignment(TextAnchor::MiddleLeft);
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    // Without expansion a part-filled row keeps its cards at normal width on the left: two cards
    // take two fifths of a full row rather than half each.
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    // LateUpdate sets the row's height through this element and would skip the height of a row
    // without it.
    row->AddComponent<ui::LayoutElement>();
    layout->rows.push_back(Rect(row));
  }
  layout->lockedHeader = BuildGroupHeader("LockedHeader", content);
  return {root, layout};
}

// Every hero of the catalog gets a card in a slot of the first row; the layout sorts them.
void BuildCards(TankSelectionController* screen, const Grid& grid) {
  const auto catalog = characters::CharacterCatalog::Load();
  // Without a catalog the grid stays without cards and `tanks` gains no entries.
  if (!catalog) return;
  // front() needs at least one row, which holds as long as kAuthoredRows is above zero.
  GameObject* firstRow = grid.layout->rows.front()->gameObject();
  for (const auto& hero : catalog->Heroes()) {
    // A hero without a loadout gets neither a card nor an entry, as the entry is built around the
    // loadout.
    if (!hero || !hero->Loadout()) continue;
    GameObject* slot = ui::CreateUiObject("Slot_" + hero->Id(), firstRow);
    // Receives the card's width and height from the layout; a slot without it would not be sized.
    slot->AddComponent<ui::LayoutElement>();
    TankSelectionData entry;
    entry.loadout = hero->Loadout();
    // The card has to be the slot's first child, since that is where the layout looks for the view
    // to scale.
    entry.card = BuildCard(slot, *hero);
    screen->tanks.push_back(std::move(entry));
  }
}

// ---- the details column ----

struct Stat {
  const char* caption;
  ui::Text* value;
};

// Makes one cell of a two-column table, a small caption over its value, and returns the value's
// text for the caller to keep. `caption` is for callers that want to change the caption too, and
// may be null.
ui::Text* BuildStat(GameObject* parent, const std::string& english, int column, int row,
                    ui::Text** caption = nullptr) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* cell = ui::CreateUiObject("Stat_" + english, parent);
  // Column 1 runs from half the width to the right edge. Rows are 58 apart and 56 high, so row 1
  // ends at 114, inside the 116-high block BuildDetails makes for two rows.
  Rect(cell)->Set({column * 0.5f, 1}, {column * 0.5f + 0.5f, 1}, {0, 1}, {0, -row * 58.0f},
                  {-8, 56});
  ui::Text* label =
      widgets::CreateLabel("Caption", cell, english, 16, theme.mutedText, TextAnchor::UpperLeft);
  label->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 22});
  if (caption) *caption = label;
  ui::Text* value = OneLine(
      widgets::CreateFittedText("Value", cell, 24, 12, theme.text, TextAnchor::UpperLeft, true));
  // Starts where the 22-high caption ends and reaches 54 of the cell's 56.
  value->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {0, -22}, {0, 32});
  return value;
}

TankDetailsView* BuildDetails(GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  auto* details = panel->AddComponent<TankDetailsView>();
  // The column is stacked by fixed offsets from its top: name 14 to 56, rarity 58 to 84, stats 94
  // to 210, moves 212 to 270, descriptions 272 to 310 and 312 to 350. Making one taller means
  // moving those below it.
  details->nameLabel = TopText("Name", panel, 32, 20, theme.text, 14, 42, true);
  details->rarityLabel = TopText("Rarity", panel, 18, 14, theme.accent, 58, 26, true);

  GameObject* stats = ui::CreateUiObject("Stats", panel);
  Rect(stats)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -94}, {-48, 116});
  details->healthValue = BuildStat(stats, "HEALTH", 0, 0);
  details->movementValue = BuildStat(stats, "SPEED", 1, 0);
  details->damageValue = BuildStat(stats, "DAMAGE", 0, 1);
  details->reloadValue = BuildStat(stats, "AMMO", 1, 1);

  ui::Text* caption = nullptr;
  GameObject* moves = ui::CreateUiObject("Moves", panel);
  Rect(moves)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -212}, {-48, 58});
  // The attack's caption is kept as well as its value, so the view can reword it. The ultimate's
  // keeps the text given here.
  details->abilityValue = BuildStat(moves, "ATTACK", 0, 0, &caption);
  details->abilityCaption = caption;
  details->ultimateValue = BuildStat(moves, "ULTIMATE", 1, 0);
  auto description = [panel, &theme](const std::string& name, float top) {
    ui::Text* t = widgets::CreateFittedText(name, panel, 16, 12, theme.mutedText,
                                            TextAnchor::UpperLeft, false);
    t->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-48, 38});
    return t;
  };
  details->attackDescriptionLabel = description("AttackDescription", 272);
  details->ultimateDescriptionLabel = description("UltimateDescription", 312);
  return details;
}

// Needs screen->detailsView to be set already, because the preview text is stored there too. It
// fills fields of three components: the returned view, the controller and the details view.
HeroUpgradeView* BuildUpgrade(GameObject* panel, TankSelectionController* screen) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* box = controls::CreatePanel("Upgrade", panel, theme.panelRaised);
  // Sits 88 to 208 above the panel's bottom, leaving 8 units over the select button, which ends at
  // 80.
  box->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 88}, {-48, 120});
  GameObject* root = box->gameObject();
  auto* view = root->AddComponent<HeroUpgradeView>();
  // The left column: what the next level brings; the button on the right.
  constexpr float kColumn = 392 - 150 - 28;
  // The box is 440 - 48 = 392 wide, so the column is 392 - 150 - 28 = 214 and runs from 14 to 228.
  // The button, 150 wide and 12 from the right edge, starts at 230.
  const auto left = [root](ui::Text* t, float top, float height) {
    t->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {14, -top}, {kColumn, height});
    return t;
  };
  // Despite the field's name this is the state line in the left column. The button's own caption
  // goes to screen->upgradeLabel below.
  view->buttonLabel = left(
      widgets::CreateFittedText("State", root, 16, 12, theme.accent, TextAnchor::MiddleLeft, true),
      8, 22);
  view->powerLabel = left(
      widgets::CreateFittedText("Power", root, 20, 14, theme.text, TextAnchor::MiddleLeft, true),
      30, 28);
  ui::Text* preview = left(widgets::CreateFittedText("StatsPreview", root, 16, 11, theme.mutedText,
                                                     TextAnchor::UpperLeft, false),
                           62, 50);
  view->statsPreview = preview;
  // One text is shared by two components, so whichever writes last decides what it shows.
  screen->detailsView->powerSummaryLabel = preview;

  GameObject* cost = ui::CreateUiObject("Cost", root);
  // Shares the top line with the state text: right-aligned to the column's end, it covers 128 to
  // 228.
  Rect(cost)->Set({0, 1}, {0, 1}, {1, 1}, {14 + kColumn, -8}, {100, 22});
  view->costRoot = cost;
  ui::Image* coin = controls::CreateImage("Coin", cost, ui::sprites::Icon("coin"), theme.accent);
  coin->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {20, 20});
  view->coinsLabel =
      widgets::CreateFittedText("Coins", cost, 16, 12, theme.accent, TextAnchor::MiddleRight, true);
  // Leaves the first 24 units to the 20-wide coin.
  view->coinsLabel->rectTransform()->Set({0, 0}, {1, 1}, {0, 0.5f}, {24, 0}, {-24, 0});

  ui::Button* button = widgets::CreateButton("Button_Upgrade", root, "UPGRADE", {150, 96},
                                             widgets::ButtonStyle::Primary);
  button->GetComponent<ui::RectTransform>()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0},
                                                 {150, 96});
  screen->upgradeButton = button;
  screen->upgradeLabel = button->GetComponentInChildren<ui::Text>();
  // The label is the controller's: it carries the price.
  if (auto* fixed = button->GetComponentInChildren<localization::LocalizedLabel>())
    fixed->SetEnabled(false);
  view->buttonImage = button->GetComponent<ui::Image>();
  view->availableSprite = view->buttonImage->sprite();
  // The three states share one sprite, so swapping sprites changes nothing visible in this screen.
  view->insufficientSprite = view->availableSprite;
  view->maxSprite = view->availableSprite;
  return view;
}

// Adds the component to the details panel itself and builds the cost box near its bottom. That box
// covers 88 to 234 and so overlaps the upgrade box; the caller passes the latter on as
// upgradePreview so that the panel can deal with both.
HeroUnlockPanel* BuildUnlock(GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  auto* unlock = panel->AddComponent<HeroUnlockPanel>();
  ui::Image* costs = controls::CreatePanel("Costs", panel, theme.panelRaised);
  costs->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 88}, {-48, 146});
  unlock->costsRoot = costs->gameObject();
  ui::Text* balances = widgets::CreateFittedText("Balances", costs->gameObject(), 18, 12,
                                                 theme.text, TextAnchor::UpperLeft, true);
  // Covers 8 to 54 from the top. The buttons, 80 high and 12 above the bottom of a 146-high box,
  // also begin at 54, so the two meet without overlapping.
  balances->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-28, 46});
  unlock->balancesLabel = balances;
  auto currency = [&](const std::string& name, const char* english, float x,
                      widgets::ButtonStyle style, const char* icon) {
    ui::Button* b = widgets::CreateButton(name, costs->gameObject(), english, {176, 80}, style);
    // `x` is 0 or 1 and serves as both anchor and pivot, pinning the button to the left or the
    // right edge with 14 units to spare. Two buttons of 176 in a width of 392 leave 12 between
    // them.
    b->GetComponent<ui::RectTransform>()->Set({x, 0}, {x, 0}, {x, 0}, {x == 0 ? 14.0f : -14.0f, 12},
                                              {176, 80});
    // Taken before the price is added, while the caption is the button's text to be found.
    ui::Text* label = b->GetComponentInChildren<ui::Text>();
    label->rectTransform()->Set({0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -8});
    ui::Text* price = widgets::CreateFittedText("Price", b->gameObject(), 20, 14, label->color(),
                                                TextAnchor::MiddleCenter, true);
    // The price takes the lower part of the button and the caption the upper. Its shift of 12 to
    // the right makes room for the icon at the left.
    price->rectTransform()->Set({0, 0}, {1, 0.42f}, {0.5f, 0}, {12, 4}, {-40, 0});
    ui::Image* mark =
        controls::CreateImage("Icon", b->gameObject(), ui::sprites::Icon(icon), label->color());
    mark->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {28, 8}, {24, 24});
    mark->SetRaycastTarget(false);
    // The price is returned along with the button because the panel writes to it separately from
    // the caption.
    return std::pair{b, price};
  };
  auto [credits, creditsPrice] = currency("Button_UnlockCredits", "UNLOCK WITH CREDITS", 0,
                                          widgets::ButtonStyle::Primary, "bolt");
  auto [gems, gemsPrice] =
      currency("Button_UnlockGems", "UNLOCK WITH GEMS", 1, widgets::ButtonStyle::Secondary, "gem");
  unlock->creditsButton = credits;
  unlock->gemsButton = gems;
  // The caption was created with the button, ahead of the price, so it is the first text the
  // search meets.
  unlock->creditsButtonLabel = credits->GetComponentInChildren<ui::Text>();
  unlock->gemsButtonLabel = gems->GetComponentInChildren<ui::Text>();
  unlock->creditsPriceLabel = creditsPrice;
  unlock->gemsPriceLabel = gemsPrice;
  return unlock;
}

// A modal over the whole page: it dims what lies beneath and takes every click.
void BuildDialog(GameObject* page, HeroUnlockPanel* unlock) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* dim = controls::CreatePanel("UnlockDialog", page, {0, 0, 0, 0.6f}, 0);
  dim->rectTransform()->SetStretch();
  GameObject* modal = dim->gameObject();
  // The panel keeps the modal's root, so showing or hiding that one object covers the dim and the
  // box.
  unlock->dialog = modal;
  ui::Image* box = controls::CreatePanel("Box", modal, theme.panel);
  box->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 360});
  GameObject* b = box->gameObject();
  unlock->dialogTitle =
      TopText("Title", b, 32, 20, theme.accent, 24, 44, true, TextAnchor::MiddleCenter);
  ui::Image* portrait = controls::CreateImage("Portrait", b, nullptr, ui::kWhite);
  // Has no sprite and zero size, so it takes no room; the name at 84 follows the title, which ends
  // at 68.
  portrait->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -76}, {0, 0});
  unlock->dialogPortrait = portrait;
  unlock->dialogName =
      TopText("Name", b, 26, 16, theme.text, 84, 40, true, TextAnchor::MiddleCenter);
  unlock->dialogBody =
      TopText("Body", b, 22, 14, theme.mutedText, 136, 84, false, TextAnchor::MiddleCenter);
  ui::Button* confirm = widgets::CreateButton("Button_Confirm", b, "UNLOCK", {230, 68},
                                              widgets::ButtonStyle::Primary);
  confirm->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-32, 28}, {230, 68});
  ui::Button* cancel = widgets::CreateButton("Button_Cancel", b, "CANCEL", {230, 68});
  // In the 560-wide box cancel covers 32 to 262 and confirm 298 to 528.
  cancel->GetComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {32, 28}, {230, 68});
  unlock->confirmButton = confirm;
  unlock->cancelButton = cancel;
  unlock->confirmLabel = confirm->GetComponentInChildren<ui::Text>();
  unlock->cancelLabel = cancel->GetComponentInChildren<ui::Text>();
  // The panel writes these labels for the dialog's state.
  for (ui::Button* button : {confirm, cancel})
    if (auto* fixed = button->GetComponentInChildren<localization::LocalizedLabel>())
      fixed->SetEnabled(false);
  // Stays hidden until it is opened; left active, its full-page dim would take the page's clicks.
  modal->SetActive(false);
}

// ---- the tabs ----

InventoryTabs* BuildTabs(GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  auto* tabs = page->AddComponent<InventoryTabs>();
  GameObject* bar = ui::CreateUiObject("Tabs", page);
  Rect(bar)->Set({0, 1}, {0, 1}, {0, 1}, {kMargin, -(kHeaderHeight + 8)}, {3 * 200, kTabsHeight});
  // The position in this list is the tab's index in tabButtons, tabLabels and tabFocus, and the
  // word is both its caption and part of its object name. The bar's width of 3 * 200 has to follow
  // the count.
  constexpr std::array<const char*, 3> names = {"HEROES", "ITEMS", "SKINS"};
  for (size_t i = 0; i < names.size(); ++i) {
    ui::Button* tab =
        widgets::CreateButton(std::string("Tab_") + names[i], bar, names[i], {188, kTabsHeight});
    // Steps of 200 with a width of 188 leave 12 between tabs.
    tab->GetComponent<ui::RectTransform>()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {i * 200.0f, 0},
                                                {188, kTabsHeight});
    tab->targetGraphic()->SetColor(theme.panel);
    ui::Image* focus = controls::CreatePanel("Focus", tab->gameObject(), theme.accent, 3);
    // A 5-high underline along the tab's bottom edge, 12 short of it on either side.
    focus->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-24, 5});
    focus->SetRaycastTarget(false);
    tabs->tabButtons[i] = tab;
    tabs->tabLabels[i] = tab->GetComponentInChildren<ui::Text>();
    tabs->tabFocus[i] = focus->gameObject();
  }

  ui::Image* placeholder = controls::CreatePanel("Placeholder", page, theme.panel);
  // Unlike the grid it leaves just the page margin on the right, so it also covers the place of
  // the details column.
  Inset(placeholder->rectTransform(), kMargin, kGridTop, kMargin, kMargin);
  tabs->placeholder = placeholder->gameObject();
  tabs->placeholderTitle = TopText("Title", placeholder->gameObject(), 44, 24, theme.text, 180, 56,
                                   true, TextAnchor::MiddleCenter);
  tabs->comingSoon = TopText("ComingSoon", placeholder->gameObject(), 24, 16, theme.accent, 244, 36,
                             true, TextAnchor::MiddleCenter);
  // Starts hidden, while the hero content is built active.
  placeholder->gameObject()->SetActive(false);
  return tabs;
}

}  // namespace

// Creates the page under `root` and returns its controller, through which the rest of the lobby
// reaches it.
TankSelectionController* BuildHeroCollection(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* page = widgets::CreatePage("HeroCollection", root);
  widgets::ScreenHeader header = widgets::CreateScreenHeader(page, "HEROES", "");
  auto* screen = page->AddComponent<TankSelectionController>();
  screen->backButton = header.back;
  // The header's subtitle serves as the unlocked count, so the localized label on it is disabled
  // to keep it from overwriting the number.
  screen->unlockedCountLabel = header.subtitle;
  if (auto* fixed = header.subtitle->GetComponent<localization::LocalizedLabel>())
    fixed->SetEnabled(false);

  InventoryTabs* tabs = BuildTabs(page);
  const Grid grid = BuildGrid(page);
  screen->heroScrollRoot = grid.root;
  BuildCards(screen, grid);

  ui::Image* panel = controls::CreatePanel("Details", page, theme.panel);
  // The centre moves by (24 - 104) / 2 = -40 and the height shrinks by 128, which leaves 104 free
  // above and 24 below.
  panel->rectTransform()->Set({1, 0}, {1, 1}, {1, 0.5f}, {-kMargin, (kMargin - kDetailsTop) / 2},
                              {kDetailsWidth, -(kDetailsTop + kMargin)});
  GameObject* side = panel->gameObject();
  // Has to come before BuildUpgrade, which dereferences this field.
  screen->detailsView = BuildDetails(side);
  screen->upgradeView = BuildUpgrade(side, screen);
  HeroUnlockPanel* unlock = BuildUnlock(side);
  unlock->upgradePreview = screen->upgradeView->gameObject();
  screen->unlockPanel = unlock;

  ui::Button* select = widgets::CreateButton("Button_Select", side, "SELECT", {0, 64},
                                             widgets::ButtonStyle::Primary);
  // Replaces the zero width given at creation: stretched across the panel with 24 free on either
  // side, 16 to 80 from the bottom.
  select->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-48, 64});
  screen->primaryButton = select;

  GameObject* modePanel = ui::CreateUiObject("SelectedMode", header.bar->gameObject());
  // Hangs in the header bar's right end, so the message is independent of the tabs' content.
  Rect(modePanel)->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-kMargin, 0}, {560, 40});
  screen->selectedModePanel = modePanel;
  screen->selectedModeLabel = widgets::CreateFittedText("Message", modePanel, 20, 14, theme.danger,
                                                        TextAnchor::MiddleRight, true);
  screen->selectedModeLabel->rectTransform()->SetStretch();
  modePanel->SetActive(false);

  // The grid and the details column are listed together because both belong to the hero tab; the
  // placeholder covers the area of both.
  tabs->heroContent = {grid.root, side};
  tabs->heroActions = {select->gameObject(), screen->upgradeButton->gameObject()};
  // Last among the page's children, so that the dim is drawn over them and gets the clicks first.
  BuildDialog(page, unlock);
  page->SetActive(false);
  return screen;
}

}  // namespace brasswold::lobby

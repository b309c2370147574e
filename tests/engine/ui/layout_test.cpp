/*
 * Builds small trees of layout groups, fitters and elements and checks the sizes and positions
 * they end up with. A test sets properties, runs the layout with Canvas::ForceUpdateCanvases or a
 * full frame, and only then reads rectangles, because changes show up in them after the update.
 * Most checks use world rectangles on a canvas of scale 1, where y grows upwards, so a stack that
 * starts at the top is measured from yMax. The first two tests share a scrolling card grid:
 * BuildGrid makes the tree without card sizes, and FitGrid computes and sets them for the current
 * viewport.
 */
#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

using LayoutTest = UiTest;

// Corners 0 and 2 are diagonal opposites, lower left and upper right, which is enough for a
// rectangle that isn't rotated. Unlike size(), the result includes the scale of the object and its
// parents.
Rect WorldRect(const RectTransform* rt) {
  auto c = rt->GetWorldCorners();
  return Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
}

// The hero grid: a scroll view whose content (top-anchored, a vertical layout group sized by a
// content size fitter) stacks a header, rows of slots and a second header. Each row has a
// horizontal layout group and a layout element; each slot a layout element and a card as
// first child.
struct HeroGrid {
  RectTransform* viewport;
  RectTransform* content;
  std::vector<RectTransform*> rows;
  // Filled row by row: slot i of row r is at r * perRow + i, and its card has the same index in
  // cards.
  std::vector<RectTransform*> slots;
  std::vector<RectTransform*> cards;
};

// Rows and slots get layout elements without sizes, so FitGrid has to run before the layout is
// worth measuring.
HeroGrid BuildGrid(core::GameObject* canvas, Vector2 viewportSize, int rowCount, int perRow) {
  HeroGrid g;
  auto* scrollGo = CreateUiObject("HeroScroll", canvas);
  auto* scroll = scrollGo->AddComponent<ScrollRect>();
  g.viewport = scrollGo->GetComponent<RectTransform>();
  g.viewport->Set({0, 0}, {0, 0}, {0, 0}, {20, 20}, viewportSize);
  g.viewport->gameObject()->AddComponent<RectMask2D>();
  auto* contentGo = CreateUiObject("Content", scrollGo);
  g.content = contentGo->GetComponent<RectTransform>();
  // Spans the viewport's width and hangs from its top edge. The content grows downwards, and a
  // positive y position scrolls it up.
  g.content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* column = contentGo->AddComponent<VerticalLayoutGroup>();
  // Keeps spare height from being spread over the rows, so they stack tightly at their preferred
  // heights.
  column->SetChildForceExpandHeight(false);
  column->SetChildControlHeight(true);
  // The 48 units on both sides are the 96 that FitGrid takes off the viewport's width.
  column->SetPadding(RectOffset(48, 48, 0, 0));
  auto* fitter = contentGo->AddComponent<ContentSizeFitter>();
  // The content becomes as high as its headers and rows together, which sets how far it can
  // scroll.
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(g.content);
  scroll->SetViewport(g.viewport);
  scroll->SetHorizontal(false);
  auto header = [&](const char* name) {
    auto* h = CreateUiObject(name, contentGo);
    h->AddComponent<LayoutElement>()->SetPreferredHeight(60);
  };
  header("UnlockedHeader");
  for (int r = 0; r < rowCount; ++r) {
    auto* row = CreateUiObject("Row", contentGo);
    auto* hl = row->AddComponent<HorizontalLayoutGroup>();
    hl->SetChildForceExpandWidth(false);
    hl->SetChildForceExpandHeight(false);
    row->AddComponent<LayoutElement>();
    g.rows.push_back(row->GetComponent<RectTransform>());
    for (int i = 0; i < perRow; ++i) {
      auto* slot = CreateUiObject("Slot", row);
      slot->AddComponent<LayoutElement>();
      g.slots.push_back(slot->GetComponent<RectTransform>());
      auto* card = CreateUiObject("Card", slot);
      auto* cardRt = card->GetComponent<RectTransform>();
      // Anchor and pivot are both the upper left corner, so a scaled card shrinks towards its
      // slot's corner and stays aligned with it. The size stays 450 x 655; only the scale changes.
      cardRt->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, {450, 655});
      card->AddComponent<Image>();
      g.cards.push_back(cardRt);
    }
  }
  header("LockedHeader");
  return g;
}

// The grid's fit: cards authored at 450 x 655, five across the viewport less 96, two rows in
// its height less 180, whichever is smaller.
float FitGrid(HeroGrid& g) {
  Vector2 size = g.viewport->size();
  // For a viewport 1056 wide: (1056 - 96) / 5 = 192. Below 496 units of width the floor of 80
  // takes over.
  float cardWidth = std::max((size.x - 96) / 5, 80.0f);
  // At 1056 x 1490 the width allows 192 / 450 = 0.427 and the height (1490 - 180) / 2 / 655 = 1,
  // so the width decides. At a height of 700 the height allows only 0.397 and decides instead.
  float scale = std::min(cardWidth / 450, (size.y - 180) * 0.5f / 655);
  float cardHeight = scale * 655;
  for (auto* row : g.rows) row->GetComponent<LayoutElement>()->SetPreferredHeight(cardHeight);
  for (auto* slot : g.slots) {
    auto* le = slot->GetComponent<LayoutElement>();
    // The slot keeps the full column width even when the height limits the scale, so a card can be
    // narrower than its slot.
    le->SetPreferredWidth(cardWidth);
    le->SetPreferredHeight(cardHeight);
  }
  // Slots don't take their size from the scaled card, which is why they are given the scaled
  // measures separately above.
  for (auto* card : g.cards) card->transform().SetLocalScale({scale, scale, scale});
  // Only requests the layout; the new rectangles can be read after the next canvas update.
  LayoutRebuilder::MarkLayoutForRebuild(g.content);
  return scale;
}

TEST_F(LayoutTest, HeroGridOf1056By1490GivesCards192WideAtScale192Over450) {
  auto* canvas = MakeCanvas();
  HeroGrid g = BuildGrid(canvas, {1056, 1490}, 5, 5);
  float scale = FitGrid(g);
  EXPECT_FLOAT_EQ(scale, 192.0f / 450.0f);
  Canvas::ForceUpdateCanvases();  // synchronous: no frame needed

  Rect view = WorldRect(g.viewport);
  for (int i = 0; i < 5; ++i) {
    Rect slot = WorldRect(g.slots[size_t(i)]);
    EXPECT_NEAR(slot.width, 192, 1e-3f);
    EXPECT_NEAR(slot.height, 279.47f, 0.01f);
    // The slots follow each other without gaps after the padding: 48, 240, 432 and so on.
    EXPECT_NEAR(slot.x - view.x, 48 + 192 * i, 1e-3f);
    // The card, first child of its slot, shows at the card scale: 192 x ~279.5.
    Rect card = WorldRect(g.cards[size_t(i)]);
    EXPECT_NEAR(card.width, 192, 1e-3f);
    EXPECT_NEAR(card.height, 655 * scale, 1e-3f);
  }
  // Header, five rows, header, stacked from the top.
  EXPECT_NEAR(g.content->size().y, 60 + 5 * 655 * scale + 60, 0.01f);
  EXPECT_NEAR(view.yMax() - WorldRect(g.rows[0]).yMax(), 60, 1e-3f);
  EXPECT_NEAR(WorldRect(g.rows[0]).yMin(), WorldRect(g.rows[1]).yMax(), 1e-3f);

  // A narrow viewport: cards 80 units wide at 80 / 450. Five of them no longer fit the row's
  // 304 units, so the row gives each slot its share between minimum (0) and preferred (80).
  g.viewport->SetSizeDelta({400, 1490});
  EXPECT_FLOAT_EQ(FitGrid(g), 80.0f / 450.0f);
  Canvas::ForceUpdateCanvases();
  // The card is sized by its scale, not by the row, so it stays 80 wide although its slot has
  // shrunk to 60.8.
  EXPECT_NEAR(WorldRect(g.cards[1]).width, 80, 1e-3f);
  EXPECT_NEAR(WorldRect(g.slots[1]).width, 304.0f / 5, 1e-3f);
  EXPECT_NEAR(WorldRect(g.slots[1]).x - WorldRect(g.viewport).x, 48 + 304.0f / 5, 1e-3f);
}

TEST_F(LayoutTest, RevealPutsARowsTopEdge16UnitsBelowTheViewportTop) {
  auto* canvas = MakeCanvas();
  // At this height the cards are 260 high, so the content measures 60 + 5 * 260 + 60 = 1420 and
  // can scroll by 720.
  HeroGrid g = BuildGrid(canvas, {1056, 700}, 5, 5);
  FitGrid(g);
  Canvas::ForceUpdateCanvases();
  for (int r : {0, 2, 4}) {
    SCOPED_TRACE(r);
    RectTransform* row = g.rows[size_t(r)];
    // Turns the row's pivot position into the distance of its top edge from the content's top,
    // less the gap of 16. Row 2 starts at 60 + 2 * 260 = 580, which gives 564.
    float target = -row->anchoredPosition().y - row->size().y * (1 - row->pivot().y) - 16;
    float maxScroll = std::max(0.0f, g.content->size().y - g.viewport->size().y);
    // Row 4 would need 1084 but gets the maximum of 720, so it is checked by the second branch;
    // rows 0 and 2, at 44 and 564, use the first.
    target = std::clamp(target, 0.0f, maxScroll);
    g.content->SetAnchoredPosition({0, target});
    float gap = WorldRect(g.viewport).yMax() - WorldRect(row).yMax();
    if (target > 0 && target < maxScroll) {
      EXPECT_NEAR(gap, 16, 1e-3f);
    }
    // Exact comparison works here because clamp returns the bound itself.
    if (target == maxScroll) {
      EXPECT_NEAR(WorldRect(g.content).yMin(), WorldRect(g.viewport).yMin(), 1e-3f);
    }
  }
}

// One child with fixed layout sizes.
RectTransform* Element(core::GameObject* parent, const char* name, float minW, float prefW,
                       float flexW, float minH = -1, float prefH = -1, float flexH = -1) {
  auto* go = CreateUiObject(name, parent);
  auto* le = go->AddComponent<LayoutElement>();
  le->SetMinWidth(minW);
  le->SetPreferredWidth(prefW);
  le->SetFlexibleWidth(flexW);
  le->SetMinHeight(minH);
  le->SetPreferredHeight(prefH);
  le->SetFlexibleHeight(flexH);
  return go->GetComponent<RectTransform>();
}

TEST_F(LayoutTest, HorizontalGroupSharesSpaceByMinPreferredAndFlexibleSizes) {
  auto* canvas = MakeCanvas();
  auto* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 100});
  auto* group = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // With expansion off, A, whose flexibility is 0, stays at its preferred width.
  group->SetChildForceExpandWidth(false);
  group->SetPadding(RectOffset(10, 10, 5, 5));
  group->SetSpacing(20);
  auto* a = Element(box->gameObject(), "A", 50, 100, 0);
  auto* b = Element(box->gameObject(), "B", 50, 100, 1);
  auto* c = Element(box->gameObject(), "C", 50, 100, 3);
  Canvas::ForceUpdateCanvases();
  // 500 - 20 padding - 40 spacing - 300 preferred = 140 spare, shared 1 : 3 by flexibility.
  EXPECT_NEAR(a->size().x, 100, 1e-3f);
  // B takes 35 of the spare 140 and C the other 105.
  EXPECT_NEAR(b->size().x, 135, 1e-3f);
  EXPECT_NEAR(c->size().x, 205, 1e-3f);
  EXPECT_NEAR(WorldRect(b).x, 10 + 100 + 20, 1e-3f);
  // Children fill the height less padding (force expand height is on).
  EXPECT_NEAR(a->size().y, 90, 1e-3f);
  EXPECT_NEAR(WorldRect(a).yMax(), 95, 1e-3f);

  // Between minimum and preferred: sizes interpolate.
  box->SetSizeDelta({20 + 40 + 225, 100});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(a->size().x, 75, 1e-3f);
  EXPECT_NEAR(c->size().x, 75, 1e-3f);
  EXPECT_NEAR(group->minWidth(), 20 + 40 + 150, 1e-3f);
  EXPECT_NEAR(group->preferredWidth(), 20 + 40 + 300, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupAlignsUncontrolledChildrenAndSkipsIgnoredOnes) {
  auto* canvas = MakeCanvas();
  auto* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 400});
  auto* group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Without control of either axis the group only places its children and leaves their sizes
  // alone.
  group->SetChildControlWidth(false);
  group->SetChildControlHeight(false);
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  group->SetChildAlignment(TextAnchor::LowerCenter);
  group->SetSpacing(10);
  auto* a =
      MakeRect("A", box->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  auto* ignored = MakeRect("Ignored", box->gameObject(), {0, 0}, {0, 0}, {0, 0}, {7, 7}, {10, 10});
  ignored->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  auto* b =
      MakeRect("B", box->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 30});
  auto* hidden = MakeRect("Hidden", box->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 500});
  // An inactive child takes no room; this one, 500 high, would not even fit the box.
  hidden->gameObject()->SetActive(false);
  Canvas::ForceUpdateCanvases();
  // Sizes as authored, stacked at the bottom, centred across.
  ExpectNear2(a->size(), Vector2(100, 50));
  EXPECT_NEAR(WorldRect(b).yMin(), 0, 1e-3f);
  // B fills 0 to 30 at the bottom, then come 10 units of spacing and A. The ignored child between
  // them adds neither height nor spacing.
  EXPECT_NEAR(WorldRect(a).yMin(), 40, 1e-3f);
  EXPECT_NEAR(WorldRect(a).center().x, 150, 1e-3f);
  EXPECT_NEAR(WorldRect(b).center().x, 150, 1e-3f);
  ExpectNear2(ignored->anchoredPosition(), Vector2(7, 7));

  // Activating a child lays the group out again at the next update.
  hidden->gameObject()->SetActive(true);
  hidden->SetSizeDelta({10, 100});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(hidden).yMin(), 0, 1e-3f);
  // The stack from the bottom is now Hidden up to 100, B from 110 to 140 and A from 150.
  EXPECT_NEAR(WorldRect(a).yMin(), 150, 1e-3f);
  // Moving a child to the end of its siblings reorders the stack.
  a->transform().SetAsLastSibling();
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(a).yMin(), 0, 1e-3f);
}

TEST_F(LayoutTest, GridWithFixedColumnsPlacesCellsRowByRowFromTheStartCorner) {
  auto* canvas = MakeCanvas();
  auto* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
  auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 5});
  // The arguments are left, right, top and bottom: 4 units on the left and 6 at the top.
  grid->SetPadding(RectOffset(4, 0, 6, 0));
  std::vector<RectTransform*> cells;
  // Seven cells in three columns leave the last row with one. They start at 1 x 1 to show that the
  // grid sets their size.
  for (int i = 0; i < 7; ++i)
    cells.push_back(
        MakeRect("Cell", box->gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
  Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    Rect r = WorldRect(cells[size_t(i)]);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    // The pitch is cell plus spacing, 110 across and 55 down. Cell 4, in column 1 of row 1, starts
    // at x = 114 with its top at 339.
    EXPECT_NEAR(r.x, 4 + 110 * (i % 3), 1e-3f);
    EXPECT_NEAR(r.yMax(), 400 - 6 - 55 * (i / 3), 1e-3f);
  }
  // Spacing lies only between cells, so one is taken off again: 324 wide and, for three rows, 166
  // high.
  EXPECT_NEAR(grid->preferredWidth(), 4 + 3 * 110 - 10, 1e-3f);
  EXPECT_NEAR(grid->preferredHeight(), 6 + 3 * 55 - 5, 1e-3f);

  grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
  Canvas::ForceUpdateCanvases();
  // The columns stay where they were; the first cell now takes the third one, at 224.
  EXPECT_NEAR(WorldRect(cells[0]).x, 4 + 220, 1e-3f);
}

TEST_F(LayoutTest, LabelsGiveTheirTextsPreferredSizeToAFitter) {
  auto* canvas = MakeCanvas();
  auto* go = CreateUiObject("Label", canvas);
  auto* label = go->AddComponent<Text>();
  label->SetFontSize(20);
  // Without wrapping, the preferred width follows the length of the text.
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  auto* fitter = go->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  label->SetText("PLAY");
  Canvas::ForceUpdateCanvases();
  float w1 = go->GetComponent<RectTransform>()->size().x;
  EXPECT_GT(w1, 20);
  EXPECT_NEAR(w1, label->preferredWidth(), 1e-3f);
  // No rebuild is requested by hand: changing the text has to mark the layout itself.
  label->SetText("PLAY AGAIN");
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(go->GetComponent<RectTransform>()->size().x, w1 * 2);
  // Two lines are twice as high as one.
  float h1 = go->GetComponent<RectTransform>()->size().y;
  label->SetText("PLAY\nAGAIN");
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(go->GetComponent<RectTransform>()->size().y, 2 * h1, 1e-3f);
}

// Sets a row's preferred height from LateUpdate, as screens fit their layouts.
struct LateFitter : core::Component {
  // Not owned, and used without a check, so it must be set before the first frame runs.
  LayoutElement* element = nullptr;
  float height = 0;
  void LateUpdate() override { element->SetPreferredHeight(height); }
};

TEST_F(LayoutTest, SizesSetInLateUpdateApplyInTheSameFrame) {
  auto* canvas = MakeCanvas();
  auto* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 400});
  auto* group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  // Starts with a preferred height of 40, so reading 123 later proves that the late value was
  // used.
  auto* row = Element(box->gameObject(), "Row", -1, -1, -1, -1, 40, -1);
  auto* fit = box->gameObject()->AddComponent<LateFitter>();
  fit->element = row->GetComponent<LayoutElement>();
  fit->height = 123;
  // One Step has to run LateUpdate first and the layout after it; in the opposite order the row
  // would still be 40 high.
  core::FrameDriver::Step();
  EXPECT_NEAR(row->size().y, 123, 1e-3f);
}

}  // namespace
}  // namespace engine::ui::testing

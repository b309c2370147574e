#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_utility.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

using RectTest = UiTest;

TEST_F(RectTest, OverlayCanvasCoversTheScreenAndItsWorldUnitsArePixels) {
  auto* canvas = MakeCanvas("Canvas", 2.0f);
  auto* rt = canvas->GetComponent<RectTransform>();
  ExpectNear2(rt->size(), Vector2(960, 540));
  EXPECT_FLOAT_EQ(canvas->transform().lossyScale().x, 2.0f);
  auto* child = MakeRect("Child", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
  auto corners = child->GetWorldCorners();
  ExpectNear2(Vector2(corners[0]), Vector2(20, 40));
  ExpectNear2(Vector2(corners[2]), Vector2(220, 140));
  // The canvas scale factor shows in every descendant's world scale.
  EXPECT_FLOAT_EQ(child->absoluteWorldScale().y, 2.0f);
}

struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, pos, size;
  Rect expectedRect;         // local, around the pivot
  Vector2 expectedLocalPos;  // in the parent's space
};

TEST_F(RectTest, AnchorsPivotPositionAndSizeGiveTheRectangleAndItsPlace) {
  // Parent: 400 x 300 with its pivot in the centre, so its rect runs from (-200, -150).
  const RectCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       Rect(-50, -25, 100, 50),
       {10, 20}},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {5, 6},
       {40, 30},
       Rect(0, 0, 40, 30),
       {-195, -144}},
      {"top-right corner, pivot top right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-16, -16},
       {48, 48},
       Rect(-48, -48, 48, 48),
       {184, 134}},
      {"stretched with zero offsets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       Rect(-200, -150, 400, 300),
       {0, 0}},
      {"stretched inset by 20",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       Rect(-180, -130, 360, 260),
       {0, 0}},
      {"horizontal band at the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -10},
       {0, 60},
       Rect(-200, -60, 400, 60),
       {0, 140}},
      {"partial anchors",
       {0.06f, 0.08f},
       {0.94f, 0.93f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       Rect(-176, -127.5f, 352, 255),
       {0, 1.5f}},
  };
  auto* canvas = MakeCanvas();
  auto* parent =
      MakeRect("Parent", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt =
        MakeRect(c.name, parent->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    Rect r = rt->rect();
    EXPECT_NEAR(r.x, c.expectedRect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expectedRect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expectedRect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expectedRect.height, 1e-3f);
    ExpectNear2(Vector2(rt->transform().localPosition()), c.expectedLocalPos);
    // Offsets are the corners' distances from the anchors' corners; writing them back changes
    // nothing.
    Vector2 omin = rt->offsetMin(), omax = rt->offsetMax();
    rt->SetOffsetMin(omin);
    rt->SetOffsetMax(omax);
    ExpectNear2(rt->anchoredPosition(), c.pos);
    ExpectNear2(rt->sizeDelta(), c.size);
  }
}

TEST_F(RectTest, OffsetsAndEdgeInsetsMoveTheRightSides) {
  auto* canvas = MakeCanvas();
  auto* parent = MakeRect("Parent", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300});
  auto* rt = MakeRect("R", parent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ExpectNear2(rt->size(), Vector2(360, 240));
  auto c = rt->GetWorldCorners();
  ExpectNear2(Vector2(c[0]), Vector2(10, 20));
  ExpectNear2(Vector2(c[2]), Vector2(370, 260));

  rt->SetInsetAndSizeFromParentEdge(RectEdge::Top, 15, 50);
  c = rt->GetWorldCorners();
  EXPECT_NEAR(c[1].y, 285, 1e-3f);
  EXPECT_NEAR(c[0].y, 235, 1e-3f);
  rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_NEAR(rt->rect().width, 100, 1e-3f);
}

// A listener that counts size changes of its rectangle.
struct SizeWatcher : core::Component, IRectDimensionsListener {
  int changes = 0;
  void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(RectTest, StretchedChildrenFollowTheirParentsSizeAndHearOfIt) {
  auto* canvas = MakeCanvas();
  auto* parent = MakeRect("Parent", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
  auto* child =
      MakeRect("Child", parent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  auto* corner = MakeRect("Corner", child->gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  auto* watcher = child->gameObject()->AddComponent<SizeWatcher>();
  parent->SetSizeDelta({400, 300});
  EXPECT_EQ(watcher->changes, 1);
  ExpectNear2(child->size(), Vector2(380, 280));
  // The grandchild pinned to the top-right corner moved with it.
  auto c = corner->GetWorldCorners();
  ExpectNear2(Vector2(c[2]), Vector2(390, 290));
  // Moving the parent is not a size change.
  parent->SetAnchoredPosition({50, 50});
  EXPECT_EQ(watcher->changes, 1);
}

TEST_F(RectTest, StretchedRectanglesTakeTheSizeOfANewParentChainAtOnce) {
  auto* canvas = MakeCanvas();
  auto* small = MakeRect("Small", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  auto* big = MakeRect("Big", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 200});
  auto* mid = MakeRect("Mid", small->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  auto* leaf = MakeRect("Leaf", mid->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-10, -10});
  ExpectNear2(leaf->size(), Vector2(90, 90));
  // Objects elsewhere come and go without touching the sizes...
  core::GameObject::Destroy(core::GameObject::Create("Shot"));
  ExpectNear2(leaf->size(), Vector2(90, 90));
  // ... and a new grandparent shows in the leaf's size before any canvas update.
  mid->transform().SetParent(&big->transform(), false);
  ExpectNear2(leaf->size(), Vector2(390, 190));
  big->gameObject()->transform().SetParent(&small->transform(), false);
  ExpectNear2(leaf->size(), Vector2(390, 190));
  mid->transform().SetParent(&small->transform(), false);
  ExpectNear2(leaf->size(), Vector2(90, 90));
}

TEST_F(RectTest, ReparentingKeepsLocalLayoutOrWorldPlacementAsAsked) {
  auto* canvas = MakeCanvas();
  auto* a = MakeRect("A", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  auto* b = MakeRect("B", canvas, {0, 0}, {0, 0}, {0, 0}, {600, 300}, {300, 300});
  auto* item = MakeRect("Item", a->gameObject(), {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20});

  // Keeping local layout: same anchored position, now against B's top-left corner.
  item->transform().SetParent(&b->transform(), false);
  ExpectNear2(item->anchoredPosition(), Vector2(10, -10));
  auto c = item->GetWorldCorners();
  ExpectNear2(Vector2(c[1]), Vector2(610, 590));

  // Keeping world placement: the rectangle adopts the new place.
  item->transform().SetParent(&a->transform(), true);
  c = item->GetWorldCorners();
  ExpectNear2(Vector2(c[1]), Vector2(610, 590));
  ExpectNear2(item->anchoredPosition(), Vector2(510, 290));
}

TEST_F(RectTest, ScreenPointsConvertIntoRotatedAndScaledRectangles) {
  auto* canvas = MakeCanvas("Canvas", 2.0f);
  auto* rt = MakeRect("R", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 100}, {100, 40});
  rt->transform().SetLocalEulerAngles({0, 0, 90});
  rt->transform().SetLocalScale({1.5f, 1.5f, 1});
  // Pixel centre: canvas units (200, 100) times 2.
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 200}, nullptr, local));
  ExpectNear2(local, Vector2(0, 0));
  // Up the screen is along the rotated rectangle's +x; 30 pixels = 30 / (2 * 1.5) units.
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {400, 230}, nullptr, local));
  ExpectNear2(local, Vector2(10, 0));
  // Inside is measured in the rectangle's own axes: 100 units (300 pixels) along the screen's
  // y, 40 units (120 pixels) along its x.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {400, 345}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {400, 355}, nullptr));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {455, 200}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {465, 200}, nullptr));
}

TEST_F(RectTest, PaddingShrinksOrWidensTheContainedArea) {
  auto* canvas = MakeCanvas();
  auto* rt = MakeRect("R", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {105, 150}, nullptr));
  EXPECT_FALSE(
      RectTransformUtility::RectangleContainsScreenPoint(rt, {105, 150}, nullptr, {10, 0, 0, 0}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {95, 150}, nullptr));
  EXPECT_TRUE(
      RectTransformUtility::RectangleContainsScreenPoint(rt, {95, 150}, nullptr, {-10, 0, 0, 0}));
  EXPECT_TRUE(
      RectTransformUtility::RectangleContainsScreenPoint(rt, {150, 205}, nullptr, {0, 0, 0, -10}));
}

TEST_F(RectTest, WorldSpaceCanvasConvertsThroughItsCamera) {
  auto* camGo = core::GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<render::Camera>();
  camGo->transform().SetPosition({0, 0, -10});
  auto* canvasGo = CreateUiObject("World");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::WorldSpace);
  canvas->SetWorldCamera(cam);
  auto* rt = canvasGo->GetComponent<RectTransform>();
  rt->SetSizeDelta({4, 2});
  canvasGo->transform().SetPosition({1, 0, 0});
  // The world point (1, 0, 0) is where the camera sees it.
  Vector3 screen = RectTransformUtility::WorldToScreenPoint(cam, {1, 0, 0});
  EXPECT_NEAR(screen.z, 10, 1e-3f);
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Vector2(screen), cam, local));
  ExpectNear2(local, Vector2(0, 0), 1e-3f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, Vector2(screen),
                                                                 canvas->eventCamera()));
  // Behind the camera there is nothing to hit.
  canvasGo->transform().SetPosition({1, 0, -20});
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Vector2(screen), cam, local));
}

struct ScalerCase {
  Vector2 screen, reference;
  CanvasScaler::ScreenMatchMode mode;
  float match;
  float expected;
};

TEST_F(RectTest, ScalerFactorBlendsWidthAndHeightRatiosLogarithmically) {
  using M = CanvasScaler::ScreenMatchMode;
  const ScalerCase cases[] = {
      {{2400, 1080}, {1920, 1080}, M::MatchWidthOrHeight, 0, 1.25f},
      {{2400, 1080}, {1920, 1080}, M::MatchWidthOrHeight, 1, 1.0f},
      {{2400, 1080}, {1920, 1080}, M::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
      {{1280, 720}, {1920, 1080}, M::MatchWidthOrHeight, 0.5f, 2.0f / 3.0f},
      {{1600, 1200}, {800, 300}, M::MatchWidthOrHeight, 0.25f, std::pow(2.0f, 1 + 1.0f * 0.25f)},
      {{2400, 1080}, {1920, 1080}, M::Expand, 0, 1.0f},
      {{2400, 1080}, {1920, 1080}, M::Shrink, 0, 1.25f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor(c.screen, c.reference, c.mode, c.match),
                c.expected, 1e-5f);

  // On a canvas: the factor reaches the canvas, its size in units and its world scale, and
  // follows a screen resize.
  render::Screen::SetSize(2400, 1080);
  auto* go = CreateUiObject("Canvas");
  go->AddComponent<Canvas>();
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1920, 1080});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* canvas = go->GetComponent<Canvas>();
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.25f), 1e-6f);
  EXPECT_NEAR(go->transform().lossyScale().x, std::sqrt(1.25f), 1e-6f);
  ExpectNear2(go->GetComponent<RectTransform>()->size(), Vector2(2400, 1080) / std::sqrt(1.25f));
  render::Screen::SetSize(1920, 1080);
  core::FrameDriver::Step();
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1920.0f / 1920.0f), 1e-6f);
  ExpectNear2(go->GetComponent<RectTransform>()->size(), Vector2(1920, 1080));
}

// The touch layout's placement of a ring group: both anchors at the parent's bottom-right
// corner, scaled so the frame is visualSize wide, moved so the frame's centre lands on
// `centre`, with hit padding widening the hit area to hitSize.
void PlaceGroup(RectTransform* root, Vector2 centre, float visualSize, float hitSize) {
  auto* frameGo = root->transform().Find("Frame")->gameObject();
  auto* frame = frameGo->GetComponent<RectTransform>();
  root->SetAnchors({1, 0}, {1, 0});
  float s = visualSize / frame->rect().width;
  root->transform().SetLocalScale({s, s, s});
  Vector2 f = RectTransformUtility::TransformPoint(frame, root, frame->rect().center());
  root->SetAnchoredPosition(centre - s * f);
  float pad = -((hitSize - visualSize) * 0.5f / s);
  frameGo->GetComponent<Graphic>()->SetRaycastPadding({pad, pad, pad, pad});
}

TEST_F(RectTest, TouchLayoutRingIs104UnitsHittableOver144AtItsCorner) {
  // Canvas scale 2.625 on a 2400 x 1080 phone, logical unit 2.625 pixels: k = 1, a = 320,
  // b = 128 / 320 = 0.4, d = 16.
  render::Screen::SetSize(2400, 1080);
  auto* canvasGo = MakeCanvas("HUD", 2.625f);
  auto* hud = MakeRect("PlayerHud", canvasGo, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // As authored for the keyboard layout: some pivot, a frame offset inside the group.
  auto* attack = MakeRect("AttackRoot", hud->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.7f},
                          {123, -45}, {300, 280});
  auto* frame = MakeRect("Frame", attack->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                         {20, 10}, {250, 250});
  frame->gameObject()->AddComponent<Image>();
  float k = 2.625f / 2.625f;
  float a = 320 * k;
  float b = std::clamp(a, 96.0f, 128.0f) / std::max(a, 0.01f);
  float d = 16 / std::max(k, 0.01f);
  PlaceGroup(attack, {-190 * b - d, d + 473.125f * b}, 260 * b, 360 * b);

  // In canvas units, relative to the canvas's bottom-right corner.
  float scale = 2.625f;
  Vector2 corner(2400, 0);
  auto c = frame->GetWorldCorners();
  Vector2 centre = (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
  ExpectNear2((centre - corner) / scale, Vector2(-92, 205.25f), 1e-3f);
  EXPECT_NEAR((c[2].x - c[0].x) / scale, 104, 1e-3f);

  // Hittable over 144 units: 71 units from the centre hits, 73 misses (in pixels).
  auto input = MakeEventSystem();
  std::vector<RaycastResult> hits;
  EventSystem::Raycast(centre + Vector2(71 * scale, 0), hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.get(), frame->gameObject());
  EventSystem::Raycast(centre + Vector2(73 * scale, 0), hits);
  EXPECT_TRUE(hits.empty());
  EventSystem::Raycast(centre + Vector2(0, -71 * scale), hits);
  EXPECT_EQ(hits.size(), 1u);
}

}  // namespace
}  // namespace engine::ui::testing

/*
 * Feeds scripted mouse, touch and keyboard input to an event system and checks which controls
 * react, in what order and with what data. A typical test queues input on the shared scripted
 * source, runs a frame with Step so that the event system reads it, then compares the journal, in
 * which the probes of different boxes write side by side. Because the journal is shared, it proves
 * the order of events across controls, not just within one. Questions of what lies under a point
 * skip input and frames and ask the raycast directly through TopAt and HitsAt. Later tests watch
 * button clicks, selection, tint and the registry of selectables instead of the journal.
 */
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raycast_filter.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/selectable.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

// Writes every pointer event it receives into a shared journal, with the event's data.
struct Probe : core::Component,
               IPointerEnterHandler,
               IPointerExitHandler,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerClickHandler,
               IInitializePotentialDragHandler,
               IBeginDragHandler,
               IDragHandler,
               IEndDragHandler {
  // Not owned. While it is null, events are still kept in seen but leave no journal entry.
  std::vector<std::string>* journal = nullptr;
  // Must be set before the press, since it is read when the potential drag is announced.
  bool disableThreshold = false;
  // Copies, so a test can still inspect an event's fields after the frame that sent it.
  std::vector<PointerEventData> seen;
  // An entry is the object's name, a dot and the event, such as "A.Enter".
  void Note(const char* what, PointerEventData& e) {
    if (journal) journal->push_back(gameObject()->name() + "." + what);
    seen.push_back(e);
  }
  void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    // The event arrives by reference, so clearing the flag here reaches the event system. It is
    // done before Note, so the recorded copy shows the change too.
    if (disableThreshold) e.useDragThreshold = false;
    Note("InitDrag", e);
  }
  void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
};

// Accepts hits only within a circle inscribed in its rectangle (a round touch control).
struct CircleFilter : core::Component, ICanvasRaycastFilter {
  // Moves the screen point into the rectangle's own space and compares its distance from the
  // centre with half the width. The radius ignores the height, so the circle touches all four
  // sides only of a square.
  bool IsRaycastLocationValid(Vector2 p, const render::Camera* cam) const override {
    if (!enabled()) return false;
    auto* rt = GetComponent<RectTransform>();
    Vector2 local;
    // A point that can't be projected onto the rectangle counts as a miss.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p, cam, local)) return false;
    return glm::length(local - rt->rect().center()) <= rt->rect().width * 0.5f;
  }
};

class EventTest : public UiTest {
 protected:
  void SetUp() override {
    // The base class resets the runtime, so it has to run before the canvas and event system are
    // created.
    UiTest::SetUp();
    canvas = MakeCanvas();
    input = MakeEventSystem();
  }
  // An image with a probe, in canvas pixels (the canvas has scale 1).
  Probe* Box(const char* name, core::GameObject* parent, Rect r) {
    // Anchors and pivot at zero make the position an offset from the parent's lower left corner.
    // Directly under the canvas, the rectangle's numbers are therefore screen pixels.
    auto* rt = MakeRect(name, parent, {0, 0}, {0, 0}, {0, 0}, r.position(), r.size());
    // The image is what the ray hits; the probe beside it only listens.
    rt->gameObject()->AddComponent<Image>();
    auto* p = rt->gameObject()->AddComponent<Probe>();
    p->journal = &journal;
    return p;
  }
  Probe* Box(const char* name, Rect r) { return Box(name, canvas, r); }
  void Step() { core::FrameDriver::Step(); }
  // Needs no Step, so a test can change a property and ask again at once.
  std::vector<RaycastResult> HitsAt(Vector2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::Raycast(p, hits);
    return hits;
  }
  // Relies on the hits being sorted front to back, and gives an empty name when nothing is hit.
  std::string TopAt(Vector2 p) {
    auto hits = HitsAt(p);
    return hits.empty() ? "" : hits[0].gameObject->name();
  }
  core::GameObject* canvas = nullptr;
  // Shared with the event system, which reads what a test scripts here at the next Step.
  std::shared_ptr<ScriptedUiInput> input;
  std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(EventTest, ClickIsAPressAndReleaseOverTheSameControl) {
  Box("A", Rect(100, 100, 100, 100));
  Box("B", Rect(300, 100, 100, 100));
  // Moving in a frame of its own lets the hover settle before the press.
  input->MoveMouse({150, 150});
  Step();
  input->PressMouse();
  Step();
  input->ReleaseMouse();
  Step();
  // InitDrag comes with the press itself, even though no drag follows.
  EXPECT_EQ(journal, (Journal{"A.Enter", "A.Down", "A.InitDrag", "A.Up", "A.Click"}));

  // Pressed on A, released over B: A hears the release, nobody clicks.
  journal.clear();
  input->PressMouse();
  Step();
  // The 200 pixel move also passes the drag threshold. In this one frame the hover changes first,
  // A.Exit then B.Enter, and A's drag begins after it.
  input->MoveMouse({350, 150});
  Step();
  input->ReleaseMouse();
  Step();
  // The drag and the release stay with A, where the press began, although the pointer is over B.
  // No second A.Enter appears because the pointer had not left A since the first click.
  EXPECT_EQ(journal, (Journal{"A.Down", "A.InitDrag", "A.Exit", "B.Enter", "A.BeginDrag", "A.Drag",
                              "A.Up", "A.EndDrag"}));
}

TEST_F(EventTest, TopmostInDrawOrderWinsAndSortingOrderBeatsHierarchy) {
  Box("Back", Rect(0, 0, 400, 400));
  Box("Front", Rect(100, 100, 100, 100));
  // Both boxes cover this point; the later sibling is drawn on top. At (50, 50) only Back is left.
  EXPECT_EQ(TopAt({150, 150}), "Front");
  EXPECT_EQ(TopAt({50, 50}), "Back");
  // A graphic that is not a raycast target lets the ray through.
  canvas->transform().Find("Front")->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(TopAt({150, 150}), "Back");
  // An earlier canvas with a higher sorting order is on top of a later one.
  auto* high = MakeCanvas("High", 1.0f, 5);
  auto* low = MakeCanvas("Low", 1.0f, 1);
  Box("OnHigh", high, Rect(0, 0, 50, 50));
  Box("OnLow", low, Rect(0, 0, 50, 50));
  // Three boxes overlap here: Back on the first canvas at order 0, OnLow at 1 and OnHigh at 5.
  EXPECT_EQ(TopAt({10, 10}), "OnHigh");
  low->GetComponent<Canvas>()->SetSortingOrder(9);
  EXPECT_EQ(TopAt({10, 10}), "OnLow");
  // A canvas without a raycaster is drawn but not hit.
  core::GameObject::Destroy(low->GetComponent<GraphicRaycaster>());
  // Low still has order 9, so it is the missing raycaster that hands the hit to order 5. The
  // removal counts without a frame in between.
  EXPECT_EQ(TopAt({10, 10}), "OnHigh");
}

TEST_F(EventTest, PaddingWidensOrShrinksTheHitAreaOnly) {
  auto* p = Box("Pad", Rect(100, 100, 50, 50));
  auto* image = p->GetComponent<Image>();
  EXPECT_EQ(TopAt({95, 125}), "");
  // Negative padding grows the area: 100 to 150 becomes 90 to 160 on both axes, so 95 and 159 now
  // hit and 161 still misses.
  image->SetRaycastPadding({-10, -10, -10, -10});
  EXPECT_EQ(TopAt({95, 125}), "Pad");
  EXPECT_EQ(TopAt({159, 159}), "Pad");
  EXPECT_EQ(TopAt({161, 125}), "");
  // The first component is the left side. The area now starts at x = 120, so 110 misses and 130
  // hits.
  image->SetRaycastPadding({20, 0, 0, 0});
  EXPECT_EQ(TopAt({110, 125}), "");
  EXPECT_EQ(TopAt({130, 125}), "Pad");
}

TEST_F(EventTest, HitFiltersOnTheControlOrItsParentsRejectHits) {
  Box("Back", Rect(0, 0, 400, 400));
  auto* round = Box("Round", Rect(100, 100, 100, 100));
  // The circle has its centre at (150, 150) and radius 50. The point (105, 105) is 45 off on both
  // axes, about 63.6 away, and so is refused.
  auto* filter = round->gameObject()->AddComponent<CircleFilter>();
  EXPECT_EQ(TopAt({150, 150}), "Round");
  // The rectangle's corner lies outside the circle: the ray goes on to what is behind.
  EXPECT_EQ(TopAt({105, 105}), "Back");
  // A disabled filter is still asked (this one refuses everything then).
  filter->SetEnabled(false);
  EXPECT_EQ(TopAt({150, 150}), "Back");
  // A filter on a parent applies to the children.
  auto* parent = MakeRect("Parent", canvas, {0, 0}, {0, 0}, {0, 0}, {500, 0}, {100, 100});
  parent->gameObject()->AddComponent<CircleFilter>();
  Box("Child", parent->gameObject(), Rect(0, 0, 100, 100));
  EXPECT_EQ(TopAt({550, 50}), "Child");
  // About 66.5 from the parent's centre, outside its radius of 50. Back ends at x = 400, so
  // nothing else is behind this point.
  EXPECT_EQ(TopAt({503, 3}), "");
}

TEST_F(EventTest, CanvasGroupsStopRaysAndInteractionForTheirSubtree) {
  Box("Back", Rect(0, 0, 400, 400));
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  auto* buttonGo = CreateUiObject("Button", panel->gameObject());
  // Anchors from 0 to 1 with no extra size make the button fill the panel, from 100 to 300 on both
  // axes.
  buttonGo->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  buttonGo->AddComponent<Image>();
  auto* button = buttonGo->AddComponent<Button>();
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  // Press and release need separate frames, so a click takes two Steps.
  auto click = [&](Vector2 p) {
    input->MoveMouse(p);
    input->PressMouse();
    Step();
    input->ReleaseMouse();
    Step();
  };
  click({150, 150});
  EXPECT_EQ(clicks, 1);

  // The whole subtree lets rays through, so the next click lands on Back and the count stays at 1.
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(TopAt({150, 150}), "Back");
  click({150, 150});
  EXPECT_EQ(clicks, 1);

  // Not interactable: still hit (it blocks what is behind), but the button does nothing and
  // shows its disabled state.
  group->SetBlocksRaycasts(true);
  group->SetInteractable(false);
  EXPECT_EQ(TopAt({150, 150}), "Button");
  EXPECT_FALSE(button->IsInteractable());
  // Read without a Step: the group's change reaches the button's state at once.
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
  click({150, 150});
  EXPECT_EQ(clicks, 1);

  // A nested group that ignores its parents decides alone.
  auto* inner = buttonGo->AddComponent<CanvasGroup>();
  // The outer group is still not interactable here, so the button's answer comes from the inner
  // group alone. The same holds for rays after the outer group stops blocking them.
  inner->SetIgnoreParentGroups(true);
  EXPECT_TRUE(button->IsInteractable());
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(TopAt({150, 150}), "Button");
  group->SetInteractable(true);
  group->SetBlocksRaycasts(true);

  // Alpha multiplies down the tree.
  group->SetAlpha(0.5f);
  // The inner group heeds its parents again, so both alphas apply: 0.5 * 0.5 = 0.25.
  inner->SetIgnoreParentGroups(false);
  inner->SetAlpha(0.5f);
  Canvas::ForceUpdateCanvases();
  // Guards against a silent pass: if the button were not drawn, the loop would check nothing.
  bool found = false;
  for (auto& d : UiSystem::drawnGraphics()) {
    if (d.graphic->gameObject() != buttonGo) continue;
    found = true;
    EXPECT_FLOAT_EQ(d.alpha, 0.25f);
  }
  EXPECT_TRUE(found);
}

TEST_F(EventTest, RectMaskClipsHitsOfItsContent) {
  auto* viewport = MakeRect("Viewport", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  Box("Content", viewport->gameObject(), Rect(0, 0, 300, 300));
  EXPECT_EQ(TopAt({150, 150}), "Content");
  // The content reaches from 100 to 400, but the mask's rectangle ends at 200. The point lies in
  // the content and outside the mask, so it hits again once the mask is disabled.
  EXPECT_EQ(TopAt({250, 250}), "");
  viewport->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
  EXPECT_EQ(TopAt({250, 250}), "Content");
}

TEST_F(EventTest, DragStartsAfterTheThresholdUnlessAHandlerSwitchesItOff) {
  auto* p = Box("Pad", Rect(0, 0, 400, 400));
  input->MoveMouse({100, 100});
  input->PressMouse();
  Step();
  // Five pixels from the press are too few to start a drag; the next move makes it 12, which is
  // enough.
  input->MoveMouse({105, 100});
  Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Pad.BeginDrag"), 0);
  input->MoveMouse({112, 100});
  Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Pad.BeginDrag"), 1);
  input->ReleaseMouse();
  Step();

  journal.clear();
  p->disableThreshold = true;
  input->PressMouse();
  Step();
  // A single pixel now starts the drag, because the probe switched the threshold off during the
  // press.
  input->MoveMouse({113, 100});
  Step();
  EXPECT_EQ(journal, (Journal{"Pad.Down", "Pad.InitDrag", "Pad.BeginDrag", "Pad.Drag"}));
  // The last event seen is the Drag. The reference holds only while the probe records nothing
  // more, since a growing vector may move its elements.
  const PointerEventData& drag = p->seen.back();
  EXPECT_EQ(drag.pointerId, -1);
  EXPECT_EQ(drag.button, PointerButton::Left);
  EXPECT_EQ(drag.device, PointerDevice::Mouse);
  EXPECT_EQ(drag.touchId, 0);
  ExpectNear2(drag.position, Vector2(113, 100));
  // The press happened where the first drag ended, at 112, while the current position is one pixel
  // further.
  ExpectNear2(drag.pressPosition, Vector2(112, 100));
  EXPECT_EQ(drag.pressEventCamera(), nullptr);
}

TEST_F(EventTest, TouchesArePrimaryPointersRoutedIndependentlyAndLeaveWhenLifted) {
  auto* left = Box("Left", Rect(0, 0, 200, 200));
  auto* right = Box("Right", Rect(400, 0, 200, 200));
  input->TouchDown(7, {100, 100});
  input->TouchDown(9, {500, 100});
  Step();
  // Stops the test here if nothing arrived, since back() on an empty vector is undefined.
  ASSERT_FALSE(left->seen.empty());
  EXPECT_EQ(left->seen.back().touchId, 7);
  EXPECT_EQ(left->seen.back().pointerId, 7);
  EXPECT_EQ(left->seen.back().device, PointerDevice::Touchscreen);
  EXPECT_EQ(left->seen.back().button, PointerButton::Left);
  EXPECT_EQ(right->seen.back().touchId, 9);
  // The first finger slides off its control: the control hears the leave, keeps the press.
  input->TouchMove(7, {300, 100});
  Step();
  input->TouchUp(7);
  Step();
  // Left gets no click, as its finger was lifted elsewhere, and no second Exit, as it had already
  // left. Finger 9 rests on Right all along and adds nothing after its press.
  EXPECT_EQ(journal, (Journal{"Left.Enter", "Left.Down", "Left.InitDrag", "Right.Enter",
                              "Right.Down", "Right.InitDrag", "Left.Exit", "Left.BeginDrag",
                              "Left.Drag", "Left.Up", "Left.EndDrag"}));
  // A touch that vanishes without a lift still releases its control, without a click.
  journal.clear();
  // The new source knows no touches, so finger 9 is gone at the next Step. The fixture's pointer
  // is replaced as well, to keep it on the source the event system reads.
  input = std::make_shared<ScriptedUiInput>();
  EventSystem::current()->SetInputSource(input);
  Step();
  EXPECT_EQ(journal, (Journal{"Right.Up", "Right.Exit"}));
}

TEST_F(EventTest, PressSelectsSelectablesAndEmptySpaceClearsTheSelection) {
  auto* aGo = Box("A", Rect(0, 0, 100, 100))->gameObject();
  auto* a = aGo->AddComponent<Button>();
  auto* es = EventSystem::current();
  input->MoveMouse({50, 50});
  input->PressMouse();
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), aGo);
  // The button is both selected and held down; the pressed state takes precedence until the
  // release.
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Pressed);
  input->ReleaseMouse();
  Step();
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Selected);
  input->MoveMouse({900, 900});
  input->PressMouse();
  // The press over nothing clears the selection; the release isn't needed for it.
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  input->ReleaseMouse();
  Step();
}

TEST_F(EventTest, RightButtonDoesNotClickButtons) {
  auto* go = Box("B", Rect(0, 0, 100, 100))->gameObject();
  int clicks = 0;
  // Button and probe sit on the same object and both receive the click event, but the button
  // reacts to the left button only.
  go->AddComponent<Button>()->onClick().Add([&] { ++clicks; });
  input->MoveMouse({50, 50});
  input->PressMouse(PointerButton::Right);
  Step();
  input->ReleaseMouse(PointerButton::Right);
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.Click"), 1);  // the handler sees it
}

TEST_F(EventTest, TintTransitionNeverOverwritesAColourSetByCode) {
  auto* go = Box("B", Rect(0, 0, 100, 100))->gameObject();
  auto* image = go->GetComponent<Image>();
  auto* button = go->AddComponent<Button>();
  image->SetColor(Color(0.65f, 0.65f, 0.65f, 1));
  ColorBlock colors;
  colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  // With no fade the tint is complete after one Step, so exact values can be compared.
  colors.fadeDuration = 0;
  button->SetColors(colors);
  input->MoveMouse({50, 50});
  input->PressMouse();
  Step();
  EXPECT_FLOAT_EQ(image->color().r, 0.65f);
  // The tint is a separate factor: the drawn colour is 0.65 * 0.5 = 0.325, while the colour set by
  // code stays 0.65.
  EXPECT_FLOAT_EQ(image->drawColor().r, 0.65f * 0.5f);
  input->ReleaseMouse();
  // Moving away in the same frame as the release leaves the button selected without the pointer
  // over it, so no hover tint can interfere.
  input->MoveMouse({900, 900});
  Step();
  EXPECT_FLOAT_EQ(image->color().r, 0.65f);
  // Selected after the click: the selected tint applies, the colour stays.
  EXPECT_FLOAT_EQ(image->drawColor().r, 0.65f * colors.selectedColor.r);
}

TEST_F(EventTest, RegistryListsActiveEnabledSelectablesAndAnnouncesChanges) {
  int joined = 0, left = 0;
  auto s1 = Selectable::selectableEnabled().Subscribe([&](Selectable*) { ++joined; });
  auto s2 = Selectable::selectableDisabled().Subscribe([&](Selectable*) { ++left; });
  auto* a = CreateUiObject("A", canvas)->AddComponent<Button>();
  // A plain selectable is registered just like a button.
  auto* b = CreateUiObject("B", canvas)->AddComponent<Selectable>();
  EXPECT_EQ(Selectable::allSelectableCount(), 2);
  EXPECT_EQ(joined, 2);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Selectable::allSelectableCount(), 1);
  // Deactivating the object removes A from the list; disabling the component, next, does the same
  // for B.
  EXPECT_EQ(Selectable::allSelectables()[0], b);
  b->SetEnabled(false);
  EXPECT_EQ(Selectable::allSelectableCount(), 0);
  EXPECT_EQ(left, 2);
  // A joins again here, so destroying it while active counts as a third leave.
  a->gameObject()->SetActive(true);
  core::GameObject::Destroy(a->gameObject());
  EXPECT_EQ(Selectable::allSelectableCount(), 0);
  EXPECT_EQ(left, 3);
}

TEST_F(EventTest, KeyboardNavigationMovesTheSelectionAndSubmitClicks) {
  auto make = [&](const char* name, Vector2 pos) {
    auto* go = Box(name, Rect(pos.x, pos.y, 80, 40))->gameObject();
    return go->AddComponent<Button>();
  };
  // B lies to the right of A and C below it, so one step in a direction has one clear target.
  auto* a = make("A", {100, 500});
  auto* b = make("B", {300, 500});
  auto* c = make("C", {100, 300});
  auto* es = EventSystem::current();
  a->Select();
  input->Navigate({1, 0});
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());
  // Holding the direction waits before it repeats.
  input->Navigate({-1, 0});
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
  input->Navigate({-1, 0});
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
  // A new direction moves the selection at once; the wait applies to a held one.
  input->Navigate({0, -1});
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject());
  int clicks = 0;
  c->onClick().Add([&] { ++clicks; });
  input->Submit();
  Step();
  EXPECT_EQ(clicks, 1);
  // A non-interactable button is skipped by navigation and ignores submit.
  b->SetInteractable(false);
  a->Select();
  input->Navigate({1, 0});
  Step();
  // B was the one button to the right of A, so with B skipped the selection has nowhere to go.
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
}

TEST_F(EventTest, ACopiedButtonHasNoRuntimeListenersAndTintsItsOwnGraphic) {
  auto* go = Box("Original", Rect(0, 0, 100, 100))->gameObject();
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  auto* copy = core::Instantiate(go, canvas);
  copy->SetName("Copy");
  auto* copied = copy->GetComponent<Button>();
  EXPECT_TRUE(copied->onClick().empty());
  // The reference to the graphic points into the copy, so tinting the copy leaves the original's
  // image alone.
  EXPECT_EQ(copied->targetGraphic(), copy->GetComponent<Image>());
  int copyClicks = 0;
  copied->onClick().Add([&] { ++copyClicks; });
  // The copy covers the same spot as the original. As last sibling it is on top and takes the
  // click, which shows that the two listener lists are separate.
  copy->transform().SetAsLastSibling();
  input->MoveMouse({50, 50});
  input->PressMouse();
  Step();
  input->ReleaseMouse();
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(copyClicks, 1);
}

TEST_F(EventTest, WorldSpaceCanvasIsHitThroughItsCameraBehindOverlays) {
  auto* camGo = core::GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<render::Camera>();
  camGo->transform().SetPosition({0, 0, -10});
  auto* worldGo = CreateUiObject("World");
  auto* world = worldGo->AddComponent<Canvas>();
  world->SetRenderMode(RenderMode::WorldSpace);
  world->SetWorldCamera(cam);
  worldGo->AddComponent<GraphicRaycaster>();
  worldGo->GetComponent<RectTransform>()->SetSizeDelta({4, 4});
  auto* panel = CreateUiObject("Panel", worldGo);
  panel->GetComponent<RectTransform>()->SetStretch();
  panel->AddComponent<Image>();
  // The canvas is centred on the world origin, so this is the pixel where the camera sees its
  // middle.
  Vector2 centre(Vector2(cam->WorldToScreenPoint({0, 0, 0})));
  auto hits = HitsAt(centre);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].camera.get(), cam);
  // The camera stands at z = -10 and the canvas at 0, so the ray travels 10 units.
  EXPECT_NEAR(hits[0].distance, 10, 1e-3f);
  // An overlay canvas draws over world-space ones.
  Box("Overlay", Rect(centre.x - 5, centre.y - 5, 10, 10));
  EXPECT_EQ(TopAt(centre), "Overlay");
  // Seen from behind, it is not hit.
  worldGo->transform().SetRotation(math::Euler(0, 180, 0));
  hits = HitsAt(centre);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name(), "Overlay");
}

}  // namespace
}  // namespace engine::ui::testing

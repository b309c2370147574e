/*
 * Drives sliders, scroll views, buttons and input fields with scripted pointer, wheel, touch and
 * key input, and checks the state they end up in. A test builds its control under the fixture's
 * canvas, queues input on the scripted source, then runs frames with Step so that the event system
 * delivers it. Press, move and release are mostly given separate frames, because dragging and
 * clicking depend on what happened in earlier ones. Values set directly on a control are checked
 * without a frame in between. The expected numbers follow from the rectangles laid out in the Make
 * helpers.
 */
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

// Gives each test its own canvas and scripted input, so focus, selection and pointer state are set
// up anew.
class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    input = MakeEventSystem();
  }
  // Runs one frame, a sixtieth of a second by default. The qualified name is needed: a plain Step
  // here would find this member and call itself without end.
  void Step(double dt = 1.0 / 60.0) { core::FrameDriver::Step(dt); }
  core::GameObject* canvas = nullptr;
  std::shared_ptr<ScriptedUiInput> input;
};

// A horizontal slider: background 0..200 at (100, 100), fill area with a stretched fill.
Slider* MakeSlider(core::GameObject* canvas, RectTransform** fillOut = nullptr) {
  auto* go = CreateUiObject("Slider", canvas);
  // The slider covers x 100 to 300 and y 100 to 120, so a pointer at x stands for (x - 100) / 200.
  go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 20});
  go->AddComponent<Image>();
  auto* area = CreateUiObject("Fill Area", go);
  area->GetComponent<RectTransform>()->SetStretch();
  auto* fill = CreateUiObject("Fill", area);
  auto* fillRt = fill->GetComponent<RectTransform>();
  fillRt->SetStretch();
  // The fill takes no pointer hits, so a press on the filled part lands on the slider's own
  // background.
  fill->AddComponent<Image>()->SetRaycastTarget(false);
  auto* slider = go->AddComponent<Slider>();
  slider->SetFillRect(fillRt);
  if (fillOut) *fillOut = fillRt;
  return slider;
}

TEST_F(ControlsTest, SliderClampsRoundsNotifiesAndShowsItsFill) {
  RectTransform* fill = nullptr;
  auto* slider = MakeSlider(canvas, &fill);
  std::vector<float> changes;
  // Listening starts before the range is set. The list checked below holds just the three SetValue
  // results, so changing the limits around a value of 0, or turning on whole numbers at 10, must
  // not notify.
  slider->onValueChanged().Add([&](float v) { changes.push_back(v); });
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
  // Corner 2 is the top right one. A quarter of the 200 wide track from x 100 ends at 150; the
  // later value of 7 out of 10 ends at 240.
  EXPECT_NEAR(fill->GetWorldCorners()[2].x, 150, 1e-3f);
  slider->SetValue(42);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 10, 4}));
  // Without notification: the value and the fill change, no listener runs.
  slider->SetValueWithoutNotify(7);
  EXPECT_FLOAT_EQ(slider->value(), 7);
  EXPECT_NEAR(fill->GetWorldCorners()[2].x, 240, 1e-3f);
  EXPECT_EQ(changes.size(), 3u);
  // Setting the same value again is no change.
  slider->SetValue(7);
  EXPECT_EQ(changes.size(), 3u);

  // A filled image as fill: its fill amount shows the value.
  fill->GetComponent<Image>()->SetType(Image::Type::Filled);
  // With a filled image the value goes into the fill amount instead of the rectangle: 5 of 10 is
  // 0.5.
  slider->SetValueWithoutNotify(5);
  EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount(), 0.5f);
}

TEST_F(ControlsTest, SliderFollowsThePointerFromThePressOn) {
  auto* slider = MakeSlider(canvas);
  // The press alone sets the value, before any movement: (150 - 100) / 200 is 0.25.
  input->MoveMouse({150, 110});
  input->PressMouse();
  Step();
  EXPECT_NEAR(slider->normalizedValue(), 0.25f, 1e-4f);
  // This point is above the slider's top edge at 120. The drag still holds, and x alone counts:
  // 160 / 200 is 0.8.
  input->MoveMouse({260, 140});
  Step();
  EXPECT_NEAR(slider->normalizedValue(), 0.8f, 1e-4f);
  input->MoveMouse({900, 140});
  Step();
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
  input->ReleaseMouse();
  Step();
  // Not interactable: the pointer changes nothing.
  slider->SetInteractable(false);
  input->MoveMouse({110, 110});
  input->PressMouse();
  Step();
  // A press at x 110 would have given 0.05, so a value still at 1 shows that the press was
  // ignored.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
}

// A vertical scroll view: viewport 200 x 200 at (0, 0), content 200 x 1000 anchored at the top.
ScrollRect* MakeScroll(core::GameObject* canvas, RectTransform** contentOut) {
  auto* go = CreateUiObject("Scroll", canvas);
  go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200});
  go->AddComponent<Image>();
  go->AddComponent<RectMask2D>();
  auto* content = CreateUiObject("Content", go);
  auto* rt = content->GetComponent<RectTransform>();
  // The content is pinned to the viewport's top edge with its pivot there, so an anchored y of 0
  // shows the top and a larger y moves the content up. The range is 1000 - 200 = 800.
  rt->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
  auto* scroll = go->AddComponent<ScrollRect>();
  scroll->SetContent(rt);
  scroll->SetHorizontal(false);
  *contentOut = rt;
  return scroll;
}

// The normalised position runs against the anchored y: 1 is the top and 0 the bottom, with y = 800
// * (1 - position). So 0.25 gives 600, and y 400 reads back as 0.5.
TEST_F(ControlsTest, ScrollViewNormalisedPositionMapsTheScrollableRange) {
  RectTransform* content = nullptr;
  auto* scroll = MakeScroll(canvas, &content);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
  // Direct content placement reads back.
  content->SetAnchoredPosition({0, 400});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
  // Content smaller than the viewport does not scroll.
  content->SetAnchoredPosition({0, 0});
  content->SetSizeDelta({0, 100});
  scroll->SetVerticalNormalizedPosition(0.3f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ControlsTest, DraggedContentKeepsMovingWithInertiaUntilStopped) {
  RectTransform* content = nullptr;
  auto* scroll = MakeScroll(canvas, &content);
  // Clamped movement gives the end of this test a hard stop at 800, where elastic movement could
  // run past it.
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  std::vector<Vector2> changes;
  scroll->onValueChanged().Add([&](Vector2 v) { changes.push_back(v); });
  input->MoveMouse({100, 50});
  input->PressMouse();
  Step();
  // Drags up 20 units in each of five frames, 100 in all. The check below asks for more than 70
  // because the drag threshold may take part of that travel.
  for (int i = 1; i <= 5; ++i) {
    input->MoveMouse({100, 50 + 20.0f * i});
    Step();
  }
  float dragged = content->anchoredPosition().y;
  EXPECT_GT(dragged, 70);  // follows the pointer past the drag threshold
  input->ReleaseMouse();
  Step();
  // Sampled after the release frame, so movement in the next two frames can come from inertia
  // alone.
  float afterRelease = content->anchoredPosition().y;
  EXPECT_GT(scroll->velocity().y, 0);
  Step();
  Step();
  EXPECT_GT(content->anchoredPosition().y, afterRelease);  // coasting
  EXPECT_FALSE(changes.empty());
  scroll->StopMovement();
  float stopped = content->anchoredPosition().y;
  Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
  // Coasting decays to a stop and never passes the clamp.
  scroll->SetVelocity({0, 5000});
  // 300 frames are five seconds. At 5000 units a second the content would soon pass 800, so this
  // covers both the clamp and the velocity reaching exactly 0.
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
}

// MakeScroll sets no movement type, so this test relies on the default being the elastic one.
TEST_F(ControlsTest, ElasticContentSpringsBackAfterOverscroll) {
  RectTransform* content = nullptr;
  auto* scroll = MakeScroll(canvas, &content);
  content->SetAnchoredPosition({0, -150});  // pulled down past the top
  // Two seconds of frames let the spring settle; the content only has to come within half a unit
  // of the top.
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  // The wheel scrolls by the sensitivity per step, up the content for a step up.
  input->MoveMouse({100, 100});
  // A wheel step down is negative and moves the content up, so -2 raises the anchored y by twice
  // the sensitivity. The pointer was first placed over the viewport.
  input->Scroll({0, -2});
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 2 * scroll->scrollSensitivity(), 1);
}

TEST_F(ControlsTest, ButtonsInsideAScrollViewClickUnlessTheContentIsDragged) {
  RectTransform* content = nullptr;
  MakeScroll(canvas, &content);
  auto* go = CreateUiObject("Item", content->gameObject());
  go->GetComponent<RectTransform>()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->onClick().Add([&] { ++clicks; });
  // The item fills the top 100 units of the viewport, y 100 to 200, so this point is at its
  // middle.
  input->MoveMouse({100, 150});
  input->PressMouse();
  Step();
  input->ReleaseMouse();
  Step();
  EXPECT_EQ(clicks, 1);
  input->PressMouse();
  Step();
  // Moving 40 units turns the press into a drag. The content follows, so the pointer is still over
  // the item at release; the missing click is due to the drag and not to the pointer having left
  // the button.
  input->MoveMouse({100, 190});
  Step();
  input->ReleaseMouse();
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(content->anchoredPosition().y, 20);
}

// A field 300 x 40 at (100, 100) with a label inside.
InputField* MakeField(core::GameObject* canvas) {
  auto* go = CreateUiObject("Name", canvas);
  go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 40});
  go->AddComponent<Image>();
  auto* textGo = CreateUiObject("Text", go);
  textGo->GetComponent<RectTransform>()->SetStretch();
  auto* text = textGo->AddComponent<Text>();
  text->SetFontSize(20);
  // Keeps a long entry on one line instead of wrapping it inside the 300 wide field.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  auto* field = go->AddComponent<InputField>();
  field->SetTextComponent(text);
  return field;
}

TEST_F(ControlsTest, InputFieldTypesEditsAndKeepsItsCharacterLimit) {
  auto* field = MakeField(canvas);
  field->SetCharacterLimit(16);
  field->SetText("Player");
  std::vector<std::string> changes, ends;
  field->onValueChanged().Add([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit().Add([&](const std::string& s) { ends.push_back(s); });
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(InputField::SelectedFieldAcceptsTyping());
  EXPECT_EQ(field->selectedText(), "Player");  // activation selects everything
  // Everything is selected after activation, so the first typed text replaces "Player" instead of
  // adding to it.
  input->Type("Zoë");
  Step();
  EXPECT_EQ(field->text(), "Zoë");
  // Left puts the caret before the last letter, Backspace removes the "o", and the typed letter
  // takes its place. After End, the three letters leave room for 13 more units, so the long entry
  // is cut after "G".
  input->Key(EditKey::Left);
  input->Key(EditKey::Backspace);
  input->Type("é");
  input->Key(EditKey::End);
  input->Type("-Ñ_01 ABCDEFGHIJKL");
  Step();
  // 16 UTF-16 units at most.
  EXPECT_EQ(field->text(), "Zéë-Ñ_01 ABCDEFG");
  EXPECT_EQ(field->textComponent()->text(), field->text());
  // A letter outside the basic plane counts two units.
  field->SetText("ABCDEFGHIJKLMN");
  // The 14 letters leave two units. The first emoji uses both and the second is dropped whole,
  // never split, which makes 15 code points.
  input->Type("😀😀");
  Step();
  EXPECT_EQ(DecodeUtf8(field->text()).size(), 15u);
  // Shift-selection and deletion.
  input->Key(EditKey::Home);
  // The true argument holds Shift, so the two moves select "AB" and Delete removes both at once.
  input->Key(EditKey::Right, true);
  input->Key(EditKey::Right, true);
  input->Key(EditKey::Delete);
  Step();
  EXPECT_EQ(field->text().substr(0, 3), "CDE");
  input->Key(EditKey::Enter);
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(InputField::SelectedFieldAcceptsTyping());
  // Enter must report the end of editing exactly once. ASSERT stops the test here if the list is
  // empty, because its first element is read next.
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], field->text());
  EXPECT_FALSE(changes.empty());
  // Typing after the end of editing goes nowhere.
  input->Type("X");
  Step();
  EXPECT_EQ(ends[0], field->text());
}

// Typing changes text() at once, so the field has to keep the text it had at activation in order
// to bring it back on Escape.
TEST_F(ControlsTest, EscapeEndsEditingAndPutsTheTextBack) {
  auto* field = MakeField(canvas);
  field->SetText("HERO-1A2B");
  field->ActivateInputField();
  input->Type("Nope");
  Step();
  EXPECT_EQ(field->text(), "Nope");
  input->Key(EditKey::Escape);
  Step();
  EXPECT_EQ(field->text(), "HERO-1A2B");
  EXPECT_FALSE(field->isFocused());
}

TEST_F(ControlsTest, ATouchOnTheFieldAsksForTheOnScreenKeyboardAMouseClickDoesNot) {
  auto* field = MakeField(canvas);
  input->MoveMouse({150, 120});
  input->PressMouse();
  Step();
  EXPECT_TRUE(field->isFocused());
  // Active text input and a request for the on-screen keyboard are separate states: a mouse click
  // sets the first without the second.
  EXPECT_TRUE(input->textInputActive());
  EXPECT_FALSE(input->onScreenKeyboardRequested());
  input->ReleaseMouse();
  // This point is outside the field, so pressing there takes the focus away and ends text input.
  input->MoveMouse({900, 900});
  input->PressMouse();
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input->textInputActive());
  input->ReleaseMouse();
  Step();

  input->TouchDown(3, {150, 120});
  Step();
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(input->onScreenKeyboardRequested());
  input->TouchUp(3);
  Step();
  // Code activation after a touch also asks for it.
  field->DeactivateInputField();
  EXPECT_FALSE(input->textInputActive());
  field->ActivateInputField();
  EXPECT_TRUE(input->onScreenKeyboardRequested());
}

TEST_F(ControlsTest, AFocusedFieldTakesTheKeysSoNavigationWaits) {
  auto* field = MakeField(canvas);
  auto* other = CreateUiObject("Other", canvas);
  // The button is to the right of the field on the same row, so a push to the right has a target
  // to move to.
  other->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {500, 100}, {100, 40});
  other->AddComponent<Image>();
  other->AddComponent<Button>();
  field->ActivateInputField();
  // The right arrow arrives both as navigation and as an edit key in one frame. While the field is
  // being edited the selection must stay on it; the same push after editing ends moves to the
  // button.
  input->Navigate({1, 0});
  input->Key(EditKey::Right);
  Step();
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field->gameObject());
  field->DeactivateInputField();
  input->Navigate({1, 0});
  Step();
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), other);
}

}  // namespace
}  // namespace engine::ui::testing

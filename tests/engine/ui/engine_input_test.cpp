/*
 * Drives a button and a text field through scripted mouse, touch and keyboard devices to check
 * that engine input reaches the UI. Events are queued on ScriptedInput and take effect as frames
 * are stepped, so the checks come after Step. The fixture counts clicks in one running total,
 * which each stage of the click test builds on.
 */
#include "engine/ui/engine_input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

// The event system on its default source, fed by the engine's input devices.
class EngineInputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    input::ScriptedInput::AddKeyboardAndMouse();
    input::ScriptedInput::AddTouchscreen();
    canvas = MakeCanvas();
    core::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* go = CreateUiObject("Button", canvas);
    go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    button->onClick().Add([this] { ++clicks; });
  }
  void Step() { core::FrameDriver::Step(); }
  core::GameObject* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(EngineInputTest, MouseClicksAndTouchTapsReachTheButtonOnceEach) {
  // The fixture sets no input source, so this confirms which one the event system picks by itself.
  ASSERT_NE(dynamic_cast<EngineUiInput*>(EventSystem::current()->inputSource()), nullptr);
  // Inside the button, which spans 100 to 300 across and 100 to 200 up.
  input::ScriptedInput::MoveMouse({150, 150});
  Step();
  input::ScriptedInput::Click();
  Step();
  EXPECT_EQ(clicks, 1);
  // A tap inside one frame.
  input::ScriptedInput::TouchDown(0, {200, 120});
  input::ScriptedInput::TouchUp(0, {200, 120});
  // Press and lift were both queued before this frame; the second step leaves a frame for whatever
  // is still to be handled.
  Step();
  Step();
  EXPECT_EQ(clicks, 2);
  // A press, a slide off and a lift elsewhere: no click.
  input::ScriptedInput::TouchDown(1, {200, 120});
  Step();
  input::ScriptedInput::TouchMove(1, {900, 900});
  Step();
  input::ScriptedInput::TouchUp(1, {900, 900});
  Step();
  EXPECT_EQ(clicks, 2);
  // Lost focus cancels the touch: released, not clicked.
  input::ScriptedInput::TouchDown(2, {200, 120});
  // The press must be seen by a frame before focus goes, or there would be nothing to cancel.
  Step();
  EXPECT_TRUE(button->IsPressed());
  input::ScriptedInput::LoseFocus();
  Step();
  Step();
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 2);
}

TEST_F(EngineInputTest, TypingAndEditingKeysReachAFocusedField) {
  auto* go = CreateUiObject("Field", canvas);
  go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {400, 100}, {300, 40});
  go->AddComponent<Image>();
  auto* textGo = CreateUiObject("Text", go);
  textGo->GetComponent<RectTransform>()->SetStretch();
  auto* field = go->AddComponent<InputField>();
  field->SetTextComponent(textGo->AddComponent<Text>());
  std::vector<TextInputRequest> requests;
  auto sub = TextInputRequests::changed().Subscribe(
      [&](const TextInputRequest& r) { requests.push_back(r); });
  field->ActivateInputField();
  // Guards the back() calls below, which need at least one request.
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(requests.back().active);
  // Backspace must take off the whole last character, the a, and leave the two-byte Ç intact: the
  // text goes Ça, Ç, Çé.
  input::ScriptedInput::Type("Ça");
  input::ScriptedInput::Tap(input::Key::Backspace);
  input::ScriptedInput::Type("é");
  Step();
  Step();
  EXPECT_EQ(field->text(), "Çé");
  input::ScriptedInput::Tap(input::Key::Enter);
  Step();
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(requests.back().active);
  // Arrow keys navigate once nothing takes them.
  button->Select();
  input::ScriptedInput::Press(input::Key::RightArrow);
  Step();
  input::ScriptedInput::Release(input::Key::RightArrow);
  Step();
  // The field begins at x = 400, to the right of the button's edge at 300, so the right arrow
  // selects it.
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), go);
}

}  // namespace
}  // namespace engine::ui::testing

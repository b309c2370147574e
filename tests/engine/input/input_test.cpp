/*
 * Feeds scripted and SDL events to the input system and checks what actions, devices and callbacks
 * report. Events are queued when sent and take effect when the next frame is stepped, so the tests
 * send, step a frame, then assert. Per-frame facts such as a press edge, a mouse delta or an ended
 * touch must be read before another frame is stepped. The SDL tests add the translation from
 * window events, including pixel scale, the flipped y axis and finger ids.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/action.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input.h"

namespace engine::input {
namespace {

using engine::core::FrameDriver;
using S = ScriptedInput;

// Resets the runtime before and after the test body, so that input state left by one test does not
// reach the next.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::core::Runtime::Reset(); }
  void TearDown() override { engine::core::Runtime::Reset(); }
  static void Frame() { FrameDriver::Step(1.0 / 60.0); }
};

// The movement action of the keyboard-and-mouse source: WASD and ZQSD composites.
std::unique_ptr<InputAction> MakeMove() {
  // S and D belong to both composites, yet the action reads one composite and does not add them
  // up. With W and D held, WASD gives (0.707, 0.707) and ZQSD gives (1, 0); the expected value is
  // the plain diagonal.
  auto move = std::make_unique<InputAction>("Move", InputActionType::Value, "Vector2");
  move->AddCompositeBinding("2DVector")
      .With("Up", "<Keyboard>/w")
      .With("Down", "<Keyboard>/s")
      .With("Left", "<Keyboard>/a")
      .With("Right", "<Keyboard>/d");
  move->AddCompositeBinding("2DVector")
      .With("Up", "<Keyboard>/z")
      .With("Down", "<Keyboard>/s")
      .With("Left", "<Keyboard>/q")
      .With("Right", "<Keyboard>/d");
  move->Enable();
  return move;
}

TEST_F(InputTest, MoveCompositesGiveNormalisedDirectionsForBothLayouts) {
  S::AddKeyboard();
  auto move = MakeMove();
  struct Case {
    std::vector<Key> held;
    // Diagonals have length 1, hence 1/sqrt(2), about 0.7071, on each axis.
    Vector2 expected;
  } cases[] = {
      {{Key::W}, {0, 1}},
      {{Key::W, Key::D}, {0.70710677f, 0.70710677f}},
      {{Key::Z}, {0, 1}},
      {{Key::Q, Key::S}, {-0.70710677f, -0.70710677f}},
      {{Key::S}, {0, -1}},
      // Opposite keys cancel within a composite; the other layout's composite still sees D.
      {{Key::A, Key::D}, {1, 0}},
      {{}, {0, 0}},
  };
  for (const Case& c : cases) {
    for (Key k : c.held) S::Press(k);
    Frame();
    Vector2 v = move->ReadVector2();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "case with " << c.held.size() << " keys";
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    // Let go and step a frame, so that the next case starts with no keys held.
    for (Key k : c.held) S::Release(k);
    Frame();
  }
  EXPECT_EQ(move->ReadVector2(), Vector2(0));
}

TEST_F(InputTest, EventsApplyAtTheStartOfTheNextFrameAndValueActionsReadHeldKeysWhenEnabled) {
  Keyboard* kb = S::AddKeyboard();
  S::Press(Key::D);
  EXPECT_FALSE(kb->key(Key::D).isPressed());  // queued only
  Frame();
  EXPECT_TRUE(kb->key(Key::D).isPressed());
  EXPECT_TRUE(kb->key(Key::D).wasPressedThisFrame());
  auto move = MakeMove();  // enabled while D is held
  // No frame has passed since MakeMove: a Value action picks up keys already held as soon as it is
  // enabled.
  EXPECT_EQ(move->ReadVector2(), Vector2(1, 0));
  move->Disable();
  // D is still down; disabling alone brings the value to zero.
  EXPECT_EQ(move->ReadVector2(), Vector2(0));
  // The press edge lasts one frame, although the key stays held.
  Frame();
  EXPECT_FALSE(kb->key(Key::D).wasPressedThisFrame());
}

TEST_F(InputTest, ButtonPressIsLatchedEvenWhenReleasedInTheSameFrame) {
  S::AddKeyboardAndMouse();
  InputAction ultimate("Ultimate", InputActionType::Button);
  ultimate.AddBinding("<Mouse>/rightButton");
  ultimate.Enable();
  // Press and release land in the same frame. The final state is up, but both edges are kept, so a
  // quick click is not lost.
  S::Click(MouseButton::Right);
  Frame();
  EXPECT_TRUE(ultimate.WasPressedThisFrame());
  EXPECT_FALSE(ultimate.IsPressed());
  EXPECT_TRUE(ultimate.WasReleasedThisFrame());
  Frame();
  EXPECT_FALSE(ultimate.WasPressedThisFrame());
  // Held over several frames: pressed this frame in the first one only.
  S::PressMouse(MouseButton::Right);
  Frame();
  EXPECT_TRUE(ultimate.WasPressedThisFrame());
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(ultimate.WasPressedThisFrame());
    EXPECT_TRUE(ultimate.IsPressed());
  }
  // A disabled action is never pressed.
  ultimate.Disable();
  EXPECT_FALSE(ultimate.IsPressed());
}

TEST_F(InputTest, ButtonHeldBeforeEnablingCountsOnlyWhenPressedAgain) {
  S::AddKeyboard();
  S::Press(Key::R);
  Frame();
  InputAction restart("Restart", InputActionType::Button);
  restart.AddBinding("<Keyboard>/r");
  restart.Enable();
  // R is down, but it went down before the action was enabled. A Button action waits for a new
  // press, unlike a Value action, which reads the held key at once.
  Frame();
  EXPECT_FALSE(restart.IsPressed());
  EXPECT_FALSE(restart.WasPressedThisFrame());
  // Release and press are queued for the same frame; the release in between is what makes the
  // second press count.
  S::Release(Key::R);
  S::Press(Key::R);
  Frame();
  EXPECT_TRUE(restart.WasPressedThisFrame());
}

TEST_F(InputTest, PointerActionHasNoActiveControlUntilThePointerMoves) {
  S::AddKeyboardAndMouse();
  // The active control tells whether the pointer has moved at all since enabling, which a position
  // of (0, 0) alone could not tell.
  InputAction aim("Aim", InputActionType::PassThrough);
  aim.AddBinding("<Pointer>/position");
  aim.Enable();
  InputAction fire("Primary Fire", InputActionType::Button);
  fire.AddBinding("<Mouse>/leftButton");
  fire.Enable();
  Frame();
  EXPECT_EQ(aim.activeControl(), nullptr);
  S::PressMouse();
  Frame();
  EXPECT_TRUE(fire.IsPressed());
  EXPECT_EQ(aim.activeControl(), nullptr);  // a click alone is no pointer movement
  S::MoveMouse(Vector2(300, 200));
  Frame();
  ASSERT_NE(aim.activeControl(), nullptr);
  EXPECT_EQ(aim.activeControl()->path(), "<Mouse>/position");
  EXPECT_EQ(aim.ReadVector2(), Vector2(300, 200));
  Frame();  // stays
  EXPECT_EQ(aim.ReadVector2(), Vector2(300, 200));
  EXPECT_EQ(Pointer::position(), Vector2(300, 200));
}

TEST_F(InputTest, UnknownBindingPathsAreLoggedAndIgnored) {
  engine::core::LogCapture logs;
  InputAction a("Broken", InputActionType::Button);
  // Three different mistakes, each logging one error: a key that does not exist, a gamepad
  // control, and a path with no device part. A bad path does not break the chain of AddBinding
  // calls.
  a.AddBinding("<Keyboard>/notAKey").AddBinding("<Gamepad>/buttonSouth").AddBinding("w");
  EXPECT_EQ(logs.Count(engine::core::LogLevel::Error), 3u);
  EXPECT_TRUE(KeyFromName("Z").has_value());
  EXPECT_EQ(*KeyFromName("1"), Key::Digit1);
}

TEST_F(InputTest, RawMouseEventListsItsControlsInOrderWithTheEventsOwnDelta) {
  Mouse* mouse = S::AddMouse();
  std::vector<std::string> paths;
  Vector2 delta(0);
  // Starts at a value no button reports here, so the later check for 1 proves that the callback
  // has set it.
  float button = -1;
  // Runs once for each queued event, not once a frame. The two Changes tests matter: the button
  // press leaves the delta alone, so the value stored from the second move is kept.
  auto sub = InputSystem::onEvent().Subscribe([&](const InputEvent& e, InputDevice* d) {
    ASSERT_EQ(d, mouse);
    for (auto& c : e.changedControls()) paths.push_back(c.control->path());
    if (e.Changes(mouse->delta())) delta = e.ReadVector2(mouse->delta());
    if (e.Changes(mouse->leftButton())) button = e.ReadValue(mouse->leftButton());
  });
  S::MoveMouse(Vector2(10, 10));
  S::MoveMouse(Vector2(14, 13));
  S::PressMouse();
  Frame();
  // Six controls for each of the two moves and one for the button: 6 + 6 + 1 = 13. The loop below
  // checks entries 6 to 11, those of the second move.
  ASSERT_EQ(paths.size(), 13u);
  const char* expected[] = {"<Mouse>/position", "<Mouse>/position/x", "<Mouse>/position/y",
                            "<Mouse>/delta",    "<Mouse>/delta/x",    "<Mouse>/delta/y"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(paths[size_t(6 + i)], expected[i]);
  EXPECT_EQ(paths.back(), "<Mouse>/leftButton");
  EXPECT_EQ(delta, Vector2(4, 3));  // the second event's delta, not the frame's
  EXPECT_FLOAT_EQ(button, 1.0f);
  EXPECT_EQ(mouse->delta().ReadVector2(), Vector2(4, 3));  // the first move has no delta
  // A frame without movement brings the delta back to zero; it does not keep the last one.
  Frame();
  EXPECT_EQ(mouse->delta().ReadVector2(), Vector2(0));
}

TEST_F(InputTest, TouchesHaveFreshIdsAndPhasesAndEndedOnesLastOneFrame) {
  Touchscreen* ts = S::AddTouchscreen();
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  // A copy, because the list changes with the frames while the id is needed to the end of the
  // test.
  Touch first = ts->touches()[0];
  EXPECT_NE(first.touchId, 0);
  EXPECT_EQ(first.phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Stationary);
  S::TouchMove(0, Vector2(120, 90));
  Frame();
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Moved);
  // From (100, 100) to (120, 90) is (20, -10). The start position stays at the first contact, as
  // the next check shows.
  EXPECT_EQ(ts->touches()[0].delta, Vector2(20, -10));
  EXPECT_EQ(ts->FindTouch(first.touchId)->startPosition, Vector2(100, 100));
  S::TouchUp(0, Vector2(120, 90));
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Ended);
  // The ended touch was listed for one frame so that it could be seen; this frame removes it, and
  // looking up its id now gives null.
  Frame();
  EXPECT_TRUE(ts->touches().empty());
  EXPECT_EQ(ts->FindTouch(first.touchId), nullptr);
  // The same finger slot gets a new touch id: ids are never reused.
  S::TouchDown(0, Vector2(5, 5));
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  EXPECT_GT(ts->touches()[0].touchId, first.touchId);
}

TEST_F(InputTest, FingerCallbacksAndFocusLossCancelTouchesAndReleaseKeys) {
  Touchscreen* ts = S::AddTouchscreen();
  Keyboard* kb = S::AddKeyboard();
  InputSystem::EnableFingerTracking();
  // Both callbacks write to one list, so the count shows missing or repeated calls and the order
  // shows downs before ups.
  std::vector<std::pair<char, TouchPhase>> calls;
  auto down = InputSystem::onFingerDown().Subscribe([&](Finger& f) {
    calls.push_back({'d', f.currentTouch().phase});
    EXPECT_FALSE(f.deviceRemoved());
  });
  auto up = InputSystem::onFingerUp().Subscribe([&](Finger& f) {
    calls.push_back({'u', f.currentTouch().phase});
  });
  S::TouchDown(0, Vector2(10, 10));
  S::TouchDown(1, Vector2(50, 50));
  S::Press(Key::W);
  Frame();
  ASSERT_EQ(calls.size(), 2u);
  // Losing the focus acts as a release of all that is held here: both touches are cancelled, their
  // up callbacks run and W goes up.
  S::LoseFocus();
  Frame();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], std::make_pair('u', TouchPhase::Canceled));
  ASSERT_EQ(ts->touches().size(), 2u);
  EXPECT_EQ(ts->touches()[1].phase, TouchPhase::Canceled);
  EXPECT_FALSE(kb->key(Key::W).isPressed());
  EXPECT_FALSE(ts->press().isPressed());
  // Lifting the cancelled fingers later changes nothing.
  S::TouchUp(0, Vector2(10, 10));
  // This frame drops the cancelled touches. The late lift adds no second up callback, so the count
  // stays at 4.
  Frame();
  EXPECT_TRUE(ts->touches().empty());
  EXPECT_EQ(calls.size(), 4u);
  // Tracking off: no callbacks.
  InputSystem::DisableFingerTracking();
  S::GainFocus();
  S::TouchDown(2, Vector2(1, 1));
  Frame();
  EXPECT_EQ(calls.size(), 4u);
  // Taken while the device is still there. The finger can be asked after the removal, and then
  // reports a removed device and no valid touch.
  Finger& finger = ts->finger(2);
  InputSystem::RemoveDevice(ts);
  EXPECT_TRUE(finger.deviceRemoved());
  EXPECT_FALSE(finger.currentTouch().valid());
}

// With the mouse standing in for a finger, the left button is a touch that follows the pointer
// and lifts with the button; the button itself never reads pressed, the other buttons stay the
// mouse's, and switching off lets go of a finger still held.
TEST_F(InputTest, TheMouseDrivesOneFingerWhileItStandsInForATouch) {
  Touchscreen* ts = S::AddTouchscreen();
  S::AddMouse();
  Mouse* mouse = Mouse::current();
  S::MoveMouse(Vector2(40, 60));
  S::PressMouse(MouseButton::Left);
  // The move and the press above are still queued at this point, so the switch is already on when
  // the frame applies them.
  InputSystem::SetMouseAsTouch(true);
  Frame();
  // The button held across the switch is let go: its release will come as a finger's.
  EXPECT_TRUE(InputSystem::mouseAsTouch());
  EXPECT_FALSE(mouse->leftButton().isPressed());
  EXPECT_TRUE(ts->touches().empty());
  // The button is still physically down, so a finger needs a release and a new press. The release
  // alone makes no touch, as no finger was down.
  S::ReleaseMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Right);
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  const Touch down = ts->touches()[0];
  EXPECT_EQ(down.phase, TouchPhase::Began);
  // The mouse has not moved since the switch: the touch begins at the last known pointer position.
  EXPECT_EQ(down.position, Vector2(40, 60));
  EXPECT_EQ(down.fingerIndex, InputSystem::kMouseFinger);
  EXPECT_FALSE(mouse->leftButton().isPressed());
  EXPECT_TRUE(mouse->rightButton().isPressed());
  S::MoveMouse(Vector2(90, 20));
  Frame();
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(ts->touches()[0].position, Vector2(90, 20));
  // The pointer keeps its own position while it drives the finger.
  EXPECT_EQ(mouse->position().ReadVector2(), Vector2(90, 20));
  S::ReleaseMouse(MouseButton::Left);
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Ended);
  // A pointer moved with the button up is no finger.
  S::MoveMouse(Vector2(10, 10));
  Frame();
  EXPECT_TRUE(ts->touches().empty());

  S::PressMouse(MouseButton::Left);
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  // Switching off in the middle of a hold ends the touch, though the button has not been released;
  // otherwise the finger would stay down with nothing left to lift it.
  InputSystem::SetMouseAsTouch(false);
  Frame();
  ASSERT_EQ(ts->touches().size(), 1u);
  EXPECT_EQ(ts->touches()[0].phase, TouchPhase::Ended);
  // Here too a new press is needed before the button counts, this time as the mouse's own.
  S::ReleaseMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Left);
  Frame();
  EXPECT_TRUE(ts->touches().empty());
  EXPECT_TRUE(mouse->leftButton().isPressed());
}

// SDL events as the window host hands them over.
class SdlInputTest : public InputTest {
 protected:
  // The runtime is reset first and SDL input started on top of it; TearDown undoes this in reverse
  // order.
  void SetUp() override {
    InputTest::SetUp();
    SdlInput::Start();
  }
  void TearDown() override {
    SdlInput::Stop();
    InputTest::TearDown();
  }
  // A 640 x 360 window drawn at 1280 x 720 pixels (a high-dpi display).
  static void Send(const SDL_Event& e) { SdlInput::HandleEvent(e, 640, 360, 1280, 720); }
  // Coordinates are in window units from the top left. The last argument is the mouse id;
  // SDL_TOUCH_MOUSEID marks an event SDL made up from a touch.
  static SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Coordinates run from 0 to 1 across the window, from the top left. Inside this fixture the name
  // hides the input system's Finger type.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
};

TEST_F(SdlInputTest, MousePositionIsInPixelsFromTheBottomLeft) {
  // The scale is 1280 / 640 = 2, so x 320 becomes 640. Rows are counted from the bottom, 0 to 719,
  // so window row 0 becomes 719 and not 720.
  Send(Motion(320, 0));
  Frame();
  Vector2 p = Mouse::current()->position().ReadVector2();
  EXPECT_FLOAT_EQ(p.x, 640);
  EXPECT_FLOAT_EQ(p.y, 719);  // the top row
}

TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreIgnored) {
  // In pixels x is 0.25 * 1280 = 320 and y is (1 - 0.25) * 720 = 540.
  Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  Send(Motion(160, 90, SDL_TOUCH_MOUSEID));
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.which = SDL_TOUCH_MOUSEID;
  click.button.button = SDL_BUTTON_LEFT;
  Send(click);
  Frame();
  EXPECT_FALSE(Mouse::current()->leftButton().isPressed());
  EXPECT_EQ(Mouse::current()->position().ReadVector2(), Vector2(0));
  ASSERT_EQ(Touchscreen::current()->touches().size(), 1u);
  // Normalised top-left finger coordinates become bottom-left pixels.
  EXPECT_EQ(Touchscreen::current()->touches()[0].position, Vector2(320, 540));
  // Had the made-up mouse events been let through, one finger would count twice and the mouse
  // could become the current pointer.
  EXPECT_EQ(Pointer::current(), Touchscreen::current());
}

TEST_F(SdlInputTest, KeyRepeatsAreDroppedAndKeysFollowTheLayoutCharacter) {
  InputAction up("Up", InputActionType::Button);
  up.AddBinding("<Keyboard>/z");
  up.Enable();
  int performed = 0;
  auto sub = up.performed().Subscribe([&](InputAction&) { ++performed; });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // Symbol and scancode disagree on purpose: the binding to z must fire and the key W must stay
  // up.
  e.key.keysym.sym = SDLK_z;  // on AZERTY this is the key in the W position
  e.key.keysym.scancode = SDL_SCANCODE_W;
  Send(e);
  // Sent twice as a repeat, yet performed must run once only.
  e.key.repeat = 1;
  Send(e);
  Send(e);
  Frame();
  EXPECT_TRUE(up.IsPressed());
  EXPECT_EQ(performed, 1);
  EXPECT_FALSE(Keyboard::current()->key(Key::W).isPressed());
}

TEST_F(SdlInputTest, FingerSlotsAreReusedButTouchIdsAreNot) {
  Send(Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
  Frame();
  int firstId = Touchscreen::current()->touches()[0].touchId;
  EXPECT_EQ(Touchscreen::current()->touches()[0].fingerIndex, 0);
  Send(Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
  // The lift and the new contact share a frame, so both touches are listed and both have finger
  // index 0. Within a frame only the touch id tells them apart.
  Send(Finger(SDL_FINGERDOWN, 2002, 0.1f, 0.1f));
  Frame();
  const auto& t = Touchscreen::current()->touches();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[1].fingerIndex, 0);
  EXPECT_NE(t[1].touchId, firstId);
  // A motion of a finger SDL never reported down is dropped.
  Send(Finger(SDL_FINGERMOTION, 3003, 0.9f, 0.9f));
  // The ended touch goes in this frame and the second finger stays; the unknown finger adds
  // nothing, which leaves one.
  Frame();
  EXPECT_EQ(Touchscreen::current()->touches().size(), 1u);
}

TEST_F(SdlInputTest, DevicesOfTheWindowSurviveAReset) {
  EXPECT_NE(Keyboard::current(), nullptr);
  // No new Start follows the reset, so the devices must have been kept or added again by the reset
  // itself.
  engine::core::Runtime::Reset();
  EXPECT_NE(Keyboard::current(), nullptr);
  EXPECT_NE(Touchscreen::current(), nullptr);
}

}  // namespace
}  // namespace engine::input

// The input presentation: start by platform, touch at a finger down, back to keyboard and mouse
// only after the hold-offs and a clear device action, the stored preference forcing a mode,
// focus loss, pointer captures; the logical UI unit and the web page facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::input::testing {
namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::input::Key;
using engine::input::MouseButton;
using settings::GameSettings;

class PresentationTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    S::AddTouchscreen();
  }

  // Records the events in order with the mode seen by each: a switch cancels while the old
  // mode still stands, then announces the new one.
  void Listen() {
    subscriptions += InputPresentationService::Cancelled().Subscribe(
        [this] { events.push_back("Cancelled:" + Name(InputPresentationService::ActiveMode())); });
    subscriptions += InputPresentationService::Changed().Subscribe(
        [this] { events.push_back("Changed:" + Name(InputPresentationService::ActiveMode())); });
  }
  static std::string Name(PlayerInputMode mode) {
    return mode == PlayerInputMode::Mobile ? "Mobile" : mode == PlayerInputMode::PC ? "PC" : "Auto";
  }
  InputPresentationService* Start() {
    InputPresentationService::EnsureInitialized();
    return InputPresentationService::Instance();
  }
  // A finger taps the screen: down in one frame, up in the next.
  void Tap() {
    S::TouchDown(0, Vector2(100, 100));
    Frame();
    S::TouchUp(0, Vector2(100, 100));
    Frame();
  }

  std::vector<std::string> events;
  engine::core::Subscriptions subscriptions;
};

TEST_F(PresentationTest, StartsAsKeyboardAndMouseOnTheDesktopWithoutAnEvent) {
  Listen();
  InputPresentationService* service = Start();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->gameObject()->name(), "Input Presentation");
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::PC);
  EXPECT_FALSE(InputPresentationService::IsTouch());
  EXPECT_TRUE(events.empty());
  // It outlives scene loads.
  EXPECT_TRUE(service->gameObject()->scene()->persistent());
}

TEST_F(PresentationTest, StartsAsTouchOnAPhoneRaisingCancelledThenChanged) {
  common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Android);
  Listen();
  Start();
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::Mobile);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:PC", "Changed:Mobile"}));
}

TEST_F(PresentationTest, AFingerDownSwitchesToTouchAtOnce) {
  Start();
  Frame();
  Listen();
  S::TouchDown(0, Vector2(300, 200));
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::Mobile);
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:PC", "Changed:Mobile"}));
}

TEST_F(PresentationTest, BackToKeyboardAndMouseOnlyAfterTheHoldOffsAndAClearMouseMove) {
  auto* service = Start();
  S::MoveMouse(Vector2(400, 400));  // the mouse has a position: later moves carry a delta
  Frame();
  Tap();
  ASSERT_TRUE(InputPresentationService::IsTouch());
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 0);

  // Within 0.5 s of the lift a large movement is ignored.
  S::MoveMouse(Vector2(500, 400));
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
  Wait(1.0);
  EXPECT_TRUE(InputPresentationService::IsTouch());

  // 1280 x 720 without dpi: 2 pixels per unit, so a move must reach 6 pixels.
  ASSERT_FLOAT_EQ(WebInputEnvironment::PixelsPerLogicalUnit(), 2.0f);
  S::MoveMouse(Vector2(505, 400));
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
  EXPECT_TRUE(InputPresentationService::IsTouch());

  Listen();
  S::MoveMouse(Vector2(505, 406));
  Frame();
  EXPECT_FALSE(InputPresentationService::IsTouch());
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:Mobile", "Changed:PC"}));
}

TEST_F(PresentationTest, AProposalWaitsForTheSwitchHoldOffAndForCapturedPointers) {
  auto* service = Start();
  Frame();
  Tap();
  Wait(1.0);  // long after the lift
  // A switch made now (through the preference) starts the switch hold-off.
  GameSettings::SetControls(PlayerInputMode::PC);
  GameSettings::SetControls(PlayerInputMode::Auto);
  ASSERT_TRUE(InputPresentationService::IsTouch());

  S::Press(Key::Space);
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::PC);
  EXPECT_TRUE(InputPresentationService::IsTouch());  // the switch hold-off holds it back
  InputPresentationService::Capture();
  Wait(0.6);
  EXPECT_TRUE(InputPresentationService::IsTouch());  // a touch widget holds a pointer
  InputPresentationService::ReleaseCapture();
  InputPresentationService::ReleaseCapture();  // more releases than captures
  EXPECT_EQ(service->Captures(), 0);
  Frame();
  EXPECT_FALSE(InputPresentationService::IsTouch());
}

TEST_F(PresentationTest, AKeyGoingUpOrAWheelProposesNothingButAMouseButtonDoes) {
  auto* service = Start();
  S::Press(Key::Space);
  Frame();
  Tap();
  Wait(0.6);
  S::Release(Key::Space);
  S::Scroll(Vector2(0, 40));
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
  S::PressMouse(MouseButton::Left);
  Frame();
  EXPECT_FALSE(InputPresentationService::IsTouch());
}

TEST_F(PresentationTest, TypingIntoATextFieldNeverProposesKeyboardAndMouse) {
  auto* service = Start();
  Frame();
  engine::ui::controls::CreateEventSystem();
  auto* canvas = engine::ui::controls::CreateCanvas("Canvas");
  auto* field = engine::ui::controls::CreateInputField("Name", canvas->gameObject(), "NAME");
  Tap();
  Wait(0.6);
  field->ActivateInputField();
  Frame();
  ASSERT_TRUE(engine::ui::InputField::SelectedFieldAcceptsTyping());
  S::Press(Key::A);
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
  EXPECT_TRUE(InputPresentationService::IsTouch());
}

TEST_F(PresentationTest, AStoredPreferenceForcesItsModeUntilAutoReturns) {
  auto* service = Start();
  Frame();
  Tap();  // the automatic choice is touch now
  Listen();
  GameSettings::SetControls(PlayerInputMode::PC);
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::PC);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:Mobile", "Changed:PC"}));

  // Forced: fingers switch nothing (they still note themselves), devices propose nothing.
  Wait(1.0);
  S::TouchDown(1, Vector2(50, 50));
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::PC);
  S::TouchUp(1, Vector2(50, 50));
  Wait(1.0);
  S::PressMouse(MouseButton::Left);
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::PC);

  // Back to Auto: the automatic choice as it last stood applies at once.
  events.clear();
  GameSettings::SetControls(PlayerInputMode::Auto);
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::Mobile);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:PC", "Changed:Mobile"}));

  GameSettings::SetControls(PlayerInputMode::Mobile);
  Wait(1.0);
  S::ReleaseMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Right);
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::Mobile);
  EXPECT_EQ(events.size(), 2u);  // re-announcing the same mode raises nothing
}

// Touch controls chosen by name can be tried on a desktop: the left mouse button is then a
// finger on the screen, and the mouse is a mouse again once the preference leaves Mobile.
TEST_F(PresentationTest, TheMouseIsAFingerWhileTheControlsPreferenceIsMobile) {
  Start();
  GameSettings::SetControls(PlayerInputMode::Mobile);
  S::MoveMouse(Vector2(300, 200));
  S::PressMouse(MouseButton::Left);
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 1);
  EXPECT_FALSE(engine::input::Mouse::current()->leftButton().isPressed());
  S::ReleaseMouse(MouseButton::Left);
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 0);

  GameSettings::SetControls(PlayerInputMode::Auto);
  S::PressMouse(MouseButton::Left);
  Frame();
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 0);
  EXPECT_TRUE(engine::input::Mouse::current()->leftButton().isPressed());
}

TEST_F(PresentationTest, LosingFocusRaisesCancelledAndForgetsFingersRegainingRaisesNothing) {
  Start();
  Frame();
  S::TouchDown(0, Vector2(100, 100));
  Frame();
  ASSERT_EQ(InputPresentationService::ActiveContacts(), 1);
  InputPresentationService::Capture();
  Listen();
  engine::core::Runtime::BroadcastFocus(false);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:Mobile"}));
  EXPECT_FALSE(InputPresentationService::HasFocus());
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 0);
  EXPECT_EQ(InputPresentationService::Instance()->Captures(), 0);
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::Mobile);

  events.clear();
  engine::core::Runtime::BroadcastFocus(true);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(InputPresentationService::HasFocus());

  // A pause counts as losing focus; resuming gives focus back without an event.
  engine::core::Runtime::BroadcastPause(true);
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:Mobile"}));
  EXPECT_FALSE(InputPresentationService::HasFocus());
  engine::core::Runtime::BroadcastPause(false);
  EXPECT_TRUE(InputPresentationService::HasFocus());
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(PresentationTest, DevicesProposeNothingWhileUnfocused) {
  auto* service = Start();
  Frame();
  Tap();
  Wait(0.6);
  engine::core::Runtime::BroadcastFocus(false);
  S::Press(Key::W);
  Frame();
  EXPECT_EQ(service->CandidateMode(), PlayerInputMode::Mobile);
}

TEST_F(PresentationTest, ASecondServiceDestroysItselfAndTheFirstStaysInCharge) {
  auto* first = Start();
  GameObject* other = GameObject::Create("Another");
  other->AddComponent<InputPresentationService>();
  Frame();
  EXPECT_EQ(InputPresentationService::Instance(), first);
  EXPECT_EQ(engine::core::FindObjectByName("Another"), nullptr);
  InputPresentationService::EnsureInitialized();  // nothing new while one lives
  EXPECT_EQ(engine::core::FindObjectsByType<InputPresentationService>().size(), 1u);
  Tap();
  EXPECT_TRUE(InputPresentationService::IsTouch());  // the first still listens
}

TEST_F(PresentationTest, WithoutAServiceTheStaticsAnswerSafely) {
  Listen();
  EXPECT_TRUE(InputPresentationService::HasFocus());
  EXPECT_EQ(InputPresentationService::ActiveContacts(), 0);
  InputPresentationService::Capture();
  InputPresentationService::ReleaseCapture();
  InputPresentationService::CancelInteractions();
  EXPECT_EQ(events, (std::vector<std::string>{"Cancelled:PC"}));

  auto* service = Start();
  GameObject::Destroy(service->gameObject());
  Frame();
  EXPECT_EQ(InputPresentationService::Instance(), nullptr);
  EXPECT_FALSE(engine::input::InputSystem::fingerTrackingEnabled());
  EXPECT_TRUE(InputPresentationService::HasFocus());
}

TEST_F(PresentationTest, TheResetStageForgetsTheServiceSubscribersAndMode) {
  Start();
  Tap();
  Listen();
  InputPresentationService::ResetStatics();
  EXPECT_EQ(InputPresentationService::Instance(), nullptr);
  EXPECT_EQ(InputPresentationService::ActiveMode(), PlayerInputMode::PC);
  InputPresentationService::CancelInteractions();
  EXPECT_TRUE(events.empty());
}

TEST(InitialModeTest, PhonesAndTouchFirstWebPagesStartAsTouch) {
  struct Case {
    bool nativeMobile, webHint, web;
    int touchPoints;
    bool coarse, hover;
    PlayerInputMode expected;
  } cases[] = {
      {true, false, false, 0, false, true, PlayerInputMode::Mobile},
      {false, false, false, 5, true, false, PlayerInputMode::PC},  // not web: the page is ignored
      {false, true, true, 0, false, true, PlayerInputMode::Mobile},
      {false, false, true, 5, true, true, PlayerInputMode::Mobile},
      {false, false, true, 5, false, false, PlayerInputMode::Mobile},
      {false, false, true, 5, false, true, PlayerInputMode::PC},  // touch laptop with a mouse
      {false, false, true, 0, true, false, PlayerInputMode::PC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InputPresentationService::InitialMode(c.nativeMobile, c.webHint, c.web, c.touchPoints,
                                                    c.coarse, c.hover),
              c.expected)
        << c.nativeMobile << c.webHint << c.web << c.touchPoints << c.coarse << c.hover;
  }
}

TEST(ModeResolverTest, AutoResolvesByPlatform) {
  EXPECT_EQ(PlayerInputModeResolver::Resolve(PlayerInputMode::Auto, true), PlayerInputMode::Mobile);
  EXPECT_EQ(PlayerInputModeResolver::Resolve(PlayerInputMode::Auto, false), PlayerInputMode::PC);
  EXPECT_EQ(PlayerInputModeResolver::Resolve(PlayerInputMode::PC, true), PlayerInputMode::PC);
  EXPECT_EQ(PlayerInputModeResolver::Resolve(PlayerInputMode::Mobile, false),
            PlayerInputMode::Mobile);
  EXPECT_EQ(PlayerInputModeResolver::Resolve(PlayerInputMode::Auto), PlayerInputMode::PC);
}

class LogicalUnitTest : public InputFixture {};

TEST_F(LogicalUnitTest, UsesTheDpiWhenPlausibleElseTheScreenSize) {
  struct Case {
    int width, height;
    float dpi, expected;
  } cases[] = {
      {1080, 2400, 0, 3.0f},      // tall phone: 1080 / 360
      {1920, 1080, 0, 3.0f},      // wide window: 1080 / 360
      {1024, 768, 0, 1.28f},      // squarish: 768 / 600
      {1080, 2400, 420, 2.625f},  // 420 / 160
      {1080, 2400, 90, 3.0f},     // implausible dpi: by size
      {1080, 2400, 100, 0.625f},  // the lower bound counts, and is not raised to 1
      {1080, 2400, 800, 5.0f},    // the upper bound counts
      {1080, 2400, 801, 3.0f},   {320, 480, 0, 1.0f},  // never below 1 by size
  };
  for (const Case& c : cases) {
    engine::render::Screen::SetSize(c.width, c.height);
    engine::render::Screen::SetDpi(c.dpi);
    EXPECT_NEAR(WebInputEnvironment::PixelsPerLogicalUnit(), c.expected, 1e-5f)
        << c.width << "x" << c.height << " at " << c.dpi;
  }
}

TEST_F(LogicalUnitTest, AWebPageMeasuresInPagePixelsAndMapsItsRectangles) {
  engine::render::Screen::SetSize(1080, 1920);
  engine::render::Screen::SetDpi(420);
  auto& v = WebInputEnvironment::Values();
  v[4] = 540;  // page 540 x 960: 2 screen pixels per page pixel
  v[5] = 960;
  v[6] = 0, v[7] = 40, v[8] = 540,
  v[9] = 900;  // safe: 40 page pixels off the top, 20 off the bottom
  // Outside a web build the page facts are not read.
  EXPECT_NEAR(WebInputEnvironment::PixelsPerLogicalUnit(), 2.625f, 1e-5f);
  EXPECT_TRUE(WebInputEnvironment::Focused());
  const auto whole = WebInputEnvironment::SafeRect();
  EXPECT_EQ(whole.width, 1080);
  EXPECT_EQ(whole.height, 1920);

  common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::WebPlayer);
  EXPECT_NEAR(WebInputEnvironment::PixelsPerLogicalUnit(), 2.0f, 1e-5f);
  const auto safe = WebInputEnvironment::SafeRect();
  EXPECT_FLOAT_EQ(safe.x, 0);
  EXPECT_FLOAT_EQ(safe.y, 1920 - (40 + 900) * 2);
  EXPECT_FLOAT_EQ(safe.width, 1080);
  EXPECT_FLOAT_EQ(safe.height, 1800);
  EXPECT_FALSE(WebInputEnvironment::Focused());  // entry 3 is 0
  v[4] = 0;  // without a page size: the whole screen, and the size rule
  EXPECT_EQ(WebInputEnvironment::FromCss(1, 2, 3, 4).width, 1080);
  EXPECT_NEAR(WebInputEnvironment::PixelsPerLogicalUnit(), 2.625f, 1e-5f);
}

TEST_F(LogicalUnitTest, AWebPageLosingFocusCancelsLikeTheApplication) {
  common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::WebPlayer);
  WebInputEnvironment::Values()[3] = 1;
  InputPresentationService::EnsureInitialized();
  Frame();
  int cancels = 0;
  auto token = InputPresentationService::Cancelled().Subscribe([&] { ++cancels; });
  WebInputEnvironment::Values()[3] = 0;
  Frame();
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(InputPresentationService::HasFocus());
  WebInputEnvironment::Values()[3] = 1;
  Frame();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(InputPresentationService::HasFocus());
}

}  // namespace
}  // namespace brasswold::input::testing

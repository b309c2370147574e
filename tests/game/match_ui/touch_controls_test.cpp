// The touch controls on their own, over a hand-built player without a match: the layout in
// logical units and the exact return of the keyboard-and-mouse rectangles, the states of the
// controls (portrait, focus, resize), the stick's response, the pad's gestures, the action
// button, the widened hit areas, the aim preview's pieces and the safe area.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/device_screen.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/characters/tank_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/input/input_presentation_service.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/input/player_tank_input.h"
#include "game/match_ui/mobile_action_button.h"
#include "game/match_ui/mobile_aim_pad.h"
#include "game/match_ui/mobile_aim_preview.h"
#include "game/match_ui/mobile_controls_controller.h"
#include "game/match_ui/mobile_virtual_joystick.h"
#include "game/match_ui/safe_area_fitter.h"
#include "game/match_ui/safe_area_service.h"
#include "game/match_ui/touch_controls_view.h"
#include "game/match_ui/touch_target.h"
#include "game/tanks/tank_aim.h"
#include "tests/fakes/test_shot.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::render::Rect;
using engine::render::Screen;
using engine::ui::RectTransform;
using input::InputPresentationService;
using input::TankDiscreteAction;
using RectState = MobileControlsController::RectState;
namespace math = engine::math;

// Runs the touch controls against a hand-built player and camera, sending scripted touches in
// screen pixels and reading the result from the command source, the weapon's shots and the
// interface objects. A test normally calls BuildPlayer, then BuildControls, and then alternates
// one touch event with one frame, so that a press is captured before the finger moves. Screen
// size, safe area and control mode are shared global state, and changing them while the controls
// are live is how layout, cancelling and hit areas are tested. Rectangles are compared here
// without tolerance, because returning to keyboard and mouse must restore the stored values and
// not recompute them.
bool Same(const RectState& a, const RectState& b) {
  return a.Min == b.Min && a.Max == b.Max && a.Pivot == b.Pivot && a.Position == b.Position &&
         a.Size == b.Size && a.Scale == b.Scale;
}

// The device screen and the safe area service keep static state, so both are reset before a test
// and again after it. A test that needs no player may leave out BuildPlayer and use the controls
// alone.
class TouchControlsTest : public input::testing::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    S::AddTouchscreen();
    engine::platform::DeviceScreen::ResetForTests();
    SafeAreaService::Reset();
  }
  void TearDown() override {
    engine::platform::DeviceScreen::ResetForTests();
    SafeAreaService::Reset();
    InputFixture::TearDown();
  }

  // A plain tank facing north under a camera looking north, with both device sources and the
  // router, and a quick weapon running `pattern` when one is given.
  void BuildPlayer(std::optional<characters::AttackPattern> pattern = std::nullopt) {
    GameObject* eye = GameObject::Create("Camera");
    // From 16 m up and 10 m back, a pitch of 60 degrees meets the ground about 9.2 m ahead, close
    // to the player at the origin. With no yaw, up on the screen is north and right is east, which
    // the gesture tests rely on.
    eye->transform().SetPosition(Vector3(0, 16, -10));
    eye->transform().SetRotation(math::Euler(60, 0, 0));
    camera = eye->AddComponent<engine::render::Camera>();
    camera->SetMain(true);

    // The scope stays open to the end of the method, so aim, pool and weapon are all configured
    // before it closes.
    engine::core::ConstructionScope scope;
    player = GameObject::Create("Player");
    // No floor is built, so gravity would pull the player away from the heights the aim tests
    // count on.
    player->AddComponent<engine::physics::Rigidbody>()->SetUseGravity(false);
    player->AddComponent<engine::physics::BoxCollider>();
    GameObject* turret = GameObject::Create("Turret", player);
    // The walls of the cone test are centred on this same height of 0.9 m.
    turret->transform().SetLocalPosition(Vector3(0, 0.9f, 0));
    auto tank = std::make_shared<characters::TankDefinition>();
    tank->Configure(100, 5, 24, 360, 720, false, 4, 0, 100, 1);
    auto* aim = player->AddComponent<tanks::TankAim>();
    aim->SetLoadout(tank, nullptr, turret);
    auto* pool = player->AddComponent<combat::ProjectilePool>();
    pool->projectileTemplate = brasswold::testing::TestShotTemplate();
    auto* weapon = player->AddComponent<combat::TankWeapon>();
    auto shots = std::make_shared<characters::WeaponDefinition>();
    shots->Configure(10.0f, 0.1f, 12.0f, 1.0f, 50, 0.2f, 0.0f);
    shots->ConfigurePattern(pattern);
    weapon->Configure(shots, nullptr, turret, pool, nullptr, nullptr, nullptr, true);
    player->AddComponent<input::PlayerTankInput>();
    source = player->AddComponent<input::MobileTankCommandSource>();
    router = player->AddComponent<input::PlayerInputRouter>();
  }

  // The touch controls on an overlay canvas; Controls on Mobile unless asked otherwise.
  void BuildControls(bool mobile = true) {
    // The mode is chosen before the controls exist, so they come up in touch form. Tests that need
    // the authored rectangles first pass false and switch later.
    if (mobile) settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
    canvas = engine::ui::controls::CreateCanvas("Match Screens", {1280, 720});
    built = BuildTouchControls(canvas->gameObject());
    controls = built.controller;
    // Two frames let the canvas and the touch layout settle before a test reads positions.
    Frame(2);
  }

  static Vector2 Centre(const RectTransform* rect) {
    // Corners 0 and 2 are diagonal, so their mean is the centre whatever the pivot. On an overlay
    // canvas these are screen pixels and can be passed straight to a scripted touch.
    const auto corners = rect->GetWorldCorners();
    return Vector2(corners[0].x + corners[2].x, corners[0].y + corners[2].y) * 0.5f;
  }
  static RectTransform* FrameOf(RectTransform* group) {
    // The group's root carries position and scale, while its child named Frame carries the graphic
    // that is drawn and hit. The child must exist, as the result of Find is used directly.
    return engine::ui::RectOf(group->transform().Find("Frame")->gameObject());
  }

  engine::render::Camera* camera = nullptr;
  GameObject* player = nullptr;
  input::MobileTankCommandSource* source = nullptr;
  input::PlayerInputRouter* router = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  TouchControls built;
  MobileControlsController* controls = nullptr;
};

// ---------------------------------------------------------------- layout

struct LayoutCase {
  const char* name;
  int width, height;
  float dpi;
  std::optional<float> canvasScale;  // none: scaled with the screen from 1280 x 720
  // With k as the canvas scale over the pixels in a logical unit, both cases have b = 0.4 / k and
  // d = 16 / k. The phone has k = 2.625 / 2.625 = 1, giving 0.4 and 16; the desktop has k = 1 / 2,
  // giving 0.8 and 32.
  float b, d;                        // the layout scale and margin the case implies
};

class TouchLayoutTest : public TouchControlsTest,
                        public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TouchLayoutTest, TheTouchLayoutFollowsLogicalUnitsAndThePcLayoutComesBackExactly) {
  const LayoutCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  Screen::SetDpi(c.dpi);
  BuildPlayer();
  // Built for keyboard and mouse, so that the authored rectangles can be recorded below before the
  // touch layout overwrites them.
  BuildControls(/*mobile=*/false);
  // The phone case fixes the canvas scale at 2.625. The desktop case keeps scaling from 1280 x
  // 720, which at that very screen size is a scale of 1.
  if (c.canvasScale) {
    auto* scaler = canvas->GetComponent<engine::ui::CanvasScaler>();
    scaler->SetUiScaleMode(engine::ui::CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(*c.canvasScale);
  }
  Frame(2);
  RectTransform* hud = controls->playerHudRoot.get();
  RectTransform* attack = controls->attackRoot.get();
  RectTransform* ultimate = controls->ultimateRoot.get();
  const RectState hudPc = RectState::Of(*hud);
  const RectState attackPc = RectState::Of(*attack);
  const RectState ultimatePc = RectState::Of(*ultimate);
  EXPECT_FALSE(controls->MobileControlsRoot()->activeSelf());

  // The switch happens on live controls, as when a player changes the setting, rather than by
  // building them again.
  settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
  Frame(2);
  ASSERT_TRUE(controls->IsMobileActive());
  EXPECT_TRUE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_EQ(hud->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(hud->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(hud->sizeDelta(), Vector2(0, 0));
  // The attack ring is 260 b wide and hittable over 360 b, its centre (-190 b - d, d +
  // 473.125 b) from the bottom-right corner; the ultimate ring 220 b over 310 b at (-480 b - d,
  // d + 185 b); the stick area at (340 b + d, 290 b + d) scaled by b.
  struct Group {
    RectTransform* root;
    Vector2 centre;
    float visual, hit;
  };
  // For the desktop, b = 0.8 and d = 32 put the attack ring at (-184, 410.5), 208 wide and
  // hittable over 288, and the ultimate ring at (-416, 180), 176 wide and hittable over 248.
  for (const Group& g :
       {Group{attack, Vector2(-190 * c.b - c.d, c.d + 473.125f * c.b), 260 * c.b, 360 * c.b},
        Group{ultimate, Vector2(-480 * c.b - c.d, c.d + 185 * c.b), 220 * c.b, 310 * c.b}}) {
    EXPECT_EQ(g.root->anchorMin(), Vector2(1, 0));
    EXPECT_NEAR(g.root->anchoredPosition().x, g.centre.x, 1e-3f) << g.root->gameObject()->name();
    EXPECT_NEAR(g.root->anchoredPosition().y, g.centre.y, 1e-3f) << g.root->gameObject()->name();
    RectTransform* frame = FrameOf(g.root);
    EXPECT_NEAR(frame->width() * g.root->transform().localScale().x, g.visual, 1e-3f);
    // Padding is negative when it widens the hit area, and it is measured in the frame's own
    // units, before the root's scale. The expected hit width is therefore divided by that scale
    // before the comparison.
    const float padding = frame->GetComponent<engine::ui::Graphic>()->raycastPadding().x;
    EXPECT_NEAR(frame->width() - 2 * padding, g.hit / g.root->transform().localScale().x, 1e-2f);
  }
  RectTransform* stick = controls->joystickCapture.get();
  // The stick lies at (152, 132) on the phone and at (304, 264) on the desktop, measured from the
  // left and bottom edges.
  EXPECT_NEAR(stick->anchoredPosition().x, 340 * c.b + c.d, 1e-3f);
  EXPECT_NEAR(stick->anchoredPosition().y, 290 * c.b + c.d, 1e-3f);
  EXPECT_NEAR(stick->transform().localScale().x, c.b, 1e-5f);

  // Back to keyboard and mouse: every authored rectangle as it was, no widened hit area.
  settings::GameSettings::SetControls(input::PlayerInputMode::PC);
  Frame();
  EXPECT_FALSE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_TRUE(Same(RectState::Of(*hud), hudPc));
  EXPECT_TRUE(Same(RectState::Of(*attack), attackPc));
  EXPECT_TRUE(Same(RectState::Of(*ultimate), ultimatePc));
  EXPECT_EQ(FrameOf(attack)->GetComponent<engine::ui::Graphic>()->raycastPadding(), Vector4(0));
  EXPECT_EQ(FrameOf(ultimate)->GetComponent<engine::ui::Graphic>()->raycastPadding(), Vector4(0));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TouchLayoutTest,
    // A phone drawing at 2.625 pixels a unit with a logical unit of as many (k = 1): the ring
    // 104 wide, hittable over 144, 92 left of the right edge and 205.25 up. A desktop window:
    // 2 pixels a logical unit at a canvas scale of 1 (k = 0.5).
    ::testing::Values(LayoutCase{"Phone", 2400, 1080, 420.0f, 2.625f, 0.4f, 16.0f},
                      LayoutCase{"Desktop", 1280, 720, 0.0f, std::nullopt, 0.8f, 32.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchControlsTest, ThePauseButtonKeepsItsAnchorsAndReachesFortyEightUnits) {
  BuildPlayer();
  BuildControls();
  RectTransform* pause = controls->MobilePause();
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause, engine::ui::RectOf(built.pauseButton->gameObject()));
  // k = 0.5 on this window: 48 units are 96 canvas units; the button is 64 wide, so e = 16,
  // and d = 32. Its TouchTarget widens the hit area to the 96.
  EXPECT_EQ(pause->anchorMin(), Vector2(1, 1));
  EXPECT_EQ(pause->anchorMax(), Vector2(1, 1));
  // The horizontal offset is -(d + e) = -(32 + 16). The margin is thus kept from the widened hit
  // area and not from the drawn edge, and the padding checked below is (64 - 96) / 2 = -16 a side.
  EXPECT_NEAR(pause->anchoredPosition().x, -48.0f, 1e-3f);
  EXPECT_NEAR(pause->anchoredPosition().y, -132.0f, 1e-3f);
  const float padding = pause->GetComponent<engine::ui::Graphic>()->raycastPadding().x;
  EXPECT_NEAR(pause->width() - 2 * padding, 96.0f, 1e-2f);
}

// ---------------------------------------------------------------- states

TEST_F(TouchControlsTest, PortraitHidesTheControlsShowsTheHintAndReleasesEveryCommand) {
  BuildPlayer();
  BuildControls();
  // Two separate hints answer the same turn of the screen: one belongs to the controls and one to
  // the safe area fitter, so both are watched.
  GameObject* fitterObject = engine::ui::CreateUiObject("Safe Area", canvas->gameObject());
  GameObject* landscape = GameObject::Create("Landscape Hint", fitterObject);
  fitterObject->AddComponent<SafeAreaFitter>()->landscapeHint = landscape;
  ASSERT_TRUE(controls->IsMobileActive());
  const Vector2 stick = Centre(controls->joystickCapture.get());
  S::TouchDown(0, stick);
  Frame();
  // The stick's radius of 104 at a layout scale of 0.8 is about 83 pixels, so 150 pixels is a full
  // deflection.
  S::TouchMove(0, stick + Vector2(150, 0));
  Frame();
  ASSERT_GT(source->Move().x, 0.9f);

  // The finger is still down when the screen turns. Hiding the controls must drop both the
  // movement and the pointer capture, or the tank would drive on with nothing on screen to stop
  // it.
  Screen::SetSize(720, 1280);
  Frame(2);
  EXPECT_FALSE(controls->IsMobileActive());
  EXPECT_FALSE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_TRUE(controls->portraitHint->activeSelf());
  EXPECT_TRUE(landscape->activeSelf());
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_EQ(InputPresentationService::Instance()->Captures(), 0);

  // The finger is lifted while the controls are hidden, so nothing is held when they come back.
  S::TouchUp(0, stick + Vector2(150, 0));
  Screen::SetSize(1280, 720);
  Frame(2);
  EXPECT_TRUE(controls->IsMobileActive());
  EXPECT_TRUE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_FALSE(controls->portraitHint->activeSelf());
  EXPECT_FALSE(landscape->activeSelf());
}

TEST_F(TouchControlsTest, AResizeDropsTheHeldStickButTheFirstFrameDoesNot) {
  BuildPlayer();
  int cancels = 0;
  // Subscribed before the controls are built, so the cancel made by the switch to touch is counted
  // too and becomes the baseline.
  auto counting = InputPresentationService::Cancelled().Subscribe([&] { ++cancels; });
  BuildControls();
  const int atStart = cancels;  // the switch to touch cancels once; the first frame does not
  const Vector2 stick = Centre(controls->joystickCapture.get());
  S::TouchDown(0, stick);
  Frame();
  S::TouchMove(0, stick + Vector2(0, 150));
  Frame();
  ASSERT_GT(source->Move().y, 0.9f);
  EXPECT_EQ(cancels, atStart);
  // Still landscape and still 16:9, so it is the change of size alone that cancels, and not the
  // portrait rule.
  Screen::SetSize(1600, 900);
  Frame();
  EXPECT_GT(cancels, atStart);
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  // The finger has not been lifted, yet the stick no longer owns it; the old press does not carry
  // over into the new layout.
  EXPECT_FALSE(built.stick->CapturedPointer().has_value());
}

TEST_F(TouchControlsTest, TheControlsWorkOnlyWhileTheRouterIsLive) {
  BuildPlayer();
  BuildControls();
  ASSERT_TRUE(controls->IsMobileActive());
  router->SetEnabled(false);  // dead, paused, or the match not yet started
  Frame();
  EXPECT_FALSE(controls->IsMobileActive());
  EXPECT_FALSE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_FALSE(built.attackPad->enabled());
  // A direct call is ignored as well, so the router's state guards the commands themselves and not
  // just the visible buttons.
  controls->SetMove(Vector2(1, 0));
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  router->SetEnabled(true);
  Frame();
  EXPECT_TRUE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_TRUE(built.attackPad->enabled());
}

// ---------------------------------------------------------------- the stick

TEST_F(TouchControlsTest, TheStickReadsPastItsDeadZoneUpToItsRadius) {
  struct Reading {
    float offset;
    float length;
  };
  // The dead zone ends at 0.12 x 104 = 12.48, which reads 0. The rest is stretched over the full
  // range: 52 is half the radius, and (0.5 - 0.12) / 0.88 = 0.432. From 104 outwards the reading
  // stays at 1, so movement starts gently and never exceeds full speed.
  for (const Reading r : {Reading{12.48f, 0.0f}, Reading{52.0f, 0.432f}, Reading{104.0f, 1.0f},
                          Reading{200.0f, 1.0f}}) {
    const Vector2 v = MobileVirtualJoystick::CalculateValue(Vector2(0, r.offset), 104.0f, 0.12f);
    EXPECT_NEAR(math::Magnitude(v), r.length, 1e-3f) << r.offset;
  }
  // A radius under 1 counts as 1 and a dead zone over 0.95 as 0.95, so a full deflection
  // still reads.
  EXPECT_NEAR(MobileVirtualJoystick::CalculateValue(Vector2(3, 0), 0.0f, 5.0f).x, 1.0f, 1e-4f);
}

TEST_F(TouchControlsTest, TheKnobStopsAtTheRadiusAndAFingerGoneUnseenLetsGo) {
  BuildPlayer();
  BuildControls();
  MobileVirtualJoystick* stick = built.stick;
  const Vector2 rest = stick->Handle()->anchoredPosition();
  // The move below is multiplied by this scale, so it covers 200 of the stick's own units on any
  // layout, well past the radius of 104.
  const float scale = stick->inputArea->absoluteWorldScale().x;
  const Vector2 at = Centre(controls->joystickCapture.get()) + Vector2(-60, 20);
  S::TouchDown(0, at);
  Frame();
  S::TouchMove(0, at + Vector2(200 * scale, 0));
  Frame();
  EXPECT_NEAR(math::Magnitude(stick->Value()), 1.0f, 1e-4f);
  // Measured from the resting place, the knob stops at exactly 104 although the finger went on
  // further.
  EXPECT_NEAR(math::Distance(stick->Handle()->anchoredPosition(), rest), 104.0f, 1e-3f);

  // The event system stops, so no pointer-up reaches the stick: the touch's end does.
  engine::ui::EventSystem::current()->SetEnabled(false);
  S::TouchUp(0, at + Vector2(200 * scale, 0));
  Frame();
  EXPECT_FALSE(stick->CapturedPointer().has_value());
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_EQ(stick->Handle()->anchoredPosition(), rest);
}

// ---------------------------------------------------------------- the aim pad

struct GestureCase {
  const char* name;
  // A press without a drag still counts as a tap after 0.125 s and no longer does after 0.3 s.
  double holdSeconds;
  // The last entry is also where the finger is lifted. An empty path means it never moves.
  std::vector<float> path;  // logical units from the press, eastward, one frame each
  bool pending;
  bool alongDrag;  // the shot goes east (manual), else along the barrel (north)
};

class PadGestureTest : public TouchControlsTest,
                       public ::testing::WithParamInterface<GestureCase> {};

TEST_P(PadGestureTest, WhatTheFingerDoesDecidesTheShot) {
  BuildPlayer();
  BuildControls();
  const GestureCase& g = GetParam();
  // Distances are logical units and touches are pixels: at 2 pixels a unit, a drag of 12 units
  // moves the finger 24 pixels.
  const float unit = input::WebInputEnvironment::PixelsPerLogicalUnit();
  const Vector2 at = Centre(built.attackPad->inputArea.get());
  S::TouchDown(1, at);
  Frame();
  // The hold is counted after the press has had its own frame.
  Wait(g.holdSeconds);
  for (float units : g.path) {
    S::TouchMove(1, at + Vector2(units * unit, 0));
    Frame();
  }
  int shots = 0;
  // Listening starts before the finger is lifted, because the release is what makes the shot.
  auto counting = player->GetComponent<combat::TankWeapon>()->Fired.Subscribe([&] { ++shots; });
  const float last = g.path.empty() ? 0.0f : g.path.back();
  // Lifting at the last point of the path keeps the release from adding a movement of its own.
  // Otherwise the case that goes back to 5 units could end as a different gesture.
  S::TouchUp(1, at + Vector2(last * unit, 0));
  Frame();
  // A shot keeps its aim once made, taken or not yet; nothing made leaves no aim.
  EXPECT_EQ(source->HasWorldAim(), g.pending);
  if (g.pending) {
    // The drag runs to the right of the screen, which is east under this camera. A tap has no
    // direction, so the shot follows the barrel, which still points north.
    const Vector3 expected = g.alongDrag ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
    EXPECT_LT(math::Angle(source->PreviewDirection(), expected), 1.0f);
  }
  // The shot may be taken some frames after the release. The wait gives it time, and also time for
  // an unwanted second one to show up.
  Wait(0.3);
  EXPECT_EQ(shots, g.pending ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, PadGestureTest,
    ::testing::Values(GestureCase{"TapHeldAnEighthOfASecond", 0.125, {}, true, false},
                      GestureCase{"HeldStillTooLong", 0.3, {}, false, false},
                      GestureCase{"DraggedTwelveUnits", 0.0, {6, 12}, true, true},
                      GestureCase{"DraggedTwelveAndBackToFive", 0.0, {12, 5}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- buttons and hit areas

TEST_F(TouchControlsTest, AnActionButtonActsOnPressAndSlidingOffKeepsThePointer) {
  BuildPlayer();
  BuildControls();
  GameObject* object =
      engine::ui::CreateUiObject("Ultimate Button", controls->MobileControlsRoot());
  engine::ui::RectOf(object)->Set(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f),
                                  Vector2(0, 0), Vector2(100, 100));
  auto* image = object->AddComponent<engine::ui::Image>();
  // A colour of its own, so that its return after the finger slides off can be told from a
  // default.
  image->SetColor(engine::ui::Color(0.2f, 0.3f, 0.4f, 1));
  auto* button = object->AddComponent<MobileActionButton>();
  button->Configure(controls, MobileActionKind::Ultimate, image);
  Frame();
  // A corner of the square lies outside the circle.
  EXPECT_FALSE(button->IsRaycastLocationValid(Vector2(640 + 48, 360 + 48), nullptr));
  // The square is 100 wide, so its circle has a radius of 50. The point 30 across and 30 up is
  // 42.4 from the centre and inside, while 48 and 48 is 67.9 away and outside.
  EXPECT_TRUE(button->IsRaycastLocationValid(Vector2(640 + 30, 360 + 30), nullptr));

  S::TouchDown(2, Vector2(640, 360));
  Frame();
  // The command is there in the frame of the press, with the finger still down.
  EXPECT_TRUE(source->UltimatePressed());
  EXPECT_EQ(image->color(), button->pressedColor);
  // The finger leaves the button without being lifted. The pressed look ends, but the pointer
  // stays captured and counted until the touch itself ends, so the same finger cannot start
  // something else on the way.
  S::TouchMove(2, Vector2(900, 600));
  Frame();
  EXPECT_EQ(image->color(), engine::ui::Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(button->CapturedPointer().has_value(), true);
  EXPECT_EQ(InputPresentationService::Instance()->Captures(), 1);
  S::TouchUp(2, Vector2(900, 600));
  Frame();
  EXPECT_FALSE(button->CapturedPointer().has_value());
  EXPECT_EQ(InputPresentationService::Instance()->Captures(), 0);
}

TEST_F(TouchControlsTest, ATouchTargetWidensTheHitAreaOnlyInTheTouchPresentation) {
  InputPresentationService::EnsureInitialized();
  BuildControls(/*mobile=*/false);
  GameObject* object = engine::ui::CreateUiObject("Small", canvas->gameObject());
  engine::ui::RectOf(object)->Set(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f),
                                  Vector2(0, 0), Vector2(40, 60));
  auto* image = object->AddComponent<engine::ui::Image>();
  // Four different values show that the widening is added to the authored padding side by side and
  // does not replace it.
  image->SetRaycastPadding(Vector4(1, 2, 3, 4));
  object->AddComponent<TouchTarget>();
  Frame();
  EXPECT_EQ(image->raycastPadding(), Vector4(1, 2, 3, 4));
  settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
  Frame();
  // 48 units of 2 pixels on a canvas of scale 1: 96 wide, so 28 more each side across, 18 up.
  EXPECT_EQ(image->raycastPadding(), Vector4(1 - 28, 2 - 18, 3 - 28, 4 - 18));
  // Switching the component off gives back the authored padding at once, with no frame in between.
  object->GetComponent<TouchTarget>()->SetEnabled(false);
  EXPECT_EQ(image->raycastPadding(), Vector4(1, 2, 3, 4));
}

// ---------------------------------------------------------------- the aim preview

TEST_F(TouchControlsTest, AConeShowsItsEdgesEachCutAtItsOwnWall) {
  characters::AttackPattern cone;
  cone.delivery = characters::AttackDelivery::Cone;
  cone.range = 9.0f;
  // A spread of 60 degrees puts one edge 30 degrees to each side of the aim.
  cone.spread = 60.0f;
  BuildPlayer(cone);
  BuildControls();
  // A wall 4 m out on the left edge (30 degrees west of north); none on the right.
  const Vector3 left = math::AngleAxis(-30, math::kUp) * Vector3(0, 0, 1);
  GameObject* wall = GameObject::Create("Wall");
  // The wall is turned to face along the left edge and is 0.4 m thick, so a centre at 4.2 m puts
  // its near face at 4.0 m. Its width of 3 m covers about 20 degrees to either side at that
  // distance, which leaves the right edge, 60 degrees away, clear.
  wall->transform().SetPosition(Vector3(0, 0.9f, 0) + left * 4.2f);
  wall->transform().SetRotation(math::LookRotation(left));
  wall->AddComponent<engine::physics::BoxCollider>()->SetSize(Vector3(3, 3, 0.4f));
  Frame();
  MobileAimPreview* preview = built.preview;
  // The pieces are not made until an aim first needs them.
  EXPECT_FALSE(preview->HasSegments());
  // The token names this one aim; the gesture and the cancel below both pass it back. A direction
  // of (0, 1) is up the screen, which is north.
  const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
  source->AimGesture(token, Vector2(0, 1));
  Frame();
  ASSERT_TRUE(preview->HasSegments());
  int made = 0;
  // Inactive objects are included, because a cone shows two pieces and leaves the others switched
  // off. The rfind call starting at 0 tests for a name that begins with the prefix.
  for (const auto* t : engine::core::FindObjectsByType<engine::ui::Image>(true))
    if (t->gameObject()->name().rfind(MobileAimPreview::kSegmentName, 0) == 0) ++made;
  EXPECT_EQ(made, MobileAimPreview::kSegmentCount);
  // The screen length of each edge against the world length it stands for.
  auto screenLength = [&](float metres, Vector3 direction) {
    // Perspective makes equal distances differ in length on the screen, so both ends are projected
    // and then measured, instead of scaling metres by a fixed factor.
    const Vector3 o = source->AimOrigin();
    const Vector3 a = camera->WorldToScreenPoint(o);
    const Vector3 b = camera->WorldToScreenPoint(o + direction * metres);
    return math::Distance(Vector2(a.x, a.y), Vector2(b.x, b.y));
  };
  const Vector3 right = math::AngleAxis(30, math::kUp) * Vector3(0, 0, 1);
  engine::ui::Image* leftEdge = preview->Segment(0);
  engine::ui::Image* rightEdge = preview->Segment(1);
  ASSERT_TRUE(leftEdge->gameObject()->activeSelf());
  ASSERT_TRUE(rightEdge->gameObject()->activeSelf());
  // The left edge is cut at 4 m by the wall and the right keeps the full range of 9 m. One shared
  // cut would fail one of these two lines.
  EXPECT_NEAR(leftEdge->rectTransform()->sizeDelta().x, screenLength(4.0f, left), 1.0f);
  EXPECT_NEAR(rightEdge->rectTransform()->sizeDelta().x, screenLength(9.0f, right), 1.0f);
  EXPECT_FALSE(preview->Segment(2)->gameObject()->activeSelf());
  EXPECT_TRUE(preview->line->gameObject()->activeSelf());
  // Cancelling hides the pieces but does not remove them, so the pointers fetched above may still
  // be read.
  source->CancelGesture(token);
  Frame();
  EXPECT_FALSE(preview->line->gameObject()->activeSelf());
  EXPECT_FALSE(leftEdge->gameObject()->activeSelf());
}

TEST_F(TouchControlsTest, ALobArcStopsOnTheWallItMeetsWithTheArrowThere) {
  characters::AttackPattern lob;
  lob.delivery = characters::AttackDelivery::Lob;
  lob.range = 9.0f;
  BuildPlayer(lob);
  BuildControls();
  // A tall wall 2.6 m north: the arc's fifth piece (2.25 m to 2.81 m) meets it.
  GameObject* wall = GameObject::Create("Wall");
  // The wall is 0.4 m thick, so its near face is at 2.8 - 0.2 = 2.6 m. It reaches from the ground
  // to 6 m, so the arc cannot pass over it.
  wall->transform().SetPosition(Vector3(0, 3, 2.8f));
  wall->AddComponent<engine::physics::BoxCollider>()->SetSize(Vector3(4, 6, 0.4f));
  Frame();
  const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
  source->AimGesture(token, Vector2(0, 1));
  Frame();
  MobileAimPreview* preview = built.preview;
  EXPECT_FALSE(preview->line->gameObject()->activeSelf());
  // The range of 9 m is split into 16 pieces of 0.5625 m. The fifth, index 4, is the one that
  // meets the wall, so indices 0 to 4 show and the later ones stay hidden.
  for (int i = 0; i < MobileAimPreview::kSegmentCount; ++i)
    EXPECT_EQ(preview->Segment(i)->gameObject()->activeSelf(), i <= 4) << i;
  // The arrow stands where the fifth piece ends: on the wall's face, 2.6 m north.
  const Vector2 arrow = Centre(preview->arrow->rectTransform());
  const Vector3 o = source->AimOrigin();
  // The arc ends 9 m north and 0.75 m under the aim origin. The term 8 t (1 - t) is added to that
  // straight line: it is 0 at both ends and 2 m at the middle.
  const Vector3 landing(o.x, o.y - 0.75f, o.z + 9.0f);
  const float t = 5.0f / 16.0f;
  const Vector3 p4 =
      o + (landing - o) * (4.0f / 16.0f) + Vector3(0, 8 * (4.0f / 16.0f) * (12.0f / 16.0f), 0);
  const Vector3 q5 = o + (landing - o) * t + Vector3(0, 8 * t * (1 - t), 0);
  const Vector3 step = math::Normalized(q5 - p4);
  // The piece is a straight chord from t = 4/16 to t = 5/16. Dividing the northward distance still
  // to go by the northward part of the step gives the length along the chord: from 2.25 m it takes
  // 0.35 m of the piece's 0.5625 m to reach the face.
  const Vector3 hit = p4 + step * ((2.6f - p4.z) / step.z);
  const Vector3 screen = camera->WorldToScreenPoint(hit);
  EXPECT_NEAR(arrow.x, screen.x, 1.5f);
  EXPECT_NEAR(arrow.y, screen.y, 1.5f);
}

TEST_F(TouchControlsTest, APreviewBehindTheCameraIsNotDrawn) {
  BuildPlayer();
  BuildControls();
  const int32_t token = source->BeginAim(TankDiscreteAction::Primary);
  source->AimGesture(token, Vector2(0, 1));
  Frame();
  ASSERT_TRUE(built.preview->line->gameObject()->activeSelf());
  // The camera turned round: the hero is behind it.
  camera->transform().SetRotation(math::Euler(0, 180, 0));
  Frame();
  EXPECT_FALSE(built.preview->line->gameObject()->activeSelf());
  EXPECT_FALSE(built.preview->arrow->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- the safe area

TEST_F(TouchControlsTest, TheSafeAreaIsClippedToTheScreenAndTheKeyboardCutsItFromBelow) {
  Screen::SetSize(1080, 2400);
  EXPECT_EQ(SafeAreaService::Current(), Rect(0, 0, 1080, 2400));
  SafeAreaService::SimulationRect() = Rect(-50, 100, 1000, 3000);
  // Left and right run from -50 to 950 and are cut to 0 to 950. Bottom and top run from 100 to
  // 3100 and are cut to 100 to 2400, which leaves a height of 2300.
  EXPECT_EQ(SafeAreaService::Current(), Rect(0, 100, 950, 2300));
  // Rectangles that do not meet give a size of zero and not a negative one, placed at the larger
  // of the two lower corners.
  EXPECT_EQ(SafeAreaService::Intersect(Rect(0, 0, 10, 10), Rect(20, 30, 5, 5)), Rect(20, 30, 0, 0));
  // The simulated rectangle is cleared first, so that the area reported by the device is the one
  // read next.
  SafeAreaService::Reset();
  engine::platform::DeviceScreen::SetSafeArea(engine::platform::ScreenArea{0, 0, 1080, 2300});
  EXPECT_EQ(SafeAreaService::Current(), Rect(0, 0, 1080, 2300));
  // A keyboard reaching 900 pixels up from the bottom of a safe area starting at 0.
  engine::platform::DeviceScreen::SetSafeArea(std::nullopt);
  engine::platform::DeviceScreen::SetKeyboard(true, true, {0, 0, 1080, 900});
  // The visible part starts at the keyboard's top edge, 900, and keeps 2400 - 900 = 1500 of the
  // height.
  EXPECT_EQ(SafeAreaService::KeyboardVisibleRect(), Rect(0, 900, 1080, 1500));
  // With the second flag false the same keyboard rectangle takes nothing away.
  engine::platform::DeviceScreen::SetKeyboard(true, false, {0, 0, 1080, 900});
  EXPECT_EQ(SafeAreaService::KeyboardVisibleRect(), Rect(0, 0, 1080, 2400));
}

TEST_F(TouchControlsTest, AFitterFollowsTheSafeAreaAsItChanges) {
  canvas = engine::ui::controls::CreateCanvas("Screens", {1280, 720});
  GameObject* object = engine::ui::CreateUiObject("Safe Area", canvas->gameObject());
  object->AddComponent<SafeAreaFitter>();
  RectTransform* rect = engine::ui::RectOf(object);
  // These hold before any frame has run, as the safe area is still the whole screen.
  EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
  engine::platform::DeviceScreen::SetSafeArea(engine::platform::ScreenArea{64, 0, 1152, 720});
  Frame();
  // Anchors are fractions of the screen: 64 / 1280 = 0.05 on the left and (64 + 1152) / 1280 =
  // 0.95 on the right. The offsets must be zero, or the rectangle would miss the safe area by that
  // much.
  EXPECT_EQ(rect->anchorMin(), Vector2(0.05f, 0));
  EXPECT_EQ(rect->anchorMax(), Vector2(0.95f, 1));
  EXPECT_EQ(rect->offsetMin(), Vector2(0, 0));
  EXPECT_EQ(rect->offsetMax(), Vector2(0, 0));
}

}  // namespace
}  // namespace brasswold::match_ui::testing

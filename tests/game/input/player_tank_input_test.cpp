// The keyboard-and-mouse source: movement keys of both layouts, pointer aim scaled by the
// stored sensitivity, fire held, the one-frame ultimate pulse, disabling and scripted commands.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/input/player_tank_input.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::input::testing {
namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::input::Key;
using engine::input::MouseButton;

// Each component of a unit vector at 45 degrees: 0.7071 squared twice sums to 1.
constexpr float kDiagonal = 0.70710677f;

// Googletest builds a new fixture for each test, so every test starts with its own player object
// and its own input component.
class PlayerTankInputTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    player = GameObject::Create("Player");
    // No frame runs here, so each test decides which keys, buttons and pointer position are in
    // place before the component first samples.
    source = player->AddComponent<PlayerTankInput>();
  }

  GameObject* player = nullptr;
  PlayerTankInput* source = nullptr;
};

// W with Q points to (-1, 1), whose length is about 1.414, so each component must come down to
// 0.7071. Without that a tank would drive faster diagonally than straight.
TEST_F(PlayerTankInputTest, MovesWithWasdAndZqsdWithDiagonalsNormalised) {
  struct Case {
    std::vector<Key> held;
    Vector2 expected;
  } cases[] = {
      {{}, {0, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Z}, {0, 1}},
      {{Key::S}, {0, -1}},
      {{Key::A}, {-1, 0}},
      {{Key::Q}, {-1, 0}},
      {{Key::W, Key::D}, {kDiagonal, kDiagonal}},
      // D belongs to both composites: the ZQSD diagonal must not lose its forward half.
      {{Key::Z, Key::D}, {kDiagonal, kDiagonal}},
      {{Key::Q, Key::S}, {-kDiagonal, -kDiagonal}},
      // Keys of both layouts together: each axis takes the stronger composite.
      {{Key::W, Key::Q}, {-kDiagonal, kDiagonal}},
      {{Key::Z, Key::A}, {-kDiagonal, kDiagonal}},
      {{Key::W, Key::Z, Key::D}, {kDiagonal, kDiagonal}},
  };
  for (const Case& c : cases) {
    for (Key k : c.held) S::Press(k);
    Frame();
    const Vector2 move = source->Move();
    EXPECT_NEAR(move.x, c.expected.x, 1e-5f) << "case with " << c.held.size() << " keys";
    EXPECT_NEAR(move.y, c.expected.y, 1e-5f) << "case with " << c.held.size() << " keys";
    // Tighter than the two component checks: both could be 1e-5 too large and pass, giving a
    // length of about 1.000014, which fails here.
    EXPECT_LE(std::sqrt(move.x * move.x + move.y * move.y), 1.0f + 1e-6f);
    for (Key k : c.held) S::Release(k);
    // A frame with nothing held shows that movement returns to exactly zero, and keeps one case's
    // keys out of the next.
    Frame();
    EXPECT_EQ(source->Move(), Vector2(0, 0));
  }
}

TEST_F(PlayerTankInputTest, AimsAtThePointerScaledAboutTheCentreByTheStoredSensitivity) {
  // Before the pointer has ever moved there is no aim.
  Frame();
  EXPECT_FALSE(source->HasAimInput());

  // The scaling keeps this point fixed: expected = centre + (pointer - centre) * sensitivity. For
  // the corner case the offset (640, 360) times 1.5 is (960, 540), so the aim lands at (1600,
  // 900), outside the 1280 x 720 screen.
  const Vector2 centre(640, 360);
  struct Case {
    float sensitivity;
    Vector2 pointer;
    Vector2 expected;
  } cases[] = {
      {1.0f, centre + Vector2(200, 0), centre + Vector2(200, 0)},
      {1.5f, centre + Vector2(200, 0), centre + Vector2(300, 0)},
      {0.5f, centre + Vector2(200, 0), centre + Vector2(100, 0)},
      {1.5f, centre + Vector2(-100, 200), centre + Vector2(-150, 300)},
      // Beyond the screen's edge: not clamped.
      {1.5f, Vector2(1280, 720), centre + Vector2(960, 540)},
  };
  for (const Case& c : cases) {
    settings::GameSettings::SetAimSensitivity(c.sensitivity);
    S::MoveMouse(c.pointer);
    Frame();
    EXPECT_TRUE(source->HasAimInput());
    EXPECT_NEAR(source->AimScreenPosition().x, c.expected.x, 1e-3f) << c.sensitivity;
    EXPECT_NEAR(source->AimScreenPosition().y, c.expected.y, 1e-3f) << c.sensitivity;
  }
  // The mouse supplies a screen position only; the world aim stays unset and reads as zero.
  EXPECT_FALSE(source->HasWorldAim());
  EXPECT_EQ(source->AimWorldPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(PlayerTankInputTest, TheStoredSensitivityIsReadEveryFrameAndClamped) {
  S::MoveMouse(Vector2(840, 360));
  Frame();
  settings::GameSettings::SetAimSensitivity(3.0f);  // stored as 1.5
  Frame();  // the pointer did not move; the new factor still applies
  // The pointer sits 200 right of the centre, and 200 * 1.5 = 300. An unclamped 3.0 would give 640
  // + 600, and a factor remembered from the first frame would miss the change.
  EXPECT_NEAR(source->AimScreenPosition().x, 640 + 300, 1e-3f);
}

TEST_F(PlayerTankInputTest, FireIsHeldWhileTheLeftButtonIsDown) {
  Frame();
  EXPECT_FALSE(source->FireHeld());
  S::PressMouse(MouseButton::Left);
  // Several frames, because fire is a level that lasts as long as the button, unlike the
  // ultimate's pulse.
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_TRUE(source->FireHeld()) << i;
    EXPECT_TRUE(source->HasActiveAimIntent()) << i;
  }
  S::ReleaseMouse(MouseButton::Left);
  Frame();
  EXPECT_FALSE(source->FireHeld());
  EXPECT_FALSE(source->HasActiveAimIntent());
}

TEST_F(PlayerTankInputTest, TheUltimatePulseLastsOneFrameWhileTheButtonIsHeld) {
  Frame();
  S::PressMouse(MouseButton::Right);
  Frame();
  EXPECT_TRUE(source->UltimatePressed());
  EXPECT_TRUE(source->HasActiveAimIntent());
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(source->UltimatePressed()) << i;
    // Intent follows the held button, not the pulse, so it outlasts UltimatePressed.
    EXPECT_TRUE(source->HasActiveAimIntent()) << "held, frame " << i;
  }
  S::ReleaseMouse(MouseButton::Right);
  Frame();
  EXPECT_FALSE(source->HasActiveAimIntent());
  // A press and a release inside one frame still gives one pulse.
  S::Click(MouseButton::Right);
  // The button is already up when this frame samples, so reading only its held state would miss
  // the click.
  Frame();
  EXPECT_TRUE(source->UltimatePressed());
  Frame();
  EXPECT_FALSE(source->UltimatePressed());
}

TEST_F(PlayerTankInputTest, DisablingStopsAndReleasesAtOnceButKeepsTheAim) {
  S::MoveMouse(Vector2(700, 400));
  S::Press(Key::W);
  S::PressMouse(MouseButton::Left);
  S::PressMouse(MouseButton::Right);
  Frame();
  // These must hold first, or the zeros after disabling would prove nothing.
  ASSERT_EQ(source->Move(), Vector2(0, 1));
  ASSERT_TRUE(source->FireHeld());

  source->SetEnabled(false);
  // No frame runs between disabling and these checks: the values clear inside the call, so a
  // reader later in the same frame sees no leftover movement or shot.
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_FALSE(source->FireHeld());
  EXPECT_FALSE(source->UltimatePressed());
  EXPECT_FALSE(source->HasActiveAimIntent());
  EXPECT_TRUE(source->HasAimInput());
  EXPECT_EQ(source->AimScreenPosition(), Vector2(700, 400));
  // W is still down, so movement staying at zero shows that a disabled source does not sample.
  Frame(3);
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_FALSE(source->MoveAction()->enabled());

  // Enabled again it samples again; the button held across the gap needs a new press.
  source->SetEnabled(true);
  // W was never released, and movement resumes from its held state in one frame, while fire does
  // not.
  Frame();
  EXPECT_EQ(source->Move(), Vector2(0, 1));
  EXPECT_FALSE(source->FireHeld());
}

TEST_F(PlayerTankInputTest, BuildsItsFourActionsWithTheirBindingsOnce) {
  // A fatal check, since the lines below dereference the pointer.
  ASSERT_NE(source->MoveAction(), nullptr);
  EXPECT_EQ(source->MoveAction()->name(), "Move");
  EXPECT_EQ(source->MoveAction()->type(), engine::input::InputActionType::Value);
  EXPECT_EQ(source->MoveAction()->expectedControlType(), "Vector2");
  EXPECT_EQ(source->AimAction()->name(), "Aim");
  EXPECT_EQ(source->AimAction()->type(), engine::input::InputActionType::PassThrough);
  EXPECT_EQ(source->FireAction()->name(), "Primary Fire");
  EXPECT_EQ(source->UltimateAction()->name(), "Ultimate");
  const auto* move = source->MoveAction();
  source->SetEnabled(false);
  source->SetEnabled(true);
  // The same object survives a disable and enable, so a pointer kept by other code stays valid.
  EXPECT_EQ(source->MoveAction(), move);
}

TEST_F(PlayerTankInputTest, ExternalCommandsStandUntilCleared) {
  S::Press(Key::S);
  S::MoveMouse(Vector2(10, 10));
  Frame();
  source->SetExternalCommands(Vector2(3, 4), Vector2(900, 100), true, true);
  // S and the pointer at (10, 10) are still live, yet the commands win for both frames. The vector
  // (3, 4) has length 5 and comes out as (0.6, 0.8), and the ultimate stays on instead of pulsing
  // once.
  Frame(2);
  EXPECT_NEAR(source->Move().x, 0.6f, 1e-6f);
  EXPECT_NEAR(source->Move().y, 0.8f, 1e-6f);
  EXPECT_EQ(source->AimScreenPosition(), Vector2(900, 100));  // no sensitivity
  EXPECT_TRUE(source->HasAimInput());
  EXPECT_TRUE(source->FireHeld());
  EXPECT_TRUE(source->UltimatePressed());

  // Clearing takes effect at once, before any frame; the S key still held shows up only after the
  // next one.
  source->ClearExternalCommands();
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_FALSE(source->FireHeld());
  EXPECT_FALSE(source->UltimatePressed());
  Frame();
  EXPECT_EQ(source->Move(), Vector2(0, -1));  // sampling again
}

TEST(PlayerTankInputMathsTest, ApplyAimSensitivityScalesAboutTheCentre) {
  const Vector2 screen(1000, 500);
  // The centre is (500, 250), so the offset (200, 0) grows to (300, 0).
  EXPECT_EQ(PlayerTankInput::ApplyAimSensitivity({700, 250}, screen, 1.5f), Vector2(800, 250));
  // A pointer on the centre has no offset, so no factor can move it.
  EXPECT_EQ(PlayerTankInput::ApplyAimSensitivity({500, 250}, screen, 0.5f), Vector2(500, 250));
  // Negative offsets scale alike: (-500, -250) halves to (-250, -125).
  EXPECT_EQ(PlayerTankInput::ApplyAimSensitivity({0, 0}, screen, 0.5f), Vector2(250, 125));
}

}  // namespace
}  // namespace brasswold::input::testing

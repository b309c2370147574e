// Touch play in a real match, with scripted fingers on the on-screen controls: the stick moves
// the hero, a tap fires at the nearest visible enemy (never one hidden in a bush), a flick is
// drawn to an enemy within 22.5 degrees of it, a lob lands at the distance of its drag, a shot
// that cannot align lapses, an instant ultimate fires on the press, the pause button pauses,
// focus loss lets go of everything, and the aim preview stops at a wall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/input/input_presentation_service.h"
#include "game/match_ui/mobile_action_button.h"
#include "game/match_ui/pause_menu_controller.h"
#include "game/tanks/tank_aim.h"
#include "tests/game/match_ui/touch_play_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

namespace math = engine::math;
using input::TankDiscreteAction;

TEST_F(TouchPlayTest, TheStickMovesTheHeroAndLetsGoWhenTheFingerLifts) {
  StartMatch("scout");
  FreezeBots();
  const Vector2 stick = StickCentre();
  const Vector3 start = player->transform().position();
  S::TouchDown(kStickFinger, stick);
  Frame();
  S::TouchMove(kStickFinger, stick + Vector2(200, 0));
  Wait(0.5);
  EXPECT_NEAR(source->Move().x, 1.0f, 1e-3f);
  EXPECT_NEAR(source->Move().y, 0.0f, 1e-3f);
  const Vector3 east = player->transform().position();
  EXPECT_GT(east.x - start.x, 1.0f);
  EXPECT_NEAR(east.z, start.z, 0.3f);
  // Half the knob's reach northwards moves at part speed.
  S::TouchMove(kStickFinger,
               stick + Vector2(0, 52 * controls->joystickCapture->absoluteWorldScale().y));
  Frame(2);
  EXPECT_NEAR(source->Move().x, 0.0f, 1e-3f);
  EXPECT_NEAR(source->Move().y, 0.432f, 0.01f);
  S::TouchUp(kStickFinger, stick);
  Frame();
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_EQ(input::InputPresentationService::Instance()->Captures(), 0);
  Wait(0.5);
  const Vector3 rest = player->transform().position();
  Wait(0.3);
  EXPECT_LT(math::Distance(player->transform().position(), rest), 0.05f);
}

TEST_F(TouchPlayTest, ATapFiresAtTheNearestVisibleEnemyNotAtOneHiddenInABush) {
  StartMatch("sniper");
  std::vector<match::MatchCombatant*> bots = FreezeBots();
  std::vector<match::MatchCombatant*> enemies;
  for (match::MatchCombatant* bot : bots)
    if (match->IsHostile(player, bot)) enemies.push_back(bot);
  ASSERT_GE(enemies.size(), 2u);
  // Out of the way: every other combatant far to the west.
  for (size_t i = 0; i < bots.size(); ++i) Place(bots[i], Cell(2 + int(i % 3), 6 + int(i / 3)));
  Place(player, Cell(12, 15));
  match::MatchCombatant* hidden = enemies[0];
  match::MatchCombatant* seen = enemies[1];
  Place(hidden, Cell(17, 14));  // in the bush bed, 10 m away
  Place(seen, Cell(6, 15));     // in the open, 12 m away
  Wait(1.5);                    // past the spawn protection
  ASSERT_FALSE(hidden->IsVisibleTo(player));
  ASSERT_TRUE(seen->IsVisibleTo(player));
  const float before = seen->Health()->CurrentHealth();
  const float hiddenBefore = hidden->Health()->CurrentHealth();

  Tap();
  EXPECT_LT(math::Angle(player->GetComponent<tanks::TankAim>()->AimDirection(),
                        Toward(seen->transform().position())),
            3.0f);
  Wait(0.6);  // the hitscan's warm-up
  EXPECT_LT(seen->Health()->CurrentHealth(), before);
  EXPECT_EQ(hidden->Health()->CurrentHealth(), hiddenBefore);

  // One step out of the grass it is the nearest, and the next tap takes it.
  Place(hidden, Cell(16, 14));
  Wait(1.0);
  ASSERT_TRUE(hidden->IsVisibleTo(player));
  Tap();
  Wait(0.6);
  EXPECT_LT(hidden->Health()->CurrentHealth(), hiddenBefore);
}

// A flick due east with an enemy 8 m away that many degrees north of the flick's line.
struct FlickCase {
  const char* name;
  float offDegrees;
  bool assisted;
};

class TouchFlickTest : public TouchPlayTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(TouchFlickTest, AFlickIsDrawnToAnEnemyWithinItsConeAndNotBeyond) {
  StartMatch("sniper");
  std::vector<match::MatchCombatant*> bots = FreezeBots();
  match::MatchCombatant* enemy = nullptr;
  for (size_t i = 0; i < bots.size(); ++i) {
    Place(bots[i], Cell(2 + int(i % 3), 6 + int(i / 3)));
    if (!enemy && match->IsHostile(player, bots[i])) enemy = bots[i];
  }
  ASSERT_TRUE(enemy);
  Place(player, Cell(4, 16));
  const float yaw = (90.0f - GetParam().offDegrees) * math::kDeg2Rad;
  Place(enemy, Cell(4, 16) + Vector3(std::sin(yaw), 0, std::cos(yaw)) * 8.0f);
  Wait(0.3);
  Flick(Vector2(PadRadiusPixels(TankDiscreteAction::Primary), 0));
  Frame(20);
  const Vector3 aim = player->GetComponent<tanks::TankAim>()->AimDirection();
  const Vector3 expected =
      GetParam().assisted ? Toward(enemy->transform().position()) : Vector3(1, 0, 0);
  EXPECT_LT(math::Angle(aim, expected), 2.5f)
      << "aimed at yaw " << math::SignedAngle(Vector3(0, 0, 1), aim, math::kUp);
}

INSTANTIATE_TEST_SUITE_P(Angles, TouchFlickTest,
                         ::testing::Values(FlickCase{"TwentyDegreesOff", 20.0f, true},
                                           FlickCase{"TwentyFiveDegreesOff", 25.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchPlayTest, ALobLandsAtTheDistanceOfItsDrag) {
  StartMatch("chemist");
  FreezeBots();
  Place(player, Cell(12, 16));
  Wait(0.3);
  // Half the pad's reach, northwards: (8 m - 1) x 0.5 + 1.
  Flick(Vector2(0, PadRadiusPixels(TankDiscreteAction::Primary) * 0.5f));
  Wait(0.3);
  const combat::Projectile* shell = nullptr;
  for (const combat::Projectile* p : engine::core::FindObjectsByType<combat::Projectile>())
    if (p->gameObject()->activeInHierarchy() && p->Owner() == player->gameObject()) shell = p;
  ASSERT_TRUE(shell);
  Vector3 landing = shell->LobTarget() - player->transform().position();
  landing.y = 0;
  EXPECT_NEAR(math::Magnitude(landing), 4.5f, 0.05f);
  EXPECT_LT(math::Angle(landing, Vector3(0, 0, 1)), 2.0f);
}

TEST_F(TouchPlayTest, AShotThatCannotAlignLapsesAfterThreeQuartersOfASecond) {
  StartMatch("sniper");
  FreezeBots();
  auto* weapon = player->GetComponent<combat::TankWeapon>();
  int shots = 0;
  auto counting = weapon->Fired.Subscribe([&] { ++shots; });
  // The hero faces north and cannot turn: a flick south can never line up.
  player->GetComponent<tanks::TankAim>()->SetEnabled(false);
  Flick(Vector2(0, -PadRadiusPixels(TankDiscreteAction::Primary)));
  ASSERT_TRUE(source->HasPendingAction());
  Wait(0.6);
  EXPECT_TRUE(source->HasPendingAction());
  Wait(0.2);
  EXPECT_FALSE(source->HasPendingAction());
  player->GetComponent<tanks::TankAim>()->SetEnabled(true);
  Wait(1.0);
  EXPECT_EQ(shots, 0);
}

TEST_F(TouchPlayTest, AnInstantUltimateFiresOnThePressOfItsPad) {
  StartMatch("scout");  // Sprint: not aimed
  FreezeBots();
  auto* abilities = player->GetComponent<abilities::TankAbilityController>();
  player->UltimateCharge()->AddCharge(1000.0f);
  Frame();
  ASSERT_TRUE(abilities->IsUltimateReady());
  S::TouchDown(kAimFinger, PadCentre(TankDiscreteAction::Ultimate));
  Frame(2);
  EXPECT_TRUE(abilities->IsUltimateActive());
  EXPECT_FALSE(player->UltimateCharge()->IsReady());
  S::TouchUp(kAimFinger, PadCentre(TankDiscreteAction::Ultimate));
  Frame();
}

TEST_F(TouchPlayTest, ThePauseButtonPausesTheMatchOnlyWhileTheControlsAreActive) {
  StartMatch("recruit");
  FreezeBots();
  auto* pause = engine::core::FindFirstObjectByType<PauseMenuController>();
  ASSERT_TRUE(pause);
  const Vector2 button = Centre(controls->MobilePause());

  // Without focus the controls are hidden and a press reaches nothing.
  S::LoseFocus();
  engine::core::Runtime::BroadcastFocus(false);
  Frame();
  controls->Trigger(MobileActionKind::Pause);
  EXPECT_FALSE(pause->IsPaused());
  S::GainFocus();
  engine::core::Runtime::BroadcastFocus(true);
  Frame(2);

  // A press, not a release, pauses; the paused hero's controls hide and let go.
  S::TouchDown(kAimFinger, button);
  Frame();
  EXPECT_TRUE(pause->IsPaused());
  EXPECT_EQ(engine::core::Time::timeScale(), 0.0f);
  Frame();
  EXPECT_FALSE(controls->IsMobileActive());
  EXPECT_EQ(input::InputPresentationService::Instance()->Captures(), 0);
  S::TouchUp(kAimFinger, button);
  Frame();
  EXPECT_TRUE(pause->IsPaused());

  pause->Resume();
  Frame(2);
  EXPECT_TRUE(controls->IsMobileActive());
}

TEST_F(TouchPlayTest, FocusLossWhileTouchingReleasesEveryCommand) {
  StartMatch("sniper");
  FreezeBots();
  const Vector2 stick = StickCentre();
  const Vector2 pad = PadCentre(TankDiscreteAction::Primary);
  S::TouchDown(kStickFinger, stick);
  S::TouchDown(kAimFinger, pad);
  Frame();
  S::TouchMove(kStickFinger, stick + Vector2(0, 150));
  S::TouchMove(kAimFinger, pad + Vector2(-60, 0));
  Frame(2);
  ASSERT_GT(source->Move().y, 0.9f);
  ASSERT_TRUE(source->IsPreviewing());
  ASSERT_EQ(input::InputPresentationService::Instance()->Captures(), 2);

  S::LoseFocus();
  engine::core::Runtime::BroadcastFocus(false);
  Frame();
  EXPECT_EQ(source->Move(), Vector2(0, 0));
  EXPECT_FALSE(source->IsPreviewing());
  EXPECT_FALSE(source->HasPendingAction());
  EXPECT_FALSE(source->HasWorldAim());
  EXPECT_FALSE(controls->IsMobileActive());
  EXPECT_FALSE(controls->MobileControlsRoot()->activeSelf());
  EXPECT_EQ(input::InputPresentationService::Instance()->Captures(), 0);
  const Vector3 at = player->transform().position();
  Wait(0.5);
  EXPECT_LT(math::Distance(player->transform().position(), at), 0.2f);

  // Back in focus, the controls return and nothing fires from the cancelled touch.
  S::GainFocus();
  engine::core::Runtime::BroadcastFocus(true);
  Frame(2);
  EXPECT_TRUE(controls->IsMobileActive());
  EXPECT_FALSE(source->HasPendingAction());
}

TEST_F(TouchPlayTest, TheAimPreviewStopsAtTheFirstWall) {
  StartMatch("sniper");
  FreezeBots();
  // Four cells south of a wall row: its face is 7 m north.
  Place(player, Cell(16, 12));
  Wait(0.3);
  auto* preview = engine::core::FindFirstObjectByType<MobileAimPreview>();
  ASSERT_TRUE(preview);
  const Vector2 pad = PadCentre(TankDiscreteAction::Primary);
  S::TouchDown(kAimFinger, pad);
  Frame();
  S::TouchMove(kAimFinger, pad + Vector2(0, PadRadiusPixels(TankDiscreteAction::Primary)));
  Frame(2);
  ASSERT_TRUE(source->IsPreviewing());
  EXPECT_NEAR(source->PreviewRange(), 7.0f, 0.15f);
  ASSERT_TRUE(preview->line->gameObject()->activeSelf());
  // The arrow sits on the wall's face, on screen.
  const Vector3 face = source->AimOrigin() + Vector3(0, 0, source->PreviewRange());
  const Vector3 screen = engine::render::Camera::main()->WorldToScreenPoint(face);
  const Vector2 arrow = Centre(preview->arrow->rectTransform());
  EXPECT_NEAR(arrow.x, screen.x, 1.5f);
  EXPECT_NEAR(arrow.y, screen.y, 1.5f);
  // The straight attack draws no spread edges.
  ASSERT_TRUE(preview->HasSegments());
  EXPECT_FALSE(preview->Segment(0)->gameObject()->activeSelf());
  S::TouchUp(kAimFinger, pad);
  Frame();
  EXPECT_FALSE(preview->line->gameObject()->activeSelf());
}

}  // namespace
}  // namespace brasswold::match_ui::testing

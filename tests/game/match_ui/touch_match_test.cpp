// A whole Annihilation match in the Foundry, the player's hero played by two scripted fingers
// on the touch controls against five bots: one holds the stick and steers toward the nearest
// enemy, the other taps the attack pad (a quick-fire at the nearest visible enemy) and the
// ultimate pad when the meter is full. The hero moves, fires and deals damage, and the match
// runs to its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "game/bots/character_roster_rotation.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "tests/game/match_ui/touch_play_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

namespace math = engine::math;
using input::TankDiscreteAction;

class TouchMatchTest : public TouchPlayTest {
 protected:
  match::MatchCombatant* NearestEnemy() const {
    match::MatchCombatant* best = nullptr;
    float bestDistance = 0;
    for (const auto& member : match->Combatants()) {
      match::MatchCombatant* c = member.get();
      if (!c || !c->IsAlive() || !match->IsHostile(player, c)) continue;
      const float d = math::Distance(c->transform().position(), player->transform().position());
      if (!best || d < bestDistance) {
        best = c;
        bestDistance = d;
      }
    }
    return best;
  }

  TankDiscreteAction aimAction = TankDiscreteAction::Primary;
};

TEST_F(TouchMatchTest, AWholeMatchPlayedOnTheTouchControls) {
  // The bots' heroes are drawn from the session seed, which is the clock's unless set: one
  // seed makes the match the same every run. The bars below hold for most seeds, not all (with
  // seed 25 the player travels 19.6 m).
  bots::CharacterRosterRotation::ResetSession(7);
  StartMatch("recruit");
  const Vector2 stick = StickCentre();
  const float stickReach = 104.0f * controls->joystickCapture->absoluteWorldScale().x;
  auto* weapon = player->GetComponent<combat::TankWeapon>();
  int shots = 0;
  auto counting = weapon->Fired.Subscribe([&] { ++shots; });
  float dealt = 0;
  engine::core::Subscriptions hits;
  for (const auto& member : match->Combatants()) {
    if (member.get() == player) continue;
    hits += member->Health()->Damaged.Subscribe([&](float amount, GameObject* from) {
      if (from && from->IsUnder(player->gameObject())) dealt += amount;
    });
  }

  float travelled = 0;
  Vector3 last = player->transform().position();
  bool stickDown = false;
  bool aimDown = false;
  int frame = 0;
  const double limit = engine::core::Time::unscaledTime() + 240.0;
  while (match->State() == common::MatchState::Playing &&
         engine::core::Time::unscaledTime() < limit) {
    ++frame;
    // The stick steers toward the nearest enemy and stops short of it; while dead or between
    // rounds the controls are hidden and the finger lifts.
    const match::MatchCombatant* enemy = NearestEnemy();
    const bool alive = player->IsAlive() && controls->IsMobileActive();
    float distance = 1e9f;
    if (alive && enemy) {
      const Vector3 to = enemy->transform().position() - player->transform().position();
      distance = math::Magnitude(Vector3(to.x, 0, to.z));
      const bool close = distance < 6.0f;
      // Round walls now and then: steer askew for a while every few seconds.
      const float swerve = (frame / 90) % 3 == 0 ? 50.0f : 0.0f;
      Vector2 steer = Screen(math::AngleAxis(swerve, math::kUp) * to) * stickReach;
      if (close) steer = Vector2(0, 0);
      if (!stickDown) {
        S::TouchDown(kStickFinger, stick);
        stickDown = true;
      } else {
        S::TouchMove(kStickFinger, stick + steer);
      }
    } else if (stickDown) {
      S::TouchUp(kStickFinger, stick);
      stickDown = false;
    }
    // The other finger taps while an enemy is in reach: the attack pad four times a second,
    // the ultimate when ready.
    if (aimDown) {
      S::TouchUp(kAimFinger, PadCentre(aimAction));
      aimDown = false;
    } else if (alive && distance < weapon->Range() && frame % 15 == 0) {
      aimAction = player->UltimateCharge()->IsReady() ? TankDiscreteAction::Ultimate
                                                      : TankDiscreteAction::Primary;
      S::TouchDown(kAimFinger, PadCentre(aimAction));
      aimDown = true;
    }
    Frame();
    const Vector3 now = player->transform().position();
    if (player->IsAlive()) travelled += math::Distance(now, last);
    last = now;
  }

  EXPECT_EQ(match->State(), common::MatchState::Finished);
  EXPECT_GT(travelled, 20.0f);
  EXPECT_GE(shots, 3);
  EXPECT_GT(dealt, 28.0f);  // more than one shot's two hits
  RecordProperty("travelled", static_cast<int>(travelled));
  RecordProperty("shots", shots);
  RecordProperty("dealt", static_cast<int>(dealt));
  RecordProperty("kills", player->Kills());
  RecordProperty("seconds", static_cast<int>(engine::core::Time::unscaledTime()));
  RecordProperty("score",
                 std::to_string(match->BlueScore()) + ":" + std::to_string(match->RedScore()));
}

}  // namespace
}  // namespace brasswold::match_ui::testing

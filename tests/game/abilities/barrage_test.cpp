// The rocket barrage: fan angles, timing over short and long frames, refusals, cancelling, and
// the rockets as plain shots.
#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "tests/fakes/combat_fixture.h"

namespace brasswold::abilities::testing {
namespace {

using combat::Projectile;
using combat::testing::CombatTest;
using combat::testing::kStep;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::Time;
namespace math = engine::math;

// Fires barrages from a launcher on a test tank and checks when, where and how the rockets leave.
// Launcher() wires the component to the tank's muzzle and pool and subscribes to Fired, and each
// Fired call makes Record() append the rocket that just left to rockets. Tests then either step
// whole frames through FrameDriver, which also moves the projectiles, or call AdvanceTime directly
// to feed the launcher one exact slice of time. Launcher() has to come before TryBegin, because
// the first rocket leaves inside TryBegin and would otherwise go unrecorded.
class BarrageTest : public CombatTest {
 protected:
  // The defaults give three rockets 0.18 s and 3 degrees apart, each with damage 34 and speed 16.
  // The tests below have these numbers written into their expectations, so changing a default here
  // breaks them.
  static std::shared_ptr<characters::AbilityDefinition> Barrage(int count = 3,
                                                                float interval = 0.18f,
                                                                float spread = 3.0f,
                                                                float radius = 0.0f) {
    auto d = std::make_shared<characters::AbilityDefinition>();
    d->Configure("Barrage", characters::AbilityEffectType::RocketBarrage, 6, 2, 1, 1, 1, 1, radius,
                 count, interval, 34, 16, 3.5f, spread);
    return d;
  }

  RocketBarrageLauncher* Launcher(Tank& t) {
    auto* launcher = t.object->AddComponent<RocketBarrageLauncher>();
    launcher->Configure(t.muzzle, t.pool, nullptr, t.effects, nullptr, true, nullptr);
    subscription_ = launcher->Fired.Subscribe([this] { Record(); });
    return launcher;
  }

  // Each rocket: its yaw from +Z and the game time it left.
  struct Rocket {
    float yaw;
    double time;
    Vector3 from;
    Projectile* projectile;
  };
  std::vector<Rocket> rockets;

 private:
  // Fired passes no rocket, so the new one is found by searching for a launched projectile of age
  // 0 that is not in the list yet. One call adds at most one entry. Matching is by pointer, so a
  // pooled projectile that was recorded once is not recorded again when it is reused.
  void Record() {
    for (auto* p : engine::core::FindObjectsByType<Projectile>()) {
      if (!p->IsLaunched() || p->Age() > 0) continue;
      if (std::any_of(rockets.begin(), rockets.end(),
                      [&](const Rocket& r) { return r.projectile == p; }))
        continue;
      rockets.push_back({math::SignedAngle(math::kForward, p->transform().forward(), math::kUp),
                         Time::time(), p->transform().position(), p});
      return;
    }
  }
  engine::core::Subscription subscription_;
};

TEST_F(BarrageTest, TheDefaultBarrageFansThreeRocketsAtEighteenHundredthsApart) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  EXPECT_TRUE(launcher->IsFiring());
  ASSERT_EQ(rockets.size(), 1u);  // the first leaves at once
  // Half a second covers the last launch, due at 0.36 s.
  FrameDriver::StepSeconds(0.5, 0.01);
  ASSERT_EQ(rockets.size(), 3u);
  const float yaws[] = {-3.0f, 0.0f, 3.0f};
  const double times[] = {0.0, 0.18, 0.36};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(rockets[i].yaw, yaws[i], 1e-3f) << i;
    // Launches happen on frame steps, so a time may be off by one 0.01 s step; the extra 0.0001
    // absorbs rounding.
    EXPECT_NEAR(rockets[i].time - rockets[0].time, times[i], 0.0101) << i;
    EXPECT_FLOAT_EQ(rockets[i].projectile->Damage(), 34.0f);
    EXPECT_FLOAT_EQ(rockets[i].projectile->Speed(), 16.0f);
  }
  EXPECT_FALSE(launcher->IsFiring());
  EXPECT_EQ(launcher->ProjectilesLaunched(), 3);
}

TEST_F(BarrageTest, FanAnglesAreCentredOnTheBarrageDirection) {
  struct Case {
    int count;
    float spread;
    std::vector<float> yaws;
  };
  // Rocket k leaves at (k - (count - 1) / 2) * spread. With four rockets at 10 degrees the first
  // gets -1.5 * 10 = -15, and no rocket flies dead centre; an odd count puts its middle rocket at
  // 0.
  for (const Case& c :
       {Case{4, 10.0f, {-15, -5, 5, 15}}, Case{1, 10.0f, {0}}, Case{5, 2.0f, {-4, -2, 0, 2, 4}}}) {
    for (int k = 0; k < c.count; ++k) {
      const Vector3 d = RocketBarrageLauncher::FanDirection(math::kForward, c.spread, k, c.count);
      EXPECT_NEAR(math::SignedAngle(math::kForward, d, math::kUp), c.yaws[size_t(k)], 1e-3f)
          << c.count << " rockets, #" << k;
    }
  }
  // The same fan in flight.
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(launcher->TryBegin(Barrage(4, 0.05f, 10.0f)));
  // The twenty steps have to cover three intervals of 0.05 s, the last launch being due at 0.15 s.
  FrameDriver::StepFrames(20, kStep);
  ASSERT_EQ(rockets.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rockets[i].yaw, -15.0f + 10.0f * float(i), 1e-3f);
}

TEST_F(BarrageTest, TurningDuringABarrageKeepsTheFanButMovingMovesTheLaunchPoint) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  // The first rocket has already left from the origin side. Had the fan followed the turn, the
  // other two would leave near 90 and 93 degrees instead of 0 and 3.
  t.object->transform().SetPositionAndRotation(Vector3(5, 0, 0), math::AngleAxis(90.0f, math::kUp));
  FrameDriver::StepSeconds(0.5, 0.01);
  ASSERT_EQ(rockets.size(), 3u);
  EXPECT_NEAR(rockets[1].yaw, 0.0f, 1e-3f);
  EXPECT_NEAR(rockets[2].yaw, 3.0f, 1e-3f);
  // The tank stays put after its one move, so the muzzle's position at the end is also where it
  // was when the second rocket left.
  EXPECT_NEAR(math::Distance(rockets[1].from, t.muzzle->transform().position()), 0.0f, 1e-4f);
  EXPECT_NEAR(rockets[0].from.x, 0.0f, 1e-5f);
}

TEST_F(BarrageTest, ALongFrameFiresEveryRocketThatFellDueInIt) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(launcher->TryBegin(Barrage(4)));
  // Called directly, so the whole half second arrives as a single frame. The fourth rocket is due
  // at 3 * 0.18 = 0.54 s and keeps waiting for the remaining 0.04 s, which the 0.05 s call below
  // covers.
  launcher->AdvanceTime(0.5f);
  EXPECT_EQ(launcher->ProjectilesLaunched(), 3);  // due at 0, 0.18 and 0.36
  EXPECT_NEAR(launcher->NextLaunchRemaining(), 0.54f - 0.5f, 1e-5f);
  launcher->AdvanceTime(0.05f);
  EXPECT_EQ(launcher->ProjectilesLaunched(), 4);
  EXPECT_FALSE(launcher->IsFiring());
}

TEST_F(BarrageTest, AZeroIntervalFiresTheWholeBarrageInTheFirstFrame) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(launcher->TryBegin(Barrage(6, 0.0f)));
  // The launches fall at 0, 0.001, 0.002 and 0.003 s, which makes four. The last two are due at
  // 0.004 and 0.005 s, well inside the next call.
  launcher->AdvanceTime(0.0035f);  // one rocket per 0.001 s of frame time
  EXPECT_EQ(launcher->ProjectilesLaunched(), 4);
  launcher->AdvanceTime(0.02f);
  EXPECT_EQ(launcher->ProjectilesLaunched(), 6);
  EXPECT_FALSE(launcher->IsFiring());
}

TEST_F(BarrageTest, TryBeginRefusesWhatItCannotFire) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  // The shield carries the same rocket count, interval, damage and speed as a barrage, so the
  // refusal cannot be put down to missing rocket values.
  auto shield = Barrage();
  shield->Configure("Shield", characters::AbilityEffectType::FrontalShield, 6, 2, 1, 1, 0.5f, 1, 0,
                    3, 0.18f, 34, 16, 3.5f, 3);
  EXPECT_FALSE(launcher->TryBegin(nullptr));
  EXPECT_FALSE(launcher->TryBegin(shield));
  launcher->SetMuzzle(nullptr);
  EXPECT_FALSE(launcher->TryBegin(Barrage()));
  launcher->SetMuzzle(t.muzzle);
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  EXPECT_FALSE(launcher->TryBegin(Barrage()));  // already firing
  // The refused second call neither launches a rocket nor restarts the count of the running
  // barrage.
  EXPECT_EQ(launcher->ProjectilesLaunched(), 1);
  EXPECT_EQ(rockets.size(), 1u);
}

TEST_F(BarrageTest, CancelWithReleaseReturnsEveryShotOfThePoolInFlight) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  ASSERT_TRUE(t.weapon->TryFire());  // a plain shot of the same pool
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  EXPECT_EQ(t.pool->ActiveCount(), 2);
  // Cancel(false) only stops the rockets still to come. The plain shot and the first rocket make
  // the two that stay active.
  launcher->Cancel(false);
  EXPECT_FALSE(launcher->IsFiring());
  EXPECT_EQ(t.pool->ActiveCount(), 2);  // fired rockets fly on
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  // Three shots are active here: the plain one and the first rocket of each barrage. Cancel(true)
  // empties the pool, so the weapon's plain shot goes with them.
  launcher->Cancel(true);
  EXPECT_EQ(t.pool->ActiveCount(), 0);
  FrameDriver::StepSeconds(0.5, 0.01);
  // Half a second would have brought the launches due at 0.18 and 0.36 s. The count is 1 although
  // two barrages have each fired a rocket, since it starts over with each barrage.
  EXPECT_EQ(launcher->ProjectilesLaunched(), 1);
  // Disabling cancels too.
  ASSERT_TRUE(launcher->TryBegin(Barrage()));
  // Behaves like Cancel(true), not Cancel(false): the rocket in flight is taken back as well.
  launcher->SetEnabled(false);
  EXPECT_FALSE(launcher->IsFiring());
  EXPECT_EQ(t.pool->ActiveCount(), 0);
}

TEST_F(BarrageTest, RocketsArePlainShotsThatChargeTheMeterAndFollowTheWeaponsFriendlyFire) {
  Tank t = MakeTank();
  RocketBarrageLauncher* launcher = Launcher(t);
  // At 8 units a yaw of 3 degrees drifts about 0.42 sideways, so the outer rockets still reach the
  // target. Its 200 health exceeds the 102 damage of three hits, so no damage is lost to a kill.
  combat::Health* target = Target("Target", Vector3(0, 0.4f, 8), 200.0f, Vector3(3, 1, 1));
  t.weapon->SetFriendlyFire(false);
  launcher->friendlyFireSource = t.weapon;
  ASSERT_TRUE(launcher->TryBegin(Barrage(3, 0.18f, 3.0f, 1.0f)));
  EXPECT_FALSE(rockets[0].projectile->FriendlyFireEnabled());
  EXPECT_FLOAT_EQ(rockets[0].projectile->ExplosionRadius(), 1.0f);
  // A rocket needs about 0.5 s for 8 units at speed 16; the last leaves at 0.36 s and lands near
  // 0.86 s.
  FrameDriver::StepSeconds(1.5, 0.01);
  ASSERT_EQ(rockets.size(), 3u);
  // Each rocket costs exactly 34, so its blast radius of 1 adds nothing to the direct hit.
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 200.0f - 3 * 34.0f);
  // Three hits deal 102, and the meter stops at 100.
  EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), 3 * 34.0f > 100.0f ? 100.0f : 3 * 34.0f);
}

}  // namespace
}  // namespace brasswold::abilities::testing

// The primary weapon: magazine and cooldown timing, the recharge carried over long frames,
// the armed shot, the one-shot touch action at the end of the frame, and the hero call site.
#include <vector>

#include "engine/core/time.h"
#include "tests/fakes/combat_fixture.h"

namespace brasswold::combat::testing {
namespace {

using engine::core::Time;

class WeaponTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // The link is static and so shared by all weapons and tests. An empty one makes sure a test
    // starts without hooks from another.
    TankWeapon::SetHeroLink({});
  }
  void TearDown() override {
    // A test's link may hold lambdas that capture its local variables by reference. Those are gone
    // once the test body ends, so the link is cleared before the base takes the tanks down.
    TankWeapon::SetHeroLink({});
    CombatTest::TearDown();
  }

  // Every shot's game time.
  struct ShotTimes {
    std::vector<double> times;
    // Declared after the list, so it is destroyed first and no shot can be written to a list that
    // is already gone.
    engine::core::Subscription subscription;
    // The handler keeps the address of this object, so a ShotTimes must not be copied or moved
    // once it is watching.
    void Watch(TankWeapon* weapon) {
      subscription = weapon->Fired.Subscribe([this] { times.push_back(Time::time()); });
    }
  };
};

TEST_F(WeaponTest, HoldingFireEmptiesTheMagazineAtTheCooldownThenFiresAsShotsRecharge) {
  // The defaults (capacity 3, cooldown 0.45 s, recharge 1.5 s): the first recharge starts
  // with the first shot. Frames of 0.05 s; float time may put a shot one frame late.
  Tank t = MakeTank();
  ShotTimes shots;
  shots.Watch(t.weapon);
  t.source->fire = true;
  FrameDriver::StepSeconds(4.6, 0.05);
  ASSERT_EQ(shots.times.size(), 6u);
  // The magazine gives shots at 0, 0.45 and 0.9. The recharge has been running since time 0, so
  // rounds arrive at 1.5, 3.0 and 4.5 and leave at once, the cooldown being long over. The seventh
  // would come at 6.0, outside the 4.6 s.
  const double expected[] = {0.0, 0.45, 0.9, 1.5, 3.0, 4.5};
  for (size_t i = 0; i < 6; ++i) {
    // Times are taken relative to the first shot, and the tolerance is one frame of 0.05 plus a
    // little rounding.
    EXPECT_NEAR(shots.times[i] - shots.times[0], expected[i], 0.0501) << i;
  }
  EXPECT_EQ(t.weapon->CurrentAmmo(), 0);
}

TEST_F(WeaponTest, ShotTimesOfAMagazineAreExactWhenTheFramesDivideThem) {
  // Numbers a float holds exactly: cooldown 0.5 s, recharge 1.5 s, frames of 0.25 s.
  Tank t = MakeTank();
  t.definition->Configure(25.0f, 0.5f, 18.0f, 3.0f, 3, 1.5f, 0.0f);
  ShotTimes shots;
  shots.Watch(t.weapon);
  t.source->fire = true;
  FrameDriver::StepSeconds(4.6, 0.25);
  ASSERT_EQ(shots.times.size(), 6u);
  const double expected[] = {0.0, 0.5, 1.0, 1.5, 3.0, 4.5};
  for (size_t i = 0; i < 6; ++i) {
    // Exact comparison is possible because every time here is a sum of quarters, which binary
    // floating point holds without error.
    EXPECT_DOUBLE_EQ(shots.times[i] - shots.times[0], expected[i]) << i;
  }
}

TEST_F(WeaponTest, ALongFrameRefillsSeveralShotsAndCarriesTheOvershoot) {
  Tank t = MakeTank();
  // The tiny cooldown lets three shots go within 0.03 s, so the magazine is empty almost as soon
  // as the first recharge begins.
  t.definition->Configure(25.0f, 0.01f, 18.0f, 3.0f, 3, 1.5f, 0.0f);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.weapon->TryFire()) << i;
    t.weapon->AdvanceTime(0.01f);
  }
  ASSERT_EQ(t.weapon->CurrentAmmo(), 0);
  EXPECT_NEAR(t.weapon->AmmoRechargeRemaining(), 1.5f - 0.03f, 1e-5f);
  // 0.03 s of 1.5 s have passed, which is 0.02 of the way. The later shots did not start the
  // recharge over.
  EXPECT_NEAR(t.weapon->NormalizedAmmoRecharge(), 0.02f, 1e-5f);

  t.weapon->AdvanceTime(4.0f);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  // 1.47 s paid the first shot, 1.5 s the second; 1.03 s went into the third.
  EXPECT_NEAR(t.weapon->AmmoRechargeRemaining(), 4.5f - 0.03f - 4.0f, 1e-4f);
  // 0.47 s were outstanding, so 0.48 s fill the magazine. The surplus of 0.01 is dropped, because
  // a full magazine has nothing to recharge.
  t.weapon->AdvanceTime(0.48f);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
  EXPECT_FLOAT_EQ(t.weapon->AmmoRechargeRemaining(), 0.0f);
  EXPECT_FLOAT_EQ(t.weapon->NormalizedAmmoRecharge(), 1.0f);
}

TEST_F(WeaponTest, AFullMagazineDoesNotCountDownAndAShotFromFullStartsAFreshRecharge) {
  Tank t = MakeTank();
  // Ten idle seconds must not be saved up. Otherwise the shot below would find its recharge partly
  // paid instead of facing the whole 1.5 s.
  t.weapon->AdvanceTime(10.0f);
  EXPECT_FLOAT_EQ(t.weapon->AmmoRechargeRemaining(), 0.0f);
  ASSERT_TRUE(t.weapon->TryFire());
  EXPECT_FLOAT_EQ(t.weapon->AmmoRechargeRemaining(), 1.5f);
  EXPECT_FLOAT_EQ(t.weapon->CooldownRemaining(), 0.45f);
  EXPECT_FALSE(t.weapon->CanFire());
  EXPECT_FALSE(t.weapon->TryFire());  // cooldown: refused, nothing changes
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  // The two normalized values run opposite ways: the cooldown falls from 1 to 0 when ready, while
  // the recharge rises to 1 when full.
  EXPECT_FLOAT_EQ(t.weapon->NormalizedCooldown(), 1.0f);
  t.weapon->AdvanceTime(0.45f);
  EXPECT_TRUE(t.weapon->CanFire());
  EXPECT_FLOAT_EQ(t.weapon->NormalizedCooldown(), 0.0f);
  EXPECT_FLOAT_EQ(t.weapon->Range(), 18.0f * 3.0f);
}

TEST_F(WeaponTest, WithoutDefinitionMuzzleOrAmmunitionTheWeaponRefuses) {
  Tank t = MakeTank();
  t.weapon->muzzle = nullptr;
  EXPECT_FALSE(t.weapon->CanFire());
  EXPECT_FALSE(t.weapon->TryFire());
  t.weapon->muzzle = t.muzzle;
  // The muzzle is back by now, so the missing definition alone causes the refusal. The getters
  // must cope with it too and answer with neutral values.
  t.weapon->definition = nullptr;
  EXPECT_FALSE(t.weapon->TryFire());
  EXPECT_EQ(t.weapon->AmmoCapacity(), 0);
  EXPECT_FLOAT_EQ(t.weapon->Range(), 0.0f);
  EXPECT_FLOAT_EQ(t.weapon->NormalizedAmmoRecharge(), 1.0f);
  EXPECT_EQ(t.pool->ActiveCount(), 0);
}

TEST_F(WeaponTest, AShotLeavesTheMuzzleWithTheWeaponsNumbers) {
  Tank t = MakeTank();
  t.object->transform().SetRotation(math::AngleAxis(90.0f, math::kUp));
  ASSERT_TRUE(t.weapon->TryFire());
  ASSERT_EQ(t.pool->ActiveCount(), 1);
  Projectile* shot = nullptr;
  // Keeps the last launched projectile and passes over those not in flight. The count of one
  // checked above makes the result unambiguous.
  for (auto* p : engine::core::FindObjectsByType<Projectile>()) shot = p->IsLaunched() ? p : shot;
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(math::Distance(shot->transform().position(), t.muzzle->transform().position()), 0.0f,
              1e-5f);
  // A quarter turn about the up axis takes the forward direction to the right, so the shot must
  // follow the tank's rotation through the muzzle.
  EXPECT_NEAR(math::Distance(shot->transform().forward(), math::kRight), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(shot->Speed(), 18.0f);
  EXPECT_FLOAT_EQ(shot->Damage(), 25.0f);
  EXPECT_FLOAT_EQ(shot->Lifetime(), 3.0f);
  EXPECT_EQ(shot->Owner(), t.object);
}

TEST_F(WeaponTest, AnArmedShotIsUsedOnceAfterFiredAndArmingTwiceKeepsTheFirst) {
  Tank t = MakeTank();
  std::vector<std::string> order;
  auto subscription = t.weapon->Fired.Subscribe([&] { order.push_back("fired"); });
  EXPECT_TRUE(t.weapon->ArmNextShot(2.0f, 3.0f, [&] { order.push_back("first"); }));
  // The second call is refused, so neither its numbers nor its action may show up: damage is 25 *
  // 2 = 50, not 125, and the radius is 3, not 1.
  EXPECT_FALSE(t.weapon->ArmNextShot(5.0f, 1.0f, [&] { order.push_back("second"); }));
  EXPECT_TRUE(t.weapon->HasModifiedShotArmed());
  ASSERT_TRUE(t.weapon->TryFire());
  Projectile* shot = nullptr;
  for (auto* p : engine::core::FindObjectsByType<Projectile>()) shot = p->IsLaunched() ? p : shot;
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->Damage(), 50.0f);
  EXPECT_FLOAT_EQ(shot->ExplosionRadius(), 3.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"fired", "first"}));
  EXPECT_FALSE(t.weapon->HasModifiedShotArmed());

  t.weapon->AdvanceTime(1.0f);
  ASSERT_TRUE(t.weapon->TryFire());
  // The third entry is the "fired" of the plain shot. The first action did not run again.
  EXPECT_EQ(order.size(), 3u);  // a plain shot, no action

  // Clearing, and disabling, disarm without running the action.
  t.weapon->ArmNextShot(2.0f, 0.0f, [&] { order.push_back("cleared"); });
  t.weapon->ClearArmedShot();
  t.weapon->ArmNextShot(2.0f, 0.0f, [&] { order.push_back("disabled"); });
  t.weapon->SetEnabled(false);
  EXPECT_FALSE(t.weapon->HasModifiedShotArmed());
  EXPECT_EQ(order.size(), 3u);
}

// Turns the muzzle after every Update of the frame, as an aim settled late would.
class LateTurn : public engine::core::Component {
 public:
  engine::core::Ref<GameObject> muzzle;
  void LateUpdate() override {
    if (muzzle) muzzle->transform().SetRotation(math::AngleAxis(90.0f, math::kUp));
  }
};

TEST_F(WeaponTest, AOneShotTouchActionFiresAtTheEndOfTheFrameAlongThatFramesAim) {
  Tank t = MakeTank<ScriptedTouchSource>();
  auto* touch = static_cast<ScriptedTouchSource*>(t.source);
  // The turn happens in LateUpdate, so a shot taken during Update would still fly along the old
  // direction and fail the last check.
  t.object->AddComponent<LateTurn>()->muzzle = t.muzzle;
  touch->pendingPrimary = true;
  FrameDriver::Step(kStep);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  Projectile* shot = nullptr;
  for (auto* p : engine::core::FindObjectsByType<Projectile>()) shot = p->IsLaunched() ? p : shot;
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(math::Distance(shot->transform().forward(), math::kRight), 0.0f, 1e-5f);
}

TEST_F(WeaponTest, ATouchActionAndHeldFireInOneFrameFireOnlyOnce) {
  Tank t = MakeTank<ScriptedTouchSource>();
  auto* touch = static_cast<ScriptedTouchSource*>(t.source);
  ShotTimes shots;
  shots.Watch(t.weapon);
  touch->fire = true;
  touch->pendingPrimary = true;
  // Held fire and the touch action meet in one frame. One of them fires and starts the cooldown,
  // and the other is then refused, so one round is used.
  FrameDriver::Step(kStep);
  EXPECT_EQ(shots.times.size(), 1u);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  EXPECT_FALSE(touch->pendingPrimary);  // spent, though the cooldown refused it
}

TEST_F(WeaponTest, ASourceWithoutOneShotActionsIsNeverAskedForThem) {
  Tank t = MakeTank();
  FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
  // A touch source is asked at the end of every frame.
  Tank touchTank = MakeTank<ScriptedTouchSource>("Touch");
  FrameDriver::StepFrames(3, kStep);
  // Once per frame over three frames, even though nothing was pending.
  EXPECT_EQ(static_cast<ScriptedTouchSource*>(touchTank.source)->asked, 3);
}

TEST_F(WeaponTest, EnablingRefillsTheMagazine) {
  Tank t = MakeTank();
  t.weapon->TryFire();
  t.weapon->SetEnabled(false);
  // One round is missing and the cooldown is running at this point. Enabling clears both at once,
  // without any time passing.
  t.weapon->SetEnabled(true);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
  EXPECT_FLOAT_EQ(t.weapon->CooldownRemaining(), 0.0f);
}

// ---------------------------------------------------------------- the hero call site

class FakeExecutor : public engine::core::Component, public IHeroAttackExecutor {
 public:
  bool accept = true;
  int executed = 0;
  int cancelled = 0;
  // Starts as true, so that finding it false after a shot proves that the weapon passed the value.
  bool lastUltimate = true;
  bool TryExecute(const characters::AttackPattern&, bool ultimate) override {
    // Recorded before the refusal, so a rejected attempt still leaves its trace here while the
    // executed count stays put.
    lastUltimate = ultimate;
    if (!accept) return false;
    ++executed;
    return true;
  }
  void CancelSequences() override { ++cancelled; }
};

TEST_F(WeaponTest, AHeroWeaponHandsItsPatternToTheExecutorAndKeepsItsMagazineWhenRefused) {
  Tank t = MakeTank();
  auto* executor = t.object->AddComponent<FakeExecutor>();
  characters::AttackPattern pattern;
  pattern.range = 7.5f;
  t.definition->ConfigurePattern(pattern);
  TankWeapon::HeroLink link;
  // The multiplier shortens the cooldown, 0.45 * 0.5 = 0.225 s, and leaves the recharge at its
  // full 1.5 s.
  link.fireIntervalMultiplier = [](const GameObject&) { return 0.5f; };
  TankWeapon::SetHeroLink(link);
  EXPECT_TRUE(t.weapon->CanFire());
  EXPECT_FLOAT_EQ(t.weapon->Range(), 7.5f);

  ASSERT_TRUE(t.weapon->TryFire());
  EXPECT_EQ(executor->executed, 1);
  EXPECT_FALSE(executor->lastUltimate);
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  EXPECT_FLOAT_EQ(t.weapon->CooldownRemaining(), 0.45f * 0.5f);
  EXPECT_FLOAT_EQ(t.weapon->AmmoRechargeRemaining(), 1.5f);
  EXPECT_EQ(t.pool->ActiveCount(), 0);  // no plain projectile

  // One second clears the cooldown but not the recharge, so the count stays at 2 and the
  // executor's refusal is the sole reason for the next failure.
  t.weapon->AdvanceTime(1.0f);
  executor->accept = false;
  EXPECT_FALSE(t.weapon->TryFire());
  EXPECT_EQ(t.weapon->CurrentAmmo(), 2);
  EXPECT_FLOAT_EQ(t.weapon->CooldownRemaining(), 0.0f);

  // A hero weapon never uses the armed shot.
  executor->accept = true;
  int consumed = 0;
  t.weapon->ArmNextShot(2.0f, 1.0f, [&] { ++consumed; });
  ASSERT_TRUE(t.weapon->TryFire());
  EXPECT_EQ(consumed, 0);
  EXPECT_TRUE(t.weapon->HasModifiedShotArmed());

  // A new loadout cancels the running sequences and disarms.
  t.weapon->SetLoadout(std::make_shared<characters::WeaponDefinition>(), t.muzzle);
  // The magazine was down to one round before the swap, and the new loadout brings it back to 3.
  EXPECT_EQ(executor->cancelled, 1);
  EXPECT_FALSE(t.weapon->HasModifiedShotArmed());
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
}

TEST_F(WeaponTest, AHeroWeaponAddsItsExecutorOnTheFirstShotThroughTheLink) {
  Tank t = MakeTank();
  characters::AttackPattern pattern;
  t.definition->ConfigurePattern(pattern);
  EXPECT_FALSE(t.weapon->TryFire());  // no executor and no way to add one
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
  int added = 0;
  TankWeapon::HeroLink link;
  // Captures the counter by reference, which holds good because TearDown clears the link before
  // another test can use it.
  link.addExecutor = [&](GameObject& g) -> IHeroAttackExecutor* {
    ++added;
    return g.AddComponent<FakeExecutor>();
  };
  TankWeapon::SetHeroLink(link);
  ASSERT_TRUE(t.weapon->TryFire());
  t.weapon->AdvanceTime(1.0f);
  ASSERT_TRUE(t.weapon->TryFire());
  // The second shot finds the executor already on the object and does not ask the link again.
  // Adding another would split the sequences between two executors.
  EXPECT_EQ(added, 1);
  EXPECT_EQ(t.object->GetComponent<FakeExecutor>()->executed, 2);
}

}  // namespace
}  // namespace brasswold::combat::testing

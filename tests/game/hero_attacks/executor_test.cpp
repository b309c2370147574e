// The attack executor: starting and refusing attacks, damage adjustments, aiming of areas,
// special actions, sequence timing and cancellation, and the weapon's hero path.
#include <cmath>

#include "engine/math/vector_math.h"
#include "game/characters/weapon_definition.h"
#include "game/hero_attacks/character_attack_area.h"
#include "game/input/command_source.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

// A command source that aims at a fixed world point.
class AimAt : public engine::core::Component, public input::ITankCommandSource {
 public:
  // Tests change this between attacks; it is read anew at each query, so the next attack uses the
  // new point.
  Vector3 point{0, 0, 0};
  engine::Vector2 Move() const override { return {0, 0}; }
  engine::Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return true; }
  Vector3 AimWorldPosition() const override { return point; }
  bool HasWorldAim() const override { return true; }
  bool FireHeld() const override { return false; }
  bool UltimatePressed() const override { return false; }
};

class ExecutorTest : public HeroAttackTest {
 protected:
  // A hitscan of 10 damage straight ahead.
  static characters::AttackPattern Shot(int count = 1, float interval = 0) {
    // An interval of 0 lets the whole count leave at once; a positive one spaces the shots over
    // later frames and keeps the sequence running.
    characters::AttackPattern p = Pattern(characters::AttackDelivery::Hitscan);
    p.count = count;
    p.interval = interval;
    return p;
  }
  // Runs to an absolute time on the clock, so a time already reached steps no frame. The shot
  // times in these tests are therefore counted from the start of the test.
  static void RunTo(double seconds) {
    while (engine::core::Time::time() < seconds - 1e-9) engine::core::FrameDriver::Step(0.05);
  }
  // The running areas of an executor.
  static std::vector<hero_attacks::CharacterAttackArea*> Running(GameObject* hero) {
    std::vector<hero_attacks::CharacterAttackArea*> out;
    // The executor's list keeps finished areas for reuse, so its size says nothing about how many
    // are active.
    for (const auto& a : ExecutorOf(hero)->Areas()) {
      if (a && a->IsRunning()) out.push_back(a.get());
    }
    return out;
  }
};

TEST_F(ExecutorTest, AnInstantPatternIsDeliveredInsideTryExecute) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt);
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  // No frame is stepped before the checks, so the hit and the return to idle must both happen
  // within this call.
  EXPECT_TRUE(executor->TryExecute(Shot(), false));
  EXPECT_FLOAT_EQ(Missing(target), 10);
  EXPECT_FALSE(executor->IsExecuting());
  EXPECT_EQ(executor->ActiveSequences(), 0);
}

TEST_F(ExecutorTest, RefusesWhatCannotRun) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  EXPECT_FALSE(executor->TryExecute(nullptr, false));
  // Projectile deliveries need a projectile pool.
  EXPECT_FALSE(executor->TryExecute(Pattern(characters::AttackDelivery::Projectile), false));
  EXPECT_FALSE(executor->TryExecute(Pattern(characters::AttackDelivery::Lob), false));
  // A cone needs no pool, and there is nobody for it to strike: the result says that the attack
  // started, not that it hit.
  EXPECT_TRUE(executor->TryExecute(Pattern(characters::AttackDelivery::Cone), false));
  // A dead hero attacks no more.
  HealthOf(hero)->ApplyDamage(1000, nullptr);
  EXPECT_FALSE(executor->TryExecute(Shot(), false));
  // Nor one whose weapon has no muzzle.
  GameObject* other = Hero("Other", {5, 0, 0});
  // This hero is alive and otherwise complete, so the missing muzzle is the only reason left to
  // refuse.
  other->GetComponent<TankWeapon>()->muzzle = nullptr;
  EXPECT_FALSE(ExecutorOf(other)->TryExecute(Shot(), false));
}

TEST_F(ExecutorTest, TimedEmissionsKeepTheSequenceRunningAndStopWhenTheHeroDies) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt, 1000);
  DamageLog& log = Log(HealthOf(target));
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  // The first shot leaves inside the call at time 0; the others are due at 0.3 and 0.6 s.
  ASSERT_TRUE(executor->TryExecute(Shot(3, 0.3f), false));
  EXPECT_EQ(log.hits.size(), 1u);
  EXPECT_TRUE(executor->IsExecuting());
  RunTo(0.25);
  EXPECT_EQ(log.hits.size(), 1u);
  RunTo(0.55);  // the second shot left at 0.3 s (or the frame after)
  EXPECT_EQ(log.hits.size(), 2u);
  EXPECT_TRUE(executor->IsExecuting());
  RunTo(0.75);
  EXPECT_EQ(log.hits.size(), 3u);
  EXPECT_FALSE(executor->IsExecuting());

  // Again, but the hero dies after the second shot: the third never leaves.
  ASSERT_TRUE(executor->TryExecute(Shot(3, 0.3f), false));
  // The second sequence starts at about 0.75 s, so its shots are due at 0.75, 1.05 and 1.35 s. At
  // 1.15 s two have left, which makes 3 + 2 = 5 hits. Running on to 1.6 s passes the moment of the
  // one that must not come.
  RunTo(1.15);
  EXPECT_EQ(log.hits.size(), 5u);
  HealthOf(hero)->ApplyDamage(1000, nullptr);
  RunTo(1.6);
  EXPECT_EQ(log.hits.size(), 5u);
  EXPECT_FALSE(executor->IsExecuting());
}

TEST_F(ExecutorTest, CancellingStopsEveryRunningSequenceButKeepsWhatWasApplied) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt, 1000);
  DamageLog& log = Log(HealthOf(target));
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  ASSERT_TRUE(executor->TryExecute(Shot(3, 0.3f), false));
  ASSERT_TRUE(executor->TryExecute(Shot(3, 0.3f), false));  // two at once
  EXPECT_EQ(executor->ActiveSequences(), 2);
  executor->CancelSequences();
  EXPECT_FALSE(executor->IsExecuting());
  RunTo(1.0);
  // The two hits are the first shots, one from each sequence, which had landed before the
  // cancellation.
  EXPECT_EQ(log.hits.size(), 2u);
  EXPECT_EQ(executor->ActiveSequences(), 0);

  // A warm-up that is cancelled delivers nothing; disabling the executor cancels too.
  characters::AttackPattern slow = Shot();
  slow.warmup = 0.5f;
  ASSERT_TRUE(executor->TryExecute(slow, false));
  // No frame passes between the two calls, so the cancellation must happen in the disabling
  // itself, and enabling again must not bring the attack back. The run to 2.0 s goes past the 1.5
  // s at which the warm-up would have ended.
  executor->SetEnabled(false);
  executor->SetEnabled(true);
  RunTo(2.0);
  EXPECT_EQ(log.hits.size(), 2u);
  EXPECT_FALSE(executor->IsExecuting());

  // A warm-up left alone delivers after its time.
  ASSERT_TRUE(executor->TryExecute(slow, false));
  // Started at 2.0 s, the attack is due at 2.5 s: nothing has landed at 2.3 s, and it has by 2.6
  // s.
  RunTo(2.3);
  EXPECT_EQ(log.hits.size(), 2u);
  RunTo(2.6);
  EXPECT_EQ(log.hits.size(), 3u);
}

TEST_F(ExecutorTest, TheInputCancelStopsThePlayersAttackButNotABots) {
  engine::core::Event<> cancelled;
  // The link is set before the heroes are made, so that it is in place whenever their executors
  // come to subscribe.
  hero_attacks::CharacterAttackLinks::Edit().subscribeCancel =
      [&cancelled](std::function<void()> handler) {
        return cancelled.Subscribe(std::move(handler));
      };
  GameObject* player = Hero("Player", {0, 0, 0}, common::TeamId::Blue, true);
  GameObject* bot = Hero("Bot", {10, 0, 0}, common::TeamId::Red, false);
  ASSERT_TRUE(ExecutorOf(player)->TryExecute(Shot(3, 0.3f), false));
  ASSERT_TRUE(ExecutorOf(bot)->TryExecute(Shot(3, 0.3f), false));
  // The event acts at once: both executors are checked without a frame in between.
  cancelled.Raise();
  EXPECT_FALSE(ExecutorOf(player)->IsExecuting());
  EXPECT_TRUE(ExecutorOf(bot)->IsExecuting());
}

TEST_F(ExecutorTest, AnAreaLandsAtTheAimWithinRangeAndNotBehindAWall) {
  // A typed null pointer, captured by reference in the link below. The aim component can be added
  // only once the hero exists, and the link then returns it without being set again.
  auto* aim = static_cast<AimAt*>(nullptr);
  hero_attacks::CharacterAttackLinks::Edit().aimSource =
      [&aim](const GameObject&) -> input::ITankCommandSource* { return aim; };
  GameObject* hero = Hero("Hero", {0, 0, 0});
  aim = hero->AddComponent<AimAt>();
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Area);
  p.range = 8;
  p.radius = 1;
  p.duration = 1;

  // The aim is 20 m away but the range is 8, so the area keeps the direction and lands at x = 8.
  aim->point = {20, 0, 0};
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_NEAR(engine::math::Distance(Running(hero)[0]->transform().position(), {8, 0, 0}), 0,
              1e-4f);
  EXPECT_TRUE(Running(hero)[0]->ChargesUltimate());
  // Ends the area, which would otherwise run for its full second and be counted again by Running
  // after the next attack.
  ExecutorOf(hero)->ResetForMatch();

  aim->point = {0, 3, 3};  // the height of the aim plays no part
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, true));
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_NEAR(engine::math::Distance(Running(hero)[0]->transform().position(), {0, 0, 3}), 0,
              1e-4f);
  EXPECT_FALSE(Running(hero)[0]->ChargesUltimate());
  ExecutorOf(hero)->ResetForMatch();

  // The aim is still 3 m ahead, and the wall at 1.5 m now blocks the way to it.
  Wall("Wall", {0, 1, 1.5f}, {4, 2, 0.2f});
  EXPECT_TRUE(ExecutorOf(hero)->TryExecute(p, false));  // accepted, but nothing is placed
  EXPECT_TRUE(Running(hero).empty());
  // Placed at the caster, the area ignores the aim, so the wall in front no longer matters.
  p.atCaster = true;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_EQ(Running(hero)[0]->transform().position(), Vector3(0, 0, 0));
}

TEST_F(ExecutorTest, WithoutAnAimSourceAnAreaLandsAtFullRangeAhead) {
  GameObject* hero = Hero("Hero", {1, 0, 1});
  // Both the turn and the position away from the origin matter: 6 m along +X from (1, 0, 1) gives
  // (7, 0, 1), which neither a fixed +Z direction nor a distance from the world's origin would
  // produce.
  hero->transform().SetRotation(engine::math::AngleAxis(90, engine::math::kUp));  // facing +X
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Area);
  p.range = 6;
  p.duration = 1;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  ASSERT_EQ(Running(hero).size(), 1u);
  EXPECT_NEAR(engine::math::Distance(Running(hero)[0]->transform().position(), {7, 0, 1}), 0,
              1e-4f);
}

TEST_F(ExecutorTest, SelfEffectsDeliverNothingAndLastTheirDurations) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt);
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  CharacterCombatEffects* effects = executor->Effects();
  // Both effects start at 0.1 s, so the overdrive of 1 s ends at 1.1 s and the protection of 2 s
  // at 2.1 s. The later checks at 1.2 and 2.2 s each fall just after one of these ends.
  RunTo(0.1);

  // Built on a shot aimed straight at the target, so the unharmed target shows that a self effect
  // replaces the delivery.
  characters::AttackPattern protection = Shot();
  protection.special = characters::SpecialAction::Protection;
  protection.protection = 0.75f;
  protection.duration = 2;
  ASSERT_TRUE(executor->TryExecute(protection, false));
  EXPECT_FLOAT_EQ(Missing(target), 0);
  // ApplyDamage returns the damage that got through: a protection of 0.75 lets 20 * 0.25 = 5 pass.
  EXPECT_FLOAT_EQ(HealthOf(hero)->ApplyDamage(20, nullptr), 5);

  characters::AttackPattern overdrive = Shot();
  overdrive.special = characters::SpecialAction::Overdrive;
  overdrive.fireRateMultiplier = 0.5f;
  overdrive.duration = 1;
  ASSERT_TRUE(executor->TryExecute(overdrive, true));
  EXPECT_FLOAT_EQ(Missing(target), 0);
  EXPECT_FLOAT_EQ(effects->FireIntervalMultiplier(), 0.5f);

  RunTo(1.2);
  EXPECT_FLOAT_EQ(effects->FireIntervalMultiplier(), 1.0f);
  // The protection is still at work after the overdrive, started later, has run out: the two keep
  // separate times.
  EXPECT_FLOAT_EQ(HealthOf(hero)->ApplyDamage(20, nullptr), 5);
  RunTo(2.2);
  EXPECT_FLOAT_EQ(HealthOf(hero)->ApplyDamage(20, nullptr), 20);
}

TEST_F(ExecutorTest, AnEmpowerIsUsedOnceByTheNextPrimaryAttackOnly) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt, 1000);
  DamageLog& log = Log(HealthOf(target));
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  RunTo(0.1);

  characters::AttackPattern empower = Shot();
  empower.special = characters::SpecialAction::DashEmpower;
  empower.displacement = 1;
  empower.bonusDamage = 30;
  empower.duration = 3;
  ASSERT_TRUE(executor->TryExecute(empower, true));
  EXPECT_TRUE(log.hits.empty());  // the dash delivers nothing
  EXPECT_NEAR(hero->transform().position().z, 1.0f, 1e-3f);

  // The ultimate comes first on purpose. Its hit stays at 10, the next primary attack deals 10 +
  // 30 = 40, and the one after is back to 10 although the 3 s of the bonus have not passed.
  ASSERT_TRUE(executor->TryExecute(Shot(), true));  // an ultimate leaves the bonus alone
  ASSERT_TRUE(executor->TryExecute(Shot(), false));
  ASSERT_TRUE(executor->TryExecute(Shot(), false));
  ASSERT_EQ(log.hits.size(), 3u);
  EXPECT_FLOAT_EQ(log.hits[0], 10);
  EXPECT_FLOAT_EQ(log.hits[1], 40);
  EXPECT_FLOAT_EQ(log.hits[2], 10);
}

TEST_F(ExecutorTest, EveryDisplacingAttackPushesItsTargetOnceAgain) {
  // Each execution is lent a set of the targets it displaced; a set lent again must start
  // empty, or the next attack would leave the same target where it stands.
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt);
  characters::AttackPattern push = Shot();
  push.displacement = 1;
  // The target starts at z = 5 and moves 1 m away from the hero with each attack. If the set kept
  // its old entry, the second attack would leave it at 6.
  for (float expected : {6.0f, 7.0f, 8.0f}) {
    ASSERT_TRUE(ExecutorOf(hero)->TryExecute(push, false));
    EXPECT_NEAR(target->transform().position().z, expected, 1e-3f);
  }
}

TEST_F(ExecutorTest, ADashStrikeStopsShortOfAWallAndStrikesFromThere) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  // The capsule's front is at z = 0.42; the wall's face is 2 m further.
  Wall("Wall", {0, 1, 2.42f + 0.5f}, {6, 2, 1});
  // From the start this body is about 2.3 m away, beyond the range of 1.5. From z = 1.95 it is 1.2
  // m away, just ahead of a right angle to the facing, so the spread of 180 still takes it in.
  GameObject* target = Body("Target", {1.2f, 0, 1.98f}, std::nullopt);
  characters::AttackPattern strike = Pattern(characters::AttackDelivery::Melee, 25);
  strike.special = characters::SpecialAction::DashStrike;
  strike.displacement = 5;
  strike.range = 1.5f;
  strike.spread = 180;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(strike, false));
  // The front of the capsule could travel 2 m to touch the wall; the hero stops at 1.95, which
  // leaves a gap of 0.05 m.
  EXPECT_NEAR(hero->transform().position().z, 1.95f, 2e-3f);
  EXPECT_FLOAT_EQ(Missing(target), 25);  // out of reach from the start, in reach from the end
  EXPECT_NEAR(target->transform().position().x, 1.2f, 1e-4f);  // the strike pushes nobody
}

TEST_F(ExecutorTest, DamageIsScaledByThePowerStateAndAnUltimateChargesNothing) {
  hero_attacks::CharacterAttackLinks::Edit().powerMultiplier =
      [](const GameObject&) -> std::optional<float> { return 1.5f; };
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt);
  auto* meter = hero->GetComponent<UltimateCharge>();
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Shot(), false));
  EXPECT_FLOAT_EQ(Missing(target), 15);
  // The meter gains the scaled damage, 10 * 1.5 = 15, not the pattern's own 10.
  EXPECT_FLOAT_EQ(meter->CurrentCharge(), 15);
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Shot(), true));
  EXPECT_FLOAT_EQ(Missing(target), 30);
  // The ultimate dealt its 15 as well, taking the target to 30, but the meter has not moved.
  EXPECT_FLOAT_EQ(meter->CurrentCharge(), 15);
}

TEST_F(ExecutorTest, TheWeaponFiresThroughTheExecutorAndItsOverdrive) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt);
  GameObject::Destroy(ExecutorOf(hero));  // the weapon adds one on its first hero shot
  auto definition = std::make_shared<characters::WeaponDefinition>();
  definition->Configure(25, 0.4f, 18, 3, 3, 1.5f, 0);
  definition->ConfigurePattern(Shot());
  auto* weapon = hero->GetComponent<TankWeapon>();
  // The hero's own muzzle is passed on, because an attack from a weapon without one is refused.
  weapon->SetLoadout(definition, weapon->Muzzle());
  RunTo(0.1);

  ASSERT_TRUE(weapon->TryFire());
  EXPECT_FLOAT_EQ(Missing(target), 10);  // the pattern's damage, not the plain shot's
  EXPECT_EQ(weapon->CurrentAmmo(), 2);
  EXPECT_FLOAT_EQ(weapon->CooldownRemaining(), 0.4f);
  ASSERT_NE(ExecutorOf(hero), nullptr);

  // The executor is looked up again, since the one made with the hero is gone and the shot above
  // added another.
  ExecutorOf(hero)->Effects()->Overdrive(0.5f, 2);
  // The first shot left at 0.1 s with a cooldown of 0.4 s, so the weapon is ready again from 0.5
  // s.
  RunTo(0.6);
  ASSERT_TRUE(weapon->TryFire());
  // The overdrive scales the cooldown set by this shot: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(weapon->CooldownRemaining(), 0.2f);

  // A refused attack costs neither ammunition nor cooldown.
  RunTo(1.0);
  // The cooldown of 0.2 s set at 0.6 s is over by now, so the refusal below comes from the hero's
  // death and not from waiting.
  HealthOf(hero)->ApplyDamage(1000, nullptr);
  EXPECT_FALSE(weapon->TryFire());
  EXPECT_EQ(weapon->CurrentAmmo(), 1);
}

}  // namespace
}  // namespace brasswold::combat::testing

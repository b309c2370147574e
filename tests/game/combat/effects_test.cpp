// Timed combat effects: the slow rules, protection, overdrive, empower and their ends.
#include "game/tanks/tank_motor.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

// One body without a team carries the motor, the effects and its health. Ends are absolute game
// times: an effect applied at 0.1 for 2 s ends at 2.1. The checks keep 0.1 s or more away from an
// end, since RunTo moves in frames of 0.05 s.
class EffectsTest : public HeroAttackTest {
 protected:
  void SetUp() override {
    HeroAttackTest::SetUp();
    body_ = Body("Body", {0, 0, 0}, std::nullopt);
    motor_ = body_->AddComponent<tanks::TankMotor>();
    effects_ = body_->AddComponent<CharacterCombatEffects>();
  }
  // Runs frames until the game time reaches `seconds`.
  static void RunTo(double seconds) {
    while (engine::core::Time::time() < seconds - 1e-9) engine::core::FrameDriver::Step(0.05);
  }
  GameObject* body_ = nullptr;
  tanks::TankMotor* motor_ = nullptr;
  CharacterCombatEffects* effects_ = nullptr;
};

TEST_F(EffectsTest, TheStrongestSlowAppliesAndSlowsNeverAddUp) {
  RunTo(0.1);
  effects_->Slow(0.3f, 2);
  // The motor runs at 1 minus the strongest slow still active, here 1 - 0.6 = 0.4. Adding the two
  // would leave 0.1.
  effects_->Slow(0.6f, 1);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 0.4f);
  RunTo(1.0);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 0.4f);
  RunTo(1.2);  // the strong one ended at 1.1
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 0.7f);
  RunTo(2.0);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 0.7f);
  RunTo(2.2);  // the weak one ended at 2.1
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 1.0f);
  EXPECT_TRUE(effects_->Slows().empty());
}

TEST_F(EffectsTest, ARepeatedSlowOfTheSameStrengthKeepsTheLaterEnd) {
  RunTo(0.1);
  effects_->Slow(0.3f, 2);  // until 2.1
  RunTo(0.6);
  effects_->Slow(0.3f, 0.5f);  // until 1.1: the earlier end stays 2.1
  // Slows of equal strength share one entry, so a repeat can only move its end.
  ASSERT_EQ(effects_->Slows().size(), 1u);
  RunTo(1.5);
  EXPECT_FLOAT_EQ(effects_->SlowAmount(), 0.3f);
  effects_->Slow(0.3f, 1.0f);  // until 2.5: extended
  RunTo(2.3);
  EXPECT_FLOAT_EQ(effects_->SlowAmount(), 0.3f);
  RunTo(2.6);
  EXPECT_FLOAT_EQ(effects_->SlowAmount(), 0.0f);
}

TEST_F(EffectsTest, SlowAmountsAreClamped) {
  RunTo(0.1);
  effects_->Slow(1.5f, 1);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 0.0f);
  // The full slow would run until 1.1 and hide the next one, so it is cleared first. The negative
  // amount then counts as 0 and does not speed the tank up to 1.2.
  effects_->ResetEffects();
  effects_->Slow(-0.2f, 1);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(effects_->SlowAmount(), 0.0f);
}

TEST_F(EffectsTest, ANewProtectionReplacesTheOldOneValueAndEnd) {
  RunTo(0.1);
  Health* health = HealthOf(body_);
  effects_->Protect(0.5f, 4);
  EXPECT_FLOAT_EQ(health->ApplyDamage(10, nullptr), 5);
  RunTo(1.1);
  // Ends at 2.1 and lets 8 of 10 through, although the older one was stronger and would have run
  // until 4.1. The full 10 at 2.2 shows that the old one does not come back.
  effects_->Protect(0.2f, 1);
  EXPECT_FLOAT_EQ(health->ApplyDamage(10, nullptr), 8);
  RunTo(2.2);
  EXPECT_FLOAT_EQ(health->ApplyDamage(10, nullptr), 10);
  EXPECT_EQ(body_->GetComponent<DamageModifierController>()->ModifierCount(), 0u);
}

TEST_F(EffectsTest, AnEmpowerIsConsumedOnceWithinItsWindow) {
  RunTo(0.1);
  effects_->Empower(30, 3);
  RunTo(2.1);
  EXPECT_FLOAT_EQ(effects_->ConsumeBonus(), 30);
  // Still inside the window, which runs until 3.1, so the 0 comes from the bonus being used up.
  RunTo(2.6);
  EXPECT_FLOAT_EQ(effects_->ConsumeBonus(), 0);
  effects_->Empower(30, 3);  // until 5.6
  RunTo(5.7);
  EXPECT_FLOAT_EQ(effects_->ConsumeBonus(), 0);
}

TEST_F(EffectsTest, AnOverdriveScalesTheFireIntervalWhileItLasts) {
  RunTo(0.1);
  EXPECT_FLOAT_EQ(effects_->FireIntervalMultiplier(), 1);
  effects_->Overdrive(0.5f, 2);
  RunTo(1.9);
  EXPECT_FLOAT_EQ(effects_->FireIntervalMultiplier(), 0.5f);
  RunTo(2.2);
  EXPECT_FLOAT_EQ(effects_->FireIntervalMultiplier(), 1);
}

TEST_F(EffectsTest, ADisabledComponentLeavesNoSlowAndNoProtection) {
  RunTo(0.1);
  effects_->Slow(0.5f, 10);
  effects_->Protect(0.5f, 10);
  // Both effects would run until 10.1. No frame passes before the checks, so disabling has to undo
  // them by itself.
  effects_->SetEnabled(false);
  EXPECT_FLOAT_EQ(motor_->SpeedMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(HealthOf(body_)->ApplyDamage(10, nullptr), 10);
  EXPECT_TRUE(effects_->Slows().empty());
}

}  // namespace
}  // namespace brasswold::combat::testing

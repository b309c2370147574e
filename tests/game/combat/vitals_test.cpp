// Health, incoming-damage multipliers, regeneration and the ultimate meter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/ultimate_charge.h"

namespace {

using brasswold::combat::DamageModifierController;
using brasswold::combat::Health;
using brasswold::combat::HealthRegeneration;
using brasswold::combat::UltimateCharge;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;
using engine::core::Subscription;

// The %g format drops trailing zeros, so 30.0f becomes "30" and the expected journal lines can be
// written as whole numbers. It keeps six significant digits, and 32 characters are ample for that.
std::string Num(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

// A combatant's vitals on one object, with a journal of the health's events.
class Vitals : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    object = GameObject::Create("Combatant");
    // The controller goes on before the health, so it is already on the object when Health is
    // added. No test in this fixture has to connect the two by hand.
    modifiers = object->AddComponent<DamageModifierController>();
    health = object->AddComponent<Health>(100.0f);
    attacker = GameObject::Create("Attacker");
  }
  void TearDown() override {
    // The handlers capture the fixture and listen to events of the health, so they are dropped
    // while both still exist, ahead of the reset.
    subscriptions.clear();
    Runtime::Reset();
  }
  // Tests call this at the point from which events matter, so earlier hits leave no lines. Calling
  // it again without clearing the subscriptions would write every line twice.
  void Journal() {
    subscriptions.push_back(health->Damaged.Subscribe([this](float dealt, GameObject* source) {
      journal.push_back("Damaged " + Num(dealt) + " " + (source ? source->name() : "none"));
    }));
    subscriptions.push_back(health->HealthChanged.Subscribe([this](float current, float max) {
      journal.push_back("HealthChanged " + Num(current) + "/" + Num(max));
    }));
    subscriptions.push_back(health->Died.Subscribe([this](GameObject* source) {
      journal.push_back(std::string("Died ") + (source ? source->name() : "none"));
    }));
  }

  GameObject* object = nullptr;
  GameObject* attacker = nullptr;
  DamageModifierController* modifiers = nullptr;
  Health* health = nullptr;
  std::vector<std::string> journal;
  // Holding these handles keeps the journal listening. Clearing the vector ends it, which the
  // ConfigureMaxHealth test relies on between its cases.
  std::vector<Subscription> subscriptions;
};

TEST_F(Vitals, LethalHitRaisesDamagedHealthChangedDiedInOrder) {
  Journal();
  // 100 - 30 leaves 70, so the hit of 500 that follows returns 70. The return value and the
  // Damaged event both carry the health actually lost.
  EXPECT_FLOAT_EQ(health->ApplyDamage(30, attacker), 30);
  EXPECT_FLOAT_EQ(health->ApplyDamage(500, attacker), 70);  // only what was left
  EXPECT_TRUE(health->IsDead());
  EXPECT_EQ(journal, (std::vector<std::string>{"Damaged 30 Attacker", "HealthChanged 70/100",
                                               "Damaged 70 Attacker", "HealthChanged 0/100",
                                               "Died Attacker"}));
  journal.clear();
  // The dead take nothing, and a second lethal hit in the same frame announces nothing.
  EXPECT_FLOAT_EQ(health->ApplyDamage(10, nullptr), 0);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Vitals, HandlersSeeAndChangeTheStateBetweenEvents) {
  Journal();
  // A Damaged handler heals: HealthChanged reports the health as the handler left it.
  auto heal = health->Damaged.Subscribe([this](float, GameObject*) {
    journal.push_back("seen " + Num(health->CurrentHealth()));
    health->ApplyHealing(10);
  });
  EXPECT_FLOAT_EQ(health->ApplyDamage(30, nullptr), 30);
  EXPECT_EQ(journal, (std::vector<std::string>{"Damaged 30 none", "seen 70", "HealthChanged 80/100",
                                               "HealthChanged 80/100"}));
  heal.Reset();
  // A HealthChanged handler revives the target: no Died follows.
  journal.clear();
  // ResetHealth raises HealthChanged again from inside this handler. That nested call sees 100,
  // fails the test for zero and so ends the recursion.
  auto revive = health->HealthChanged.Subscribe([this](float current, float) {
    if (current <= 0) health->ResetHealth();
  });
  // The target stood at 80 after the healing above, so a hit of 100 deals 80. Whether to announce
  // a death is settled after HealthChanged, when the target is alive again.
  EXPECT_FLOAT_EQ(health->ApplyDamage(100, nullptr), 80);
  EXPECT_FALSE(health->IsDead());
  // rfind with position 0 can match at the start of the line and nowhere else, so this is a prefix
  // test.
  for (const std::string& line : journal) EXPECT_EQ(line.rfind("Died", 0), std::string::npos);
}

// A handler's own hit may be the killing blow; the death is still announced once.
TEST_F(Vitals, DeathDealtInsideAHandlerIsAnnouncedOnce) {
  int deaths = 0;
  auto count = health->Died.Subscribe([&](GameObject*) { ++deaths; });
  bool struck = false;
  auto followUp = health->Damaged.Subscribe([&](float, GameObject*) {
    if (struck) return;
    // Set before the nested hit, because that hit raises Damaged and enters this handler again.
    struck = true;
    health->ApplyDamage(1000, attacker);
  });
  // The outer hit takes 40 and leaves 60, which the nested hit then takes. Both calls end with the
  // health at zero, yet one Died must come out, and the outer call still returns its own 40.
  EXPECT_FLOAT_EQ(health->ApplyDamage(40, attacker), 40);
  EXPECT_TRUE(health->IsDead());
  EXPECT_EQ(deaths, 1);
  // A revived target can die again, and that death is announced too.
  health->ResetHealth();
  // Keeps the follow-up handler out of the way, so the second death comes from the plain hit
  // below.
  struck = true;
  health->ApplyDamage(1000, nullptr);
  EXPECT_EQ(deaths, 2);
}

TEST_F(Vitals, MultipliersScaleIncomingDamageAndZeroSuppressesTheHit) {
  Journal();
  // Keys are bare addresses. The journal and the subscriptions merely lend two that differ;
  // nothing is read through them.
  modifiers->SetIncomingModifier(&journal, 0.5f);
  EXPECT_FLOAT_EQ(health->ApplyDamage(40, nullptr), 20);
  // The first modifier stays in force, so the product is 0.5 * 0 = 0. A hit scaled to zero is
  // treated as no hit: it returns 0 and raises no event.
  modifiers->SetIncomingModifier(&subscriptions, 0.0f);
  journal.clear();
  EXPECT_FLOAT_EQ(health->ApplyDamage(40, nullptr), 0);
  EXPECT_TRUE(journal.empty());
  // Without a controller the hit lands in full.
  health->SetDamageModifiers(nullptr);
  EXPECT_FLOAT_EQ(health->ApplyDamage(40, nullptr), 40);
}

TEST_F(Vitals, RefusedAmountsRaiseNothing) {
  Journal();
  // Zero and negative amounts are turned away by both methods, so negative damage cannot heal and
  // negative healing cannot hurt.
  for (float amount : {0.0f, -5.0f}) {
    EXPECT_FLOAT_EQ(health->ApplyDamage(amount, nullptr), 0);
    EXPECT_FLOAT_EQ(health->ApplyHealing(amount), 0);
  }
  EXPECT_FLOAT_EQ(health->ApplyHealing(30), 0);  // full
  EXPECT_TRUE(journal.empty());
}

TEST_F(Vitals, HealingIsCappedAtTheMaximumAndSkipsTheDead) {
  health->ApplyDamage(10, nullptr);
  // At 90 of 100 there is room for 10, and the return value is the amount healed, not the 30
  // requested.
  EXPECT_FLOAT_EQ(health->ApplyHealing(30), 10);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 100);
  health->ApplyDamage(100, nullptr);
  Journal();
  EXPECT_FLOAT_EQ(health->ApplyHealing(30), 0);
  EXPECT_TRUE(journal.empty());
  // ResetHealth is the way back from death here, since ApplyHealing has just refused a dead
  // target.
  health->ResetHealth();
  EXPECT_FALSE(health->IsDead());
  EXPECT_EQ(journal, std::vector<std::string>{"HealthChanged 100/100"});
}

TEST_F(Vitals, ConfigureMaxHealth) {
  // The first three fields are the input, and the rest is what must hold after the call, with the
  // journal lines in the order raised.
  struct Case {
    float damage;  // dealt before configuring
    float value;
    bool reset;
    float max, current;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {0, 0.5f, false, 1, 1, {"HealthChanged 1/1"}},         // floored at 1, current cut
      {20, 200, false, 200, 80, {}},                         // raised: current kept, silent
      {20, 50, false, 50, 50, {"HealthChanged 50/50"}},      // lowered below current
      {20, 120, true, 120, 120, {"HealthChanged 120/120"}},  // reset fills
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts from a full 100. This and the damage come before Journal, so the events
    // they raise do not count towards the expected ones.
    health->ConfigureMaxHealth(100, true);
    if (c.damage > 0) health->ApplyDamage(c.damage, nullptr);
    Journal();
    health->ConfigureMaxHealth(c.value, c.reset);
    EXPECT_FLOAT_EQ(health->MaxHealth(), c.max);
    EXPECT_FLOAT_EQ(health->CurrentHealth(), c.current);
    EXPECT_EQ(journal, c.events);
    journal.clear();
    // Without this the next round would add a second set of handlers and each event would appear
    // twice.
    subscriptions.clear();
  }
}

TEST_F(Vitals, HealthTakesTheControllerOfItsObjectAndCopiesFollowTheirOwn) {
  EXPECT_EQ(health->DamageModifiers(), modifiers);
  // A copy that kept the original's controller would be shielded by another object's modifiers.
  // The halved hit on the copy and the full hit on the original show that the two are separate.
  GameObject* copy = engine::core::Instantiate(object);
  auto* copiedHealth = copy->GetComponent<Health>();
  auto* copiedModifiers = copy->GetComponent<DamageModifierController>();
  ASSERT_TRUE(copiedHealth && copiedModifiers);
  EXPECT_EQ(copiedHealth->DamageModifiers(), copiedModifiers);
  copiedModifiers->SetIncomingModifier(copy, 0.5f);
  EXPECT_FLOAT_EQ(copiedHealth->ApplyDamage(20, nullptr), 10);
  EXPECT_FLOAT_EQ(health->ApplyDamage(20, nullptr), 20);
}

// Stands outside the fixture, as no health is needed, and therefore resets the runtime itself at
// both ends.
TEST(DamageModifiers, CombineByProductUnderTheirKeys) {
  Runtime::Reset();
  auto* controller = GameObject::Create("C")->AddComponent<DamageModifierController>();
  // The values are never used. The three variables supply distinct addresses to serve as keys.
  int shield = 0, protection = 0, never = 0;
  controller->SetIncomingModifier(&shield, 0.5f);
  controller->SetIncomingModifier(&protection, 0.6f);
  // 0.5 * 0.6 = 0.3. Once the first key is rewritten to 1.0 the product is 0.6, where a third
  // factor would have left it at 0.3.
  EXPECT_FLOAT_EQ(controller->CombinedIncomingMultiplier(), 0.3f);
  controller->SetIncomingModifier(&shield, 1.0f);  // replaces, not adds
  EXPECT_FLOAT_EQ(controller->CombinedIncomingMultiplier(), 0.6f);
  // Removing an unknown key or a null one changes nothing, and a null key is refused on setting
  // too, so 0.1 never enters the product.
  controller->RemoveIncomingModifier(&never);
  controller->RemoveIncomingModifier(nullptr);
  controller->SetIncomingModifier(nullptr, 0.1f);
  EXPECT_FLOAT_EQ(controller->CombinedIncomingMultiplier(), 0.6f);
  // A modifier of 1.0 has no effect on damage but still counts as an entry until it is removed.
  EXPECT_EQ(controller->ModifierCount(), 2u);
  controller->SetIncomingModifier(&never, -2.0f);  // stored as 0
  EXPECT_FLOAT_EQ(controller->ModifyIncomingDamage(50), 0);
  controller->RemoveIncomingModifier(&never);
  controller->SetIncomingModifier(&never, 2.0f);  // no upper bound
  // 1.0 * 0.6 * 2.0 = 1.2, so 10 becomes 12. Negative damage comes out as 0 and not as -12.
  EXPECT_FLOAT_EQ(controller->ModifyIncomingDamage(10), 12);
  EXPECT_FLOAT_EQ(controller->ModifyIncomingDamage(-10), 0);
  controller->ClearModifiers();
  EXPECT_FLOAT_EQ(controller->CombinedIncomingMultiplier(), 1.0f);
  EXPECT_EQ(controller->ModifierCount(), 0u);
  Runtime::Reset();
}

// ---- regeneration

class Regeneration : public Vitals {
 protected:
  void SetUp() override {
    // The base must run first, since it creates the object and the health used below.
    Vitals::SetUp();
    regeneration = object->AddComponent<HealthRegeneration>();
    // A pause of 4 s after a hit, then 10 points per second. With the ticks of 0.5 s used below, a
    // healing tick gives 5 points.
    regeneration->Configure(health, true, 4.0f, 10.0f);
  }
  // Ticks in 0.5 s frames from time 0 (a hit at time t lands before the frame that starts at
  // t); returns the end time of the first frame that healed, or -1.
  float FirstHealingFrame(float until, float hitAgainAt = -1) {
    float t = 0;
    while (t < until) {
      // Comparing floats for equality works because t moves in steps of 0.5, which a float holds
      // exactly. hitAgainAt must be such a multiple, and the default of -1 never matches.
      if (t == hitAgainAt) health->ApplyDamage(1, nullptr);
      t += 0.5f;
      // Read after the extra hit, so the point it costs cannot hide or imitate healing.
      const float before = health->CurrentHealth();
      regeneration->Tick(0.5f);
      if (health->CurrentHealth() > before) return t;
    }
    return -1;
  }
  HealthRegeneration* regeneration = nullptr;
};

TEST_F(Regeneration, ResumesOnlyTheFrameAfterThePauseRunsOut) {
  health->ApplyDamage(50, nullptr);
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 4.0f);
  // Eight ticks use up the 4 s. The tick that brings the pause to zero does not heal, so the first
  // gain comes in the ninth, ending at 4.5 s.
  EXPECT_FLOAT_EQ(FirstHealingFrame(10), 4.5f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 55);
}

TEST_F(Regeneration, EveryHitRestartsTheWholePause) {
  health->ApplyDamage(50, nullptr);
  // The hit at 3.0 s sets the pause back to 4 s, which runs out at 7.0 s, and the next tick heals.
  // Without the restart the answer would be 4.5.
  EXPECT_FLOAT_EQ(FirstHealingFrame(12, 3.0f), 7.5f);
}

TEST_F(Regeneration, WithoutADelayItHealsEveryFrameAndHitsDoNotStopIt) {
  regeneration->Configure(health, true, 0.0f, 10.0f);
  health->ApplyDamage(50, nullptr);
  regeneration->Tick(0.5f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 55);
  // 55 - 5 = 50, and the very next tick restores 5. With a delay of zero a hit leaves no pause
  // behind it.
  health->ApplyDamage(5, nullptr);
  regeneration->Tick(0.5f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 55);
}

TEST_F(Regeneration, DisabledDeadOrMissingHealthDoesNothing) {
  health->ApplyDamage(50, nullptr);
  regeneration->Configure(health, false, 0.0f, 10.0f);
  regeneration->Tick(1.0f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 50);
  // Disabled healing still hears hits.
  health->ApplyDamage(1, nullptr);
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 0.0f);  // delay 0
  // Without a health, Tick must do nothing, and the former health stays at 49.
  regeneration->Configure(nullptr, true, 1.0f, 10.0f);
  regeneration->Tick(1.0f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 49);
  regeneration->Configure(health, true, 0.0f, 10.0f);
  health->ApplyDamage(100, nullptr);
  // The delay is zero and healing is on, so death is the one thing that holds this tick back.
  regeneration->Tick(1.0f);
  EXPECT_TRUE(health->IsDead());
}

TEST_F(Regeneration, ConfigureFloorsItsValuesAndMovesToTheNewHealth) {
  auto* other = GameObject::Create("Other")->AddComponent<Health>(100.0f);
  // Both negative values are stored as 0. The second call below gives usable numbers, so that a
  // pause can be told from none.
  regeneration->Configure(other, true, -3.0f, -1.0f);
  EXPECT_FLOAT_EQ(regeneration->DelayAfterDamage(), 0.0f);
  EXPECT_FLOAT_EQ(regeneration->RegenerationPerSecond(), 0.0f);
  regeneration->Configure(other, true, 2.0f, 10.0f);
  // Configure must drop the old subscription as well as add the new one, or this hit would start a
  // pause of 2 s.
  health->ApplyDamage(10, nullptr);  // the old health no longer pauses it
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 0.0f);
  other->ApplyDamage(10, nullptr);
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 2.0f);
}

TEST_F(Regeneration, ADisabledComponentNeitherHearsHitsNorHeals) {
  regeneration->SetEnabled(false);
  health->ApplyDamage(50, nullptr);
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 0.0f);
  // One second at 10 points per second would show as a gain, and no pause stands in the way, since
  // the hit was not heard.
  FrameDriver::StepFrames(10, 0.1);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 50);
  // Enabling takes up listening again. The hit made while disabled is not made up for; the next
  // one starts the full pause.
  regeneration->SetEnabled(true);
  health->ApplyDamage(1, nullptr);
  EXPECT_FLOAT_EQ(regeneration->DelayRemaining(), 4.0f);
}

TEST_F(Regeneration, RunsEveryFrameOnScaledTime) {
  regeneration->Configure(health, true, 0.0f, 10.0f);
  health->ApplyDamage(50, nullptr);
  // A tolerance is needed because ten gains of about one point are summed in floating point. The
  // same ten frames at time scale zero must add nothing.
  FrameDriver::StepFrames(10, 0.1);  // 1 s of game time
  EXPECT_NEAR(health->CurrentHealth(), 60, 0.01);
  engine::core::Time::SetTimeScale(0);
  FrameDriver::StepFrames(10, 0.1);
  EXPECT_NEAR(health->CurrentHealth(), 60, 0.01);
}

// ---- ultimate meter

class Meter : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // Tests that do not call Configure run on the defaults, which their expectations show to be a
    // maximum of 100 and one point of charge per point of damage.
    charge = GameObject::Create("Combatant")->AddComponent<UltimateCharge>();
    subscription = charge->ChargeChanged.Subscribe(
        [this](float current, float max) { events.push_back(Num(current) + "/" + Num(max)); });
  }
  void TearDown() override {
    subscription.Reset();
    Runtime::Reset();
  }
  UltimateCharge* charge = nullptr;
  Subscription subscription;
  std::vector<std::string> events;
};

TEST_F(Meter, ChargesFromDamageDealtAndCountsReadyEpisodes) {
  // The damage dealt, not the damage asked for: 150 on a target with 100 left charges 100.
  auto* target = GameObject::Create("Target")->AddComponent<Health>(100.0f);
  charge->RegisterDamageDealt(target->ApplyDamage(150, nullptr));
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 100);
  EXPECT_TRUE(charge->IsReady());
  // The sequence counts the times the meter becomes full. Spending the charge leaves the number
  // alone, so a reader can tell a new full meter from one already seen.
  EXPECT_EQ(charge->ReadySequence(), 1u);
  charge->AddCharge(5);  // full: nothing, no event
  EXPECT_EQ(events, std::vector<std::string>{"100/100"});
  EXPECT_TRUE(charge->TryConsumeFullCharge());
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 0);
  EXPECT_EQ(charge->ReadySequence(), 1u);
  charge->AddCharge(60);
  // 60 + 60 is cut to 100, and reaching full after the charge was spent opens the second episode.
  charge->AddCharge(60);
  EXPECT_EQ(charge->ReadySequence(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"100/100", "0/100", "60/100", "100/100"}));
}

TEST_F(Meter, EmptiesOnlyWhole) {
  charge->AddCharge(99);
  events.clear();
  EXPECT_FALSE(charge->TryConsumeFullCharge());
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 99);
  EXPECT_TRUE(events.empty());
  // Unlike TryConsumeFullCharge, a reset empties a partial meter, and it reports the change.
  charge->ResetCharge();
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"0/100"});
}

TEST_F(Meter, RatesAndRefusals) {
  charge->Configure(100, 2);
  // 10 damage at a rate of 2 gives 20 charge, a fifth of the maximum.
  charge->RegisterDamageDealt(10);
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 20);
  EXPECT_FLOAT_EQ(charge->NormalizedCharge(), 0.2f);
  events.clear();
  charge->RegisterDamageDealt(-10);
  charge->AddCharge(0);
  charge->AddCharge(-3);
  EXPECT_TRUE(events.empty());
}

TEST_F(Meter, LoweringTheMaximumBelowAPartialChargeMakesItReady) {
  charge->AddCharge(70);
  events.clear();
  const uint32_t before = charge->ReadySequence();
  // The charge of 70 is cut to the new maximum of 50, so the meter becomes full without gaining
  // anything. That counts as an episode and raises one event.
  charge->Configure(50, 1);
  EXPECT_FLOAT_EQ(charge->CurrentCharge(), 50);
  EXPECT_TRUE(charge->IsReady());
  EXPECT_EQ(charge->ReadySequence(), before + 1);
  EXPECT_EQ(events, std::vector<std::string>{"50/50"});
  // Configuring a meter that was already full is no new episode.
  charge->Configure(40, 1);
  EXPECT_EQ(charge->ReadySequence(), before + 1);
  // Configure clamps: maximum at least 1, rate at least 0.
  charge->Configure(-5, -1);
  EXPECT_FLOAT_EQ(charge->MaxCharge(), 1);
  EXPECT_FLOAT_EQ(charge->ChargePerDamage(), 0);
}

}  // namespace

// The ability controller: the six ultimate effect types with their active times, the order of
// the meter, the events and the attack, refusals, the touch action, disabling and resets.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "tests/fakes/combatant_fixture.h"

namespace brasswold::testing {
namespace {

using characters::AbilityEffectType;
using characters::AttackDelivery;
using characters::AttackPattern;
using characters::SpecialAction;
using engine::core::FrameDriver;

// Builds combatants whose charge and ability events land as text in one shared list, so a test can
// compare what happened and in which order. Filling the meter goes through the same charge
// component, so tests clear the list after it and before the step they examine.
class AbilityControllerTest : public CombatantTest {
 protected:
  // A hero (the attack ultimates need a hero's weapon) or a plain tank with this ultimate.
  Combatant Build(std::shared_ptr<characters::AbilityDefinition> ultimate, bool hero = true) {
    // The heavy shell and barrage tests take the plain tank; the other effects run on the hero.
    LoadoutPtr loadout = hero ? HeroLoadout("recruit", Body(), HeroWeapon(Hitscan()), ultimate)
                              : TankLoadout("tank_heavy", ultimate);
    InjectCatalog({loadout});
    Combatant c = BuildCombatant({.defaultLoadout = loadout});
    // Subscribed after the build, so nothing raised while the combatant is put together enters the
    // list.
    Watch(c);
    return c;
  }

  // A practice target in front of the combatant (which faces +Z).
  combat::Health* TargetAt(Vector3 position) {
    GameObject* t = GameObject::Create("Target");
    t->transform().SetPosition(position);
    auto* capsule = t->AddComponent<engine::physics::CapsuleCollider>();
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.42f);
    // Half the height of 1.8, so the capsule stands on the target's position instead of being
    // centred on it.
    capsule->SetCenter({0, 0.9f, 0});
    return t->AddComponent<combat::Health>(1000.0f);
  }

  // The charge is cut to a whole number, so 99.6 would read "Charge 99". The names are written as
  // each callback runs, which makes the list's order the order of the calls.
  void Watch(const Combatant& c) {
    subscriptions += c.charge->ChargeChanged.Subscribe([this](float current, float) {
      events.push_back("Charge " + std::to_string(int(current)));
    });
    subscriptions +=
        c.abilities->UltimateActivated.Subscribe([this] { events.push_back("UltimateActivated"); });
    subscriptions +=
        c.abilities->OffensiveAction.Subscribe([this] { events.push_back("OffensiveAction"); });
  }

  // Advances the controller alone by `seconds`, in steps of `step`.
  static void Advance(const Combatant& c, float seconds, float step = 0.01f) {
    // Only the controller's clock moves: no frame runs, so input, physics and the barrage stand
    // still. The small slack keeps rounding in the sum from adding a step: 0.04 s in steps of 0.01
    // is four calls, even if the sum ends just below 0.04.
    for (float t = 0; t < seconds - 1e-4f; t += step) c.abilities->AdvanceTime(step);
  }

  std::vector<std::string> events;
  // Declared after the event list and so destroyed before it.
  engine::core::Subscriptions subscriptions;
};

TEST_F(AbilityControllerTest, AMeterOneShortOfFullDoesNothing) {
  Combatant c = Build(Ability(AbilityEffectType::EngineBoost, 6, 2, 1.5f));
  c.charge->AddCharge(99);
  events.clear();
  // The press goes through the source and whole frames, the way a player's would, and is held for
  // three of them so that a repeated attempt is covered too.
  c.source->ultimate = true;
  FrameDriver::StepFrames(3);
  EXPECT_FALSE(c.abilities->IsUltimateActive());
  EXPECT_FLOAT_EQ(c.charge->CurrentCharge(), 99.0f);
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.0f);
  EXPECT_TRUE(events.empty());
}

TEST_F(AbilityControllerTest, EngineBoostRunsItsDurationAndIsReadyAgainAfterItsCooldown) {
  // The numbers are a cooldown of 6 s, a duration of 2 s and a multiplier of 1.5 for both speed
  // and acceleration.
  Combatant c = Build(Ability(AbilityEffectType::EngineBoost, 6, 2, 1.5f));
  c.FillMeter();
  events.clear();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0"})) << "a movement ultimate is no attack";
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(c.motor->AccelerationMultiplier(), 1.5f);
  EXPECT_TRUE(c.indicator->activeSelf());

  // The two steps bracket the end of the boost, at 1.98 s and 2.02 s.
  Advance(c, 1.98f);
  EXPECT_TRUE(c.abilities->IsUltimateActive());
  Advance(c, 0.04f);
  EXPECT_FALSE(c.abilities->IsUltimateActive());
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.0f);
  EXPECT_FALSE(c.indicator->activeSelf());

  // Activation emptied the meter; with it full again, only the cooldown can hold readiness back.
  // That cooldown counts from the activation, not from the end of the boost: the checks fall at
  // about 5.92 s and 6.07 s.
  c.FillMeter();
  Advance(c, 3.9f);
  EXPECT_FALSE(c.abilities->IsUltimateReady()) << "cooling down until 6 s";
  Advance(c, 0.15f);
  EXPECT_TRUE(c.abilities->IsUltimateReady());
}

TEST_F(AbilityControllerTest, ShieldAndFortressSetTheirModifiersForTheirDuration) {
  struct Case {
    AbilityEffectType type;
    float incoming;
    float speed;
  };
  // Both effects receive the same speed factor of 0.7 below, but only the fortress applies it; the
  // shield must leave the speed at 1.
  for (const Case& k : {Case{AbilityEffectType::FrontalShield, 0.4f, 1.0f},
                        Case{AbilityEffectType::FortressMode, 0.4f, 0.7f}}) {
    SCOPED_TRACE(characters::EffectTypeName(k.type));
    Combatant c = Build(Ability(k.type, 8, 3, 0.7f, 0.4f));
    c.FillMeter();
    ASSERT_TRUE(c.abilities->TryActivateUltimate());
    EXPECT_FLOAT_EQ(c.modifiers->CombinedIncomingMultiplier(), k.incoming);
    EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), k.speed);
    EXPECT_FLOAT_EQ(c.abilities->UltimateDurationRemaining(), 3.0f);
    Advance(c, 3.01f);
    EXPECT_FLOAT_EQ(c.modifiers->CombinedIncomingMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.0f);
    // The cooldown has been running beside the effect, so 4.99 s of the 8 s are left when the
    // effect is over.
    EXPECT_NEAR(c.abilities->UltimateCooldownRemaining(), 8.0f - 3.01f, 0.01f);
  }
}

TEST_F(AbilityControllerTest, AHeavyShellStaysActiveUntilTheArmedShotLeaves) {
  Combatant c = Build(Ability(AbilityEffectType::HeavyShell), /*hero=*/false);
  c.FillMeter();
  events.clear();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  // Arming already counts as an offensive action, before any shot leaves, while UltimateActivated
  // is not raised for this effect.
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0", "OffensiveAction"}));
  EXPECT_TRUE(c.weapon->HasModifiedShotArmed());
  EXPECT_TRUE(c.abilities->IsUltimateActive());
  EXPECT_TRUE(c.indicator->activeSelf());

  Advance(c, 30.0f, 0.5f);  // no time limit: the shell waits for its shot
  // Without this refill the empty meter alone would explain the refusal, and the armed shell would
  // go untested.
  c.FillMeter();
  EXPECT_FALSE(c.abilities->IsUltimateReady());
  EXPECT_FALSE(c.abilities->TryActivateUltimate()) << "one shell at a time, even with a full meter";

  // The controller's clock does not move after the shot, so the state and the indicator must
  // change within the firing itself.
  ASSERT_TRUE(c.weapon->TryFire());
  EXPECT_FALSE(c.weapon->HasModifiedShotArmed());
  EXPECT_FALSE(c.abilities->IsUltimateActive());
  EXPECT_FALSE(c.indicator->activeSelf()) << "the shot's consumption refreshes the indicator";
}

TEST_F(AbilityControllerTest, ARocketBarrageIsActiveWhileItsRocketsLeave) {
  Combatant c = Build(Ability(AbilityEffectType::RocketBarrage), /*hero=*/false);
  c.FillMeter();
  events.clear();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0", "OffensiveAction"}));
  EXPECT_TRUE(c.barrage->IsFiring());
  // The first rocket leaves within the activation; the other two wait for the launcher's clock.
  EXPECT_EQ(c.barrage->ProjectilesLaunched(), 1);
  EXPECT_TRUE(c.abilities->IsUltimateActive());
  // 0.4 s on the launcher alone. The controller is not advanced, so its active state has to follow
  // the launcher and not a timer of its own.
  for (int i = 0; i < 40; ++i) c.barrage->AdvanceTime(0.01f);
  EXPECT_EQ(c.barrage->ProjectilesLaunched(), 3);
  EXPECT_FALSE(c.abilities->IsUltimateActive());
}

// Takes what the tests vary, the timing and the kind of attack; damage, range and radius are fixed
// because no test using it checks them.
AttackPattern Pattern(AttackDelivery delivery, SpecialAction special, bool directional,
                      float warmup, int count, float interval, float duration) {
  AttackPattern p;
  p.delivery = delivery;
  p.special = special;
  p.directional = directional;
  p.warmup = warmup;
  p.count = count;
  p.interval = interval;
  p.duration = duration;
  p.damage = 10;
  p.range = 8;
  p.radius = 2;
  return p;
}

TEST_F(AbilityControllerTest, AttackUltimatesCountAsActiveForTheirEmissionsSpan) {
  struct Case {
    const char* name;
    AttackPattern pattern;
    float active;
  };
  // The expected spans are the warmup, the gaps between shots and the duration added up: three
  // shots have two gaps, so 0.2 + 2 x 0.5 = 1.2 s. A single instant shot adds up to zero and still
  // counts as active for 0.1 s.
  const Case cases[] = {
      {"directional, one shot at once",
       Pattern(AttackDelivery::Hitscan, SpecialAction::Attack, true, 0, 1, 0, 0), 0.1f},
      {"three shots 0.5 s apart after 0.2 s",
       Pattern(AttackDelivery::Hitscan, SpecialAction::Attack, true, 0.2f, 3, 0.5f, 0), 1.2f},
      {"an area around the hero for 4 s",
       Pattern(AttackDelivery::Area, SpecialAction::Attack, false, 0, 1, 0, 4), 4.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Combatant c = Build(AttackUltimate(k.pattern));
    c.FillMeter();
    ASSERT_TRUE(c.abilities->TryActivateUltimate());
    EXPECT_NEAR(c.abilities->UltimateDurationRemaining(), k.active, 1e-5f);
    // Looks 0.02 s before and 0.02 s after the end; for the shortest case that is 0.08 s and 0.12
    // s.
    Advance(c, k.active - 0.02f);
    EXPECT_TRUE(c.abilities->IsUltimateActive());
    Advance(c, 0.04f);
    EXPECT_FALSE(c.abilities->IsUltimateActive());
  }
}

TEST_F(AbilityControllerTest, AnAttackUltimateIsPaidForBeforeItStartsAndAnnouncedInOrder) {
  Combatant c = Build(AttackUltimate(Hitscan(40, 10)));
  combat::Health* target = TargetAt({0, 0, 5});
  FrameDriver::Step();  // the physics world sees the target
  c.FillMeter();
  events.clear();
  // A charge cannot be mistaken for -1, so a shot that never lands fails the check for zero below.
  float chargeWhenHit = -1;
  subscriptions += target->Damaged.Subscribe([&](float, GameObject*) {
    chargeWhenHit = c.charge->CurrentCharge();
    events.push_back("Hit");
    // Whatever empties the meter while the attack lands cannot make it free.
    c.charge->ResetCharge();
  });
  // The hitscan shot lands inside this call, with no frame in between, so the callback above runs
  // halfway through the activation.
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  EXPECT_EQ(chargeWhenHit, 0.0f) << "the meter empties before the attack starts";
  // The first "Charge 0" is the payment and the second comes from the reset in the hit callback.
  // Both announcements follow the hit, so a listener hears of the ultimate after its first damage.
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0", "Hit", "Charge 0", "UltimateActivated",
                                              "OffensiveAction"}));
  // One hit of 40 from 1000; a second hit would leave 920.
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 960.0f);
  EXPECT_TRUE(c.abilities->IsUltimateActive());
}

TEST_F(AbilityControllerTest, OnlyAttackingSpecialsAreOffensive) {
  struct Case {
    SpecialAction special;
    bool offensive;
  };
  for (const Case& k :
       {Case{SpecialAction::Attack, true}, Case{SpecialAction::DashStrike, true},
        Case{SpecialAction::Chain, true}, Case{SpecialAction::Pull, true},
        Case{SpecialAction::DashEmpower, false}, Case{SpecialAction::Protection, false},
        Case{SpecialAction::Overdrive, false}}) {
    SCOPED_TRACE(int(k.special));
    // The three specials that are not attacks get a duration of 2 s, the attacking ones none.
    Combatant c = Build(AttackUltimate(
        Pattern(AttackDelivery::Hitscan, k.special, true, 0, 1, 0, k.offensive ? 0.0f : 2.0f)));
    c.FillMeter();
    events.clear();
    ASSERT_TRUE(c.abilities->TryActivateUltimate());
    // Looks for the one event instead of comparing the whole list, since only its presence matters
    // here and not what else a special raises.
    const bool raised = std::find(events.begin(), events.end(), "OffensiveAction") != events.end();
    EXPECT_EQ(raised, k.offensive);
    EXPECT_NE(std::find(events.begin(), events.end(), "UltimateActivated"), events.end());
  }
}

TEST_F(AbilityControllerTest, ARefusedAttackUltimateLeavesTheMeterFull) {
  Combatant c = Build(AttackUltimate(Hitscan()));
  c.FillMeter();
  // Noted while the meter is full. An activation that emptied the meter and then gave the charge
  // back would also end up ready, but would count a new episode; the equal number rules that out.
  const uint32_t readyEpisodes = c.charge->ReadySequence();
  c.health->ApplyDamage(1000, nullptr);  // the hero is dead: the executor would refuse
  // Cleared after the death, so the list covers the refused attempt alone.
  events.clear();
  EXPECT_FALSE(c.abilities->TryActivateUltimate());
  EXPECT_TRUE(c.charge->IsReady());
  EXPECT_EQ(c.charge->ReadySequence(), readyEpisodes) << "no second ready episode";
  EXPECT_TRUE(events.empty());
  // A refused attempt must not start the cooldown either.
  EXPECT_EQ(c.abilities->UltimateCooldownRemaining(), 0.0f);
}

TEST_F(AbilityControllerTest, AnUltimateWithoutItsCollaboratorIsRefusedWithTheMeterFull) {
  // A heavy shell needs the weapon; a barrage the launcher; an attack ultimate a pattern.
  Combatant shell = Build(Ability(AbilityEffectType::HeavyShell), /*hero=*/false);
  // The weapon goes after the build, so the loadout still carries the shell and the controller has
  // to notice the gap when it is asked to activate.
  engine::core::GameObject::Destroy(shell.weapon);
  Combatant barrage = Build(Ability(AbilityEffectType::RocketBarrage), /*hero=*/false);
  engine::core::GameObject::Destroy(barrage.barrage);
  // A definition that is present but has no pattern, which is a different case from having no
  // ultimate at all.
  auto empty = std::make_shared<characters::AbilityDefinition>();
  empty->ConfigurePattern("NOTHING", std::nullopt);
  Combatant nothing = Build(empty);
  // Each meter is filled just before its attempt, so an empty one cannot be the reason for the
  // refusal.
  for (const Combatant* c : {&shell, &barrage, &nothing}) {
    c->FillMeter();
    EXPECT_FALSE(c->abilities->TryActivateUltimate());
    EXPECT_TRUE(c->charge->IsReady());
  }
}

TEST_F(AbilityControllerTest, TheTouchActionAndThePulseOfOneFrameStartOneUltimate) {
  Combatant c = Build(Ability(AbilityEffectType::FrontalShield, 6, 2, 1, 0.5f));
  c.FillMeter();
  events.clear();
  // The pulse is taken first and empties the meter. The touch action is then consumed with nothing
  // left to pay for it, so the list shows a single payment.
  c.source->ultimate = true;
  c.source->pendingUltimate = true;
  FrameDriver::Step();
  c.source->ultimate = false;
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0"}));
  EXPECT_FALSE(c.source->pendingUltimate) << "asked at the end of the frame, refused";

  // The touch action alone, at the end of a frame.
  c.abilities->ResetState();
  // The reset just before this has ended the shield and its 6 s cooldown; otherwise the full meter
  // would not be enough to start a second ultimate in the next frame.
  c.FillMeter();
  events.clear();
  c.source->pendingUltimate = true;
  FrameDriver::Step();
  EXPECT_EQ(events, (std::vector<std::string>{"Charge 0"}));
  EXPECT_TRUE(c.abilities->IsUltimateActive());
}

TEST_F(AbilityControllerTest, DisablingDuringFortressModeEndsItButKeepsTheCooldown) {
  Combatant c = Build(Ability(AbilityEffectType::FortressMode, 8, 3, 0.6f, 0.5f));
  c.FillMeter();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  Advance(c, 1.0f);
  // No time passes after this, so the modifiers, the speed and the indicator must be restored by
  // the disabling itself.
  c.abilities->SetEnabled(false);
  EXPECT_FLOAT_EQ(c.modifiers->CombinedIncomingMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.0f);
  EXPECT_FALSE(c.abilities->IsUltimateActive());
  EXPECT_FALSE(c.indicator->activeSelf());
  // One second of the 8 s cooldown has passed; disabling and enabling again is no way to skip the
  // rest.
  EXPECT_NEAR(c.abilities->UltimateCooldownRemaining(), 7.0f, 1e-3f);
}

TEST_F(AbilityControllerTest, NewDefinitionsDuringABarrageStopItAndReleaseTheRockets) {
  Combatant c = Build(Ability(AbilityEffectType::RocketBarrage), /*hero=*/false);
  c.FillMeter();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  // Makes sure a rocket is in flight; without one, the zero count further down would prove
  // nothing.
  ASSERT_GT(c.pool->ActiveCount(), 0);
  // Replacing the definitions both stops the launcher and returns rockets already in flight to the
  // pool.
  c.abilities->SetDefinitions(nullptr, Ability(AbilityEffectType::EngineBoost));
  EXPECT_FALSE(c.barrage->IsFiring());
  EXPECT_EQ(c.pool->ActiveCount(), 0);
  EXPECT_FALSE(c.abilities->IsUltimateActive());
}

TEST_F(AbilityControllerTest, TheTacticalIsCarriedAndEndsLikeTheUltimate) {
  // A cooldown of 5 s, a duration of 1 s and a speed factor of 2.
  auto tactical = Ability(AbilityEffectType::EngineBoost, 5, 1, 2.0f);
  LoadoutPtr loadout =
      HeroLoadout("recruit", Body(), HeroWeapon(Hitscan()),
                  Ability(AbilityEffectType::FrontalShield), "Brasswold/Rigs/Recruit", tactical);
  InjectCatalog({loadout});
  Combatant c = BuildCombatant({.defaultLoadout = loadout});
  EXPECT_TRUE(c.abilities->HasTactical());
  EXPECT_TRUE(c.abilities->IsTacticalReady());
  FrameDriver::StepFrames(10);
  EXPECT_FALSE(c.abilities->IsTacticalActive()) << "nothing activates a tactical by itself";

  // The meter is never filled in this test: a tactical costs no charge and depends on its cooldown
  // alone.
  ASSERT_TRUE(c.abilities->TryActivateTactical());
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 2.0f);
  EXPECT_FALSE(c.abilities->TryActivateTactical()) << "still running";
  Advance(c, 1.01f);
  EXPECT_FLOAT_EQ(c.motor->SpeedMultiplier(), 1.0f);
  EXPECT_FALSE(c.abilities->IsTacticalReady());
  // Brings the time since activation to 5.01 s, just past the cooldown.
  Advance(c, 4.0f);
  EXPECT_TRUE(c.abilities->IsTacticalReady());
}

// Covers a barrage, which is aimed, a boost, which is not, and an attack whose pattern has its
// directional flag off.
TEST_F(AbilityControllerTest, DirectionalityFollowsTheUltimate) {
  EXPECT_TRUE(
      Build(Ability(AbilityEffectType::RocketBarrage), false).abilities->UltimateIsDirectional());
  EXPECT_FALSE(Build(Ability(AbilityEffectType::EngineBoost)).abilities->UltimateIsDirectional());
  EXPECT_FALSE(
      Build(AttackUltimate(Pattern(AttackDelivery::Area, SpecialAction::Attack, false, 0, 1, 0, 4)))
          .abilities->UltimateIsDirectional());
}

}  // namespace
}  // namespace brasswold::testing

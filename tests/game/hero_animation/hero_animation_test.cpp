// Hero animation: the parameters the animator receives from the combatant, the upper-body
// layer's weight, the death on show for 1.25 s, victory at the end of a match.

#include <memory>

#include "engine/anim/animator.h"
#include "game/common/match_link.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/hero_animation/hero_animator_graph.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_controller.h"
#include "game/match/modes/annihilation_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match/team_system.h"
#include "game/tanks/tank_visual_rig.h"
#include "tests/fakes/combatant_fixture.h"

namespace brasswold::testing {
namespace {

using characters::AbilityEffectType;
using engine::anim::Animator;
using engine::core::FrameDriver;
using engine::core::Time;
using engine::render::Renderer;
using hero_animation::HeroAnimationPresenter;
namespace states = hero_animation::hero_states;

// Fifty frames make one second. The 1.25 s of a death on show is 62.5 frames, so it ends between
// two frames.
constexpr double kFrame = 0.02;

// Each test builds a combatant, acts on its weapon, health or input source, steps frames and then
// reads the animator or renderers found under the loadout's visual. The presenter is the link
// under test: it turns the combatant's events and velocity into animator parameters.
class HeroAnimationTest : public CombatantTest {
 protected:
  void SetUp() override {
    CombatantTest::SetUp();
    hero = HeroLoadout("recruit", Body(100, 10), HeroWeapon(Hitscan()),
                       AttackUltimate(Hitscan(30, 10)));
    robot = HeroLoadout("robot", Body(100, 10), HeroWeapon(Hitscan()),
                        Ability(AbilityEffectType::FrontalShield), "Brasswold/Rigs/Robot");
    // Both loadouts are in the catalog before any test builds a combatant from them.
    InjectCatalog({hero, robot});
  }
  void TearDown() override {
    // One test installs an answer that captures a raw pointer to its actor. It is cleared before
    // the base fixture tears down, so that no callback outlives the object.
    common::MatchLink::Clear();
    CombatantTest::TearDown();
  }

  // The presenter sits somewhere below the visual rather than on the combatant itself. AnimatorOf
  // needs it to be there, as it uses the result directly.
  static HeroAnimationPresenter* PresenterOf(const Combatant& c) {
    return c.loadout->Visual()->gameObject()->GetComponentInChildren<HeroAnimationPresenter>();
  }
  static Animator* AnimatorOf(const Combatant& c) { return PresenterOf(c)->Animator(); }
  static std::vector<Renderer*> RenderersOf(const Combatant& c) {
    return c.loadout->Visual()->gameObject()->GetComponentsInChildren<Renderer>(true);
  }
  // Counts the renderers' own enabled flags, which lets a test compare what is shown before,
  // during and after a death.
  static int Enabled(const std::vector<Renderer*>& renderers) {
    int n = 0;
    for (Renderer* r : renderers) n += r->enabled() ? 1 : 0;
    return n;
  }

  LoadoutPtr hero;
  LoadoutPtr robot;
};

TEST_F(HeroAnimationTest, TheLocomotionBlendFollowsTheVelocityInTheHerosOwnFrame) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  Animator* animator = AnimatorOf(c);
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->applyRootMotion());

  // Facing its aim straight ahead while running to the right: a strafe.
  c.source->AimAt({0, 0, 1e5f});
  // The aim point lies 100,000 units ahead. At about 5 units a second the hero covers only a few
  // units in this test, so its facing stays practically fixed and sideways input remains a pure
  // strafe.
  c.source->move = {1, 0};
  FrameDriver::StepFrames(10, kFrame);
  // Read after 0.2 s, while the value is still climbing. Damping shows as a value above 0.5 but
  // below the one reached a second later; an undamped parameter would already be equal.
  const float early = animator->GetFloat("MoveX");
  FrameDriver::StepFrames(50, kFrame);
  EXPECT_GT(early, 0.5f);
  EXPECT_LT(early, animator->GetFloat("MoveX")) << "damped toward the velocity";
  EXPECT_NEAR(animator->GetFloat("MoveX"), 5.0f, 0.1f);
  EXPECT_NEAR(animator->GetFloat("MoveZ"), 0.0f, 0.1f);

  c.source->move = {0, -1};  // backing off while still facing ahead
  FrameDriver::StepFrames(60, kFrame);
  // The facing has not turned with the movement, so walking backwards gives a negative MoveZ
  // rather than a forward run.
  EXPECT_NEAR(animator->GetFloat("MoveX"), 0.0f, 0.1f);
  EXPECT_NEAR(animator->GetFloat("MoveZ"), -5.0f, 0.1f);
}

TEST_F(HeroAnimationTest, AShotPlaysFireOnTheUpperBodyAndTheLayerRestsAgainAfterwards) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  Animator* animator = AnimatorOf(c);
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f) << "at rest the layer weighs nothing";

  ASSERT_TRUE(c.weapon->TryFire());
  // The trigger must be read before a frame is stepped, because the animator consumes it in its
  // next update.
  EXPECT_TRUE(animator->GetTrigger("Fire"));
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(animator->GetTrigger("Fire")) << "taken by the upper-body layer";
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
  // The weight jumps to one within a single frame, but the state needs a few more to finish its
  // transition into Fire.
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Fire"));

  // Another 0.8 s is enough for the swing to end, and the layer must then give the arms back to
  // the base layer.
  FrameDriver::StepFrames(40, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Rest"));
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
}

TEST_F(HeroAnimationTest, ReloadHitAndUltimateTriggersFollowTheirEvents) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  Animator* animator = AnimatorOf(c);
  FrameDriver::Step(kFrame);

  ASSERT_TRUE(c.weapon->TryFire());
  FrameDriver::StepFrames(40, kFrame);  // the shot's swing is over; the magazine is one short
  // A round has to be missing, or the recharge below would have nothing to restore and no reload
  // would follow.
  ASSERT_LT(c.weapon->CurrentAmmo(), c.weapon->AmmoCapacity());
  c.weapon->AdvanceTime(1.0f);  // the shot recharges
  FrameDriver::Step(kFrame);
  // One frame after the event the layer may still be blending, so Reload counts as either the
  // current or the next state.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Reload") ||
              animator->GetNextAnimatorStateInfo(1).IsName("Reload"));

  // Puts the upper body back to rest by hand, so the reload does not run into the next check. No
  // frame is stepped from here on, which keeps the raised triggers readable.
  animator->Play("Rest", 1);
  c.health->ApplyDamage(10, nullptr);
  EXPECT_TRUE(animator->GetTrigger("Hit"));
  animator->ResetTrigger("Hit");

  c.FillMeter();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  EXPECT_TRUE(animator->GetTrigger("Ultimate"));
}

TEST_F(HeroAnimationTest, AKillingHitSetsDeadAndNoHit) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  Animator* animator = AnimatorOf(c);
  // The body has 100 health, so 1000 damage kills in one blow. Dead is set during the call itself,
  // and the same damage must not raise Hit, or a flinch would play over the death.
  c.health->ApplyDamage(1000, nullptr);
  EXPECT_TRUE(animator->GetBool("Dead"));
  EXPECT_FALSE(animator->GetTrigger("Hit"));
  FrameDriver::StepFrames(5, kFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Death") ||
              animator->GetNextAnimatorStateInfo(0).IsName("Death"));
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f) << "no upper body on the dead";
}

TEST_F(HeroAnimationTest, ADeathInTheOpenShowsForOneAndAQuarterSecondsThenHides) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  HeroAnimationPresenter* presenter = PresenterOf(c);
  std::vector<Renderer*> renderers = RenderersOf(c);
  ASSERT_GT(renderers.size(), 10u);
  // A part authored hidden stays hidden through death and life.
  renderers.front()->SetEnabled(false);
  // Binding again after the renderer was switched off makes the presenter take that part as
  // authored hidden. Without it, the revival could switch the part on.
  presenter->Bind(c.go);
  const int shown = Enabled(renderers);
  FrameDriver::StepFrames(2, kFrame);

  c.health->ApplyDamage(1000, nullptr);
  const double diedAt = Time::time();
  EXPECT_NEAR(presenter->HiddenAt(), diedAt + 1.25, 1e-6);
  // The small tolerance absorbs rounding in the summed frame times.
  while (Time::time() < diedAt + 1.25 - 1e-6) {
    FrameDriver::Step(kFrame);
    // Time is tested again because the step may have crossed the limit. After 62 frames 1.24 s
    // have passed and the hero must still show; the 63rd reaches 1.26 s, where nothing is asserted
    // and the loop ends.
    if (Time::time() < diedAt + 1.25 - 1e-6) {
      ASSERT_TRUE(presenter->ShowingDeath()) << "at " << Time::time() - diedAt;
      ASSERT_EQ(Enabled(renderers), shown);
    }
  }
  // One more frame lets the presenter act on the elapsed time, whichever part of the frame it runs
  // in.
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(presenter->ShowingDeath());
  EXPECT_TRUE(presenter->HiddenForDeath());
  EXPECT_EQ(Enabled(renderers), 0);

  c.health->ResetHealth();  // alive again
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(presenter->HiddenForDeath());
  // Revival restores the flags as they were instead of enabling everything, which is why the count
  // matches and the first part is still off.
  EXPECT_EQ(Enabled(renderers), shown);
  EXPECT_FALSE(renderers.front()->enabled());
}

TEST_F(HeroAnimationTest, APauseHoldsTheDeathOnShow) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  HeroAnimationPresenter* presenter = PresenterOf(c);
  FrameDriver::Step(kFrame);
  c.health->ApplyDamage(1000, nullptr);
  Time::SetTimeScale(0.0f);
  // These 200 frames would be 4 s at normal speed, far beyond 1.25 s, so the death is timed by
  // game time and not by frames or real time.
  FrameDriver::StepFrames(200, kFrame);
  EXPECT_TRUE(presenter->ShowingDeath());
  EXPECT_GT(Enabled(RenderersOf(c)), 0);
}

TEST_F(HeroAnimationTest, AHeroKilledOutOfSightVanishesAtOnce) {
  Combatant c = BuildCombatant({.defaultLoadout = hero});
  GameObject* actor = c.go;
  common::MatchLink::Answers answers;
  // Only this actor is reported as unseen; everything else stays visible.
  answers.isLocallyVisible = [actor](const GameObject* g) { return g != actor; };
  common::MatchLink::Install(answers);
  FrameDriver::Step(kFrame);  // its last living frame, in a bush
  c.health->ApplyDamage(1000, nullptr);
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(PresenterOf(c)->ShowingDeath());
  EXPECT_EQ(Enabled(RenderersOf(c)), 0);
}

TEST_F(HeroAnimationTest, MovingPartsOfTheWeaponReceiveFire) {
  Combatant c = BuildCombatant({.defaultLoadout = robot});
  Animator* main = AnimatorOf(c);
  std::vector<Animator*> all =
      c.loadout->Visual()->gameObject()->GetComponentsInChildren<Animator>();
  ASSERT_EQ(all.size(), 2u) << "the model and the flame jet's nozzle ring";
  // The order in which the animators are found is not relied upon: the ring is whichever one the
  // presenter does not drive as its main animator.
  Animator* ring = all[0] == main ? all[1] : all[0];
  ASSERT_TRUE(c.weapon->TryFire());
  EXPECT_TRUE(main->GetTrigger("Fire"));
  EXPECT_TRUE(ring->GetTrigger("Fire"));
  EXPECT_FALSE(main->HasParameter("Spin"));
}

// ---- victory

class HeroVictoryTest : public HeroAnimationTest {
 protected:
  // One combatant for each case a result must tell apart: a winner, a loser and one without a
  // team.
  struct Arena {
    match::MatchController* controller = nullptr;
    Combatant blue, red, none;
  };

  Arena BuildMatch() {
    Arena a;
    // The player, whose hero the match start deals the bots' heroes against.
    a.blue = BuildCombatant({.player = true,
                             .defaultLoadout = hero,
                             .position = {-4, 0, 0},
                             .team = common::TeamId::Blue});
    a.red = BuildCombatant(
        {.defaultLoadout = hero, .position = {4, 0, 0}, .team = common::TeamId::Red});
    a.none = BuildCombatant({.defaultLoadout = hero, .position = {0, 0, 6}});

    // The scope stays open until the function returns, so the components are added and configured
    // inside it and the tests receive a complete match.
    engine::core::ConstructionScope scope;
    GameObject* root = GameObject::Create("Match");
    a.controller = root->AddComponent<match::MatchController>();
    auto* teams = root->AddComponent<match::TeamSystem>();
    auto* rules = root->AddComponent<match::modes::AnnihilationGameMode>();
    auto definition = std::make_shared<match::GameModeDefinition>();
    definition->Configure(common::GameModeKind::Annihilation, "", 180, 0, 3, 1.5f, 10, 3, 7, 15, 10,
                          6, 0.85f, 29, 15);
    a.controller->Configure(definition, nullptr, rules, nullptr, teams, nullptr,
                            {a.blue.match, a.red.match, a.none.match},
                            common::GameModeKind::Annihilation, false);
    return a;
  }

  static bool Victory(const Combatant& c) { return AnimatorOf(c)->GetBool("Victory"); }
};

TEST_F(HeroVictoryTest, TheLivingMembersOfTheWinningTeamCelebrate) {
  Arena a = BuildMatch();
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // Selecting the mode does not suffice; a tick is needed before the match is Playing, and the
  // tests below end it from there.
  a.controller->Tick(0.1f);
  ASSERT_EQ(a.controller->State(), common::MatchState::Playing);
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(Victory(a.blue)) << "nothing before the end";

  a.controller->FinishMatch(common::TeamId::Blue);
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_TRUE(Victory(a.blue));
  EXPECT_FALSE(Victory(a.red));
  EXPECT_FALSE(Victory(a.none));
  EXPECT_TRUE(AnimatorOf(a.blue)->GetCurrentAnimatorStateInfo(0).IsName("Victory") ||
              AnimatorOf(a.blue)->GetNextAnimatorStateInfo(0).IsName("Victory"));
}

TEST_F(HeroVictoryTest, ADeadWinnerDoesNotCelebrate) {
  Arena a = BuildMatch();
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  a.controller->Tick(0.1f);
  // The order matters: the hero dies first and its team wins afterwards, so membership of the
  // winning team alone must not start the celebration.
  a.blue.health->ApplyDamage(1000, nullptr);
  a.controller->FinishMatch(common::TeamId::Blue);
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_FALSE(Victory(a.blue));
}

TEST_F(HeroVictoryTest, AWinningCombatantCelebratesAloneWhateverTheMode) {
  // As in Solo FFA and Battle Royale: the winner is a combatant, every team None.
  Arena a = BuildMatch();
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  a.controller->Tick(0.1f);
  // The mode is still Annihilation, yet the match ends with a single combatant as winner. The
  // presenter has to go by the recorded winner, not by the mode.
  a.controller->FinishFreeForAll(a.none.match);
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_TRUE(Victory(a.none));
  EXPECT_FALSE(Victory(a.blue));
  EXPECT_FALSE(Victory(a.red));
}

TEST_F(HeroVictoryTest, AWinningTeamOfNoneMakesNobodyAWinner) {
  Arena a = BuildMatch();
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  a.controller->Tick(0.1f);
  a.controller->FinishMatch(common::TeamId::None);
  FrameDriver::StepFrames(3, kFrame);
  // This combatant's team equals the winning value, so a plain comparison of teams would make it
  // celebrate. None has to be ruled out first.
  EXPECT_FALSE(Victory(a.none)) << "a team of None is no team";
  EXPECT_FALSE(Victory(a.blue));
}

}  // namespace
}  // namespace brasswold::testing

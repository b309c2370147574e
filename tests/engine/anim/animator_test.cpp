/*
 * Drives a small two-layer rig through the animator and reads the results back from state queries
 * and from the transforms of the parts. Parameters select states, transitions consume triggers or
 * wait for time, and the layers' clips are then combined into local positions and scales. Most
 * tests call the animator's own step, so they control time exactly; some go through the frame
 * driver to cover what a running game does. The posing switch is shared by all animators, so a
 * test that turns it off must turn it on again. One test samples a clip directly, without a rig.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"

namespace engine::anim {
namespace {

using engine::core::GameObject;

// A primitive rig: Hero / Torso / ArmR, and Hero / Legs. The base layer bobs the legs while
// moving; the upper-body layer (masked to the torso and the arm) raises the arm to fire.
class AnimatorTest : public ::testing::Test {
 protected:
  // Resets the runtime first so that nothing from an earlier test remains, then builds the
  // objects, the controller and finally the animator that uses both.
  void SetUp() override {
    engine::core::Runtime::Reset();
    hero = GameObject::Create("Hero");
    torso = GameObject::Create("Torso", hero);
    arm = GameObject::Create("ArmR", torso);
    legs = GameObject::Create("Legs", hero);
    arm->transform().SetLocalPosition(Vector3(0.5f, 0, 0));

    ctrl = std::make_shared<AnimatorController>("Hero");
    ctrl->AddParameter("MoveX", ParameterType::Float);
    ctrl->AddParameter("MoveZ", ParameterType::Float);
    ctrl->AddParameter("Dead", ParameterType::Bool);
    ctrl->AddParameter("Fire", ParameterType::Trigger);
    ctrl->AddParameter("Hit", ParameterType::Trigger);

    // The locomotion clips have a single key each, so their pose is constant and the position of
    // the legs shows the blend directly: forward as z, right as x.
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f);
    idle->Key("Legs", TrackProperty::LocalPosition, 0, Vector3(0, 0, 0));
    auto walkFwd = std::make_shared<AnimationClip>("WalkForward", 1.0f);
    walkFwd->Key("Legs", TrackProperty::LocalPosition, 0, Vector3(0, 0, 1));
    auto walkRight = std::make_shared<AnimationClip>("WalkRight", 1.0f);
    walkRight->Key("Legs", TrackProperty::LocalPosition, 0, Vector3(1, 0, 0));
    // The clip does not repeat, so the squashed scale holds once its 0.5 s are over. The empty
    // path in its keys means the animator's own object.
    auto death = std::make_shared<AnimationClip>("Death", 0.5f, false);
    death->Key("", TrackProperty::LocalScale, 0, Vector3(1, 1, 1));
    death->Key("", TrackProperty::LocalScale, 0.5f, Vector3(1, 0.2f, 1));

    AnimatorLayer& base = ctrl->AddLayer("Base");
    base.AddState("Locomotion",
                  Motion::Blend2D("MoveX", "MoveZ",
                                  {{{0, 0}, idle}, {{0, 1}, walkFwd}, {{1, 0}, walkRight}}));
    base.AddState("Death", Motion::Clip(death));
    // "Any" stands for whichever state is current, so death can interrupt without a transition
    // from each state.
    base.AddTransition("Any", "Death").When("Dead", ConditionMode::If).Duration(0.1f);
    // With no duration the change completes in the step that starts it.
    base.AddTransition("Death", "Locomotion").When("Dead", ConditionMode::IfNot).Duration(0);

    auto rest = std::make_shared<AnimationClip>("Rest", 1.0f);
    rest->Key("Torso/ArmR", TrackProperty::LocalPosition, 0, Vector3(0.5f, 0, 0));
    auto fire = std::make_shared<AnimationClip>("Fire", 0.3f, false);
    fire->Key("Torso/ArmR", TrackProperty::LocalPosition, 0, Vector3(0.5f, 1, 0));
    fire->Key("Legs", TrackProperty::LocalPosition, 0, Vector3(9, 9, 9));  // masked out
    // The layer starts at weight 0: its states run, but the arm does not show them until a test
    // raises the weight. The mask names the arm by its full path from the animated object.
    AnimatorLayer& upper = ctrl->AddLayer("UpperBody", 0.0f, {"Torso", "Torso/ArmR"});
    upper.AddState("Rest", Motion::Clip(rest));
    upper.AddState("Fire", Motion::Clip(fire));
    upper.AddTransition("Rest", "Fire").When("Fire", ConditionMode::If).Duration(0.05f);
    // The exit time counts in lengths of the state, so 1.0 means after 0.3 s here. No parameter is
    // tested.
    upper.AddTransition("Fire", "Rest").ExitTime(1.0f).Duration(0.05f);

    // The first state added to each layer is the one it starts in, so Rest is current before any
    // step.
    animator = hero->AddComponent<Animator>(ctrl);
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  Vector3 ArmPosition() const { return arm->transform().localPosition(); }

  // Plain pointers into objects this fixture does not free; they are valid only between the two
  // resets.
  GameObject *hero, *torso, *arm, *legs;
  std::shared_ptr<AnimatorController> ctrl;
  Animator* animator;
};

// Runs the same smoothing beside the animator, with a velocity of its own. Six frames make 0.1 s,
// equal to the smoothing time, so the value must be well under way but not there; another second
// brings it within a thousandth.
TEST_F(AnimatorTest, DampedFloatEasesTowardItsTargetLikeTheCriticallyDampedSpring) {
  const float dt = 1.0f / 60.0f;
  float expected = 0, velocity = 0;
  for (int i = 0; i < 6; ++i) {
    animator->SetFloat("MoveX", 1.0f, 0.1f, dt);
    expected = math::SmoothDamp(expected, 1.0f, velocity, 0.1f, math::kInfinity, dt);
  }
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), expected);
  EXPECT_GT(animator->GetFloat("MoveX"), 0.2f);
  EXPECT_LT(animator->GetFloat("MoveX"), 0.9f);
  for (int i = 0; i < 60; ++i) animator->SetFloat("MoveX", 1.0f, 0.1f, dt);
  EXPECT_NEAR(animator->GetFloat("MoveX"), 1.0f, 1e-3f);
  // Without damping the value jumps and the spring forgets its speed.
  animator->SetFloat("MoveX", -1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("MoveX"), -1.0f);
}

// The trigger is cleared when the transition starts, not when it ends, and one that no transition
// tests stays set.
TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTestsIt) {
  animator->SetTrigger("Fire");
  animator->SetTrigger("Hit");  // no transition tests it
  animator->Step(0.01f);
  EXPECT_TRUE(animator->IsInTransition(1));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).IsName("UpperBody.Fire"));
  EXPECT_FALSE(animator->GetTrigger("Fire"));
  EXPECT_TRUE(animator->GetTrigger("Hit"));
  // A trigger set during the transition waits for a transition that can take it.
  animator->SetTrigger("Fire");
  // 0.1 s outlasts the 0.05 s transition but not the 0.3 s clip, so Fire is current and its exit
  // has not begun. The second trigger stays, as leaving Fire does not test it.
  animator->Step(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Fire"));
  EXPECT_TRUE(animator->GetTrigger("Fire"));
}

// The state's time already runs during the transition into it: 0.05 and 0.2 make 0.25 s, still
// under 0.3, and the next 0.11 s passes it.
TEST_F(AnimatorTest, StateWithExitTimeReturnsAfterItsDuration) {
  animator->SetTrigger("Fire");
  animator->Step(0.01f);
  animator->Step(0.05f);  // transition done
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Fire"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).length, 0.3f);
  animator->Step(0.2f);
  EXPECT_FALSE(animator->IsInTransition(1));
  animator->Step(0.11f);  // past 0.3 s: the exit transition starts
  EXPECT_TRUE(animator->IsInTransition(1));
  // Longer than the 0.05 s transition, so Rest has become current.
  animator->Step(0.06f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Rest"));
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(1).IsName("Base.Rest"));
}

TEST_F(AnimatorTest, MaskedLayerPosesOnlyItsPartsByItsWeight) {
  animator->SetTrigger("Fire");
  animator->Step(0.01f);
  animator->Step(0.06f);  // in Fire: the arm is raised to y = 1 on the upper layer
  // Weight 0: the upper layer changes nothing.
  EXPECT_NEAR(ArmPosition().y, 0.0f, 1e-5f);
  struct Case {
    float weight;
    float armY;
  } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    animator->SetLayerWeight(1, c.weight);
    // A step of zero time poses the rig again with the new weight while the states stay where they
    // are. At weight 0.5 the arm lies halfway between y = 0 and y = 1.
    animator->Step(0.0f);
    EXPECT_NEAR(ArmPosition().y, c.armY, 1e-5f) << "weight " << c.weight;
    // The legs are outside the mask: the fire clip's leg key never lands.
    EXPECT_NEAR(legs->transform().localPosition().x, 0.0f, 1e-5f);
  }
  // The base layer's weight is fixed.
  animator->SetLayerWeight(0, 0.0f);
  // The request for 0 is ignored, so the layers above always have a full pose to blend over.
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("UpperBody"), 1);
}

// On an authored point the blend is that clip alone. At (0.5, 0.5) the forward and right clips are
// equally far away, so x and z must agree; their exact share is left open above 0.2.
TEST_F(AnimatorTest, BlendTreeFollowsTheTwoParameters) {
  animator->SetFloat("MoveZ", 1.0f);
  animator->Step(0.016f);
  EXPECT_NEAR(legs->transform().localPosition().z, 1.0f, 1e-4f);
  animator->SetFloat("MoveZ", 0.5f);
  animator->SetFloat("MoveX", 0.5f);
  animator->Step(0.016f);
  Vector3 p = legs->transform().localPosition();
  EXPECT_NEAR(p.x, p.z, 1e-4f);  // symmetric between forward and right
  EXPECT_GT(p.x, 0.2f);
}

TEST_F(AnimatorTest, AnyStateTransitionFiresOnceAndPartsReturnToRestAfterwards) {
  animator->SetBool("Dead", true);
  animator->Step(0.01f);
  EXPECT_TRUE(animator->IsInTransition(0));
  animator->Step(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  // 0.6 s runs past the end of the 0.5 s clip. The condition still holds, yet the state must not
  // start again, or the scale would jump back from 0.2 to 1.
  animator->Step(0.6f);  // no re-entry while Dead stays true
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_NEAR(hero->transform().localScale().y, 0.2f, 1e-4f);
  animator->SetBool("Dead", false);
  animator->Step(0.01f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Locomotion"));
  // Locomotion does not animate the scale: it goes back to the rest scale.
  EXPECT_NEAR(hero->transform().localScale().y, 1.0f, 1e-5f);
}

// The wrong names each differ in one respect, such as a separator replaced by another character,
// an empty half, or a cut at either end, so a comparison by length or by suffix alone would be
// caught.
TEST_F(AnimatorTest, StateNamesMatchTheShortNameOrTheWholeLayerPath) {
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(1);
  EXPECT_EQ(info.fullPath(), "UpperBody.Rest");
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {{"Rest", true},
               {"UpperBody.Rest", true},
               {"Base.Rest", false},
               {"UpperBodyXRest", false},
               {"UpperBody.", false},
               {".Rest", false},
               {"UpperBody.Res", false},
               {"pperBody.Rest", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(info.IsName(c.name), c.matches) << c.name;
  // Outside a transition there is no next state, and its empty name must not count as a match for
  // an empty query.
  EXPECT_FALSE(animator->GetNextAnimatorStateInfo(1).IsName(""));
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(1).fullPath(), "");
}

TEST_F(AnimatorTest, APartDestroyedAfterTheFirstStepIsLeftAloneAndTheOthersStillPose) {
  animator->SetFloat("MoveZ", 1.0f);
  // This step comes before the destruction so that the animator has already met the arm and must
  // cope with losing it.
  animator->Step(0.016f);
  GameObject::Destroy(arm);
  engine::core::FrameDriver::Step(0.016f);  // the arm's memory goes at the end of the frame
  animator->SetFloat("MoveZ", 0.0f);
  animator->SetFloat("MoveX", 1.0f);
  // The undamped parameters put the blend exactly on the right-hand clip, so x = 1 shows that
  // posing went on for the remaining parts.
  animator->Step(0.016f);
  EXPECT_NEAR(legs->transform().localPosition().x, 1.0f, 1e-4f);
}

// Steps called directly still advance the states with posing off; only the writes to the
// transforms are left out.
TEST_F(AnimatorTest, WithPosingOffTheStatesStillStepButTheRigStaysWhereItIs) {
  Animator::SetPosing(false);
  animator->SetTrigger("Fire");
  animator->SetLayerWeight(1, 1.0f);
  animator->Step(0.01f);
  animator->Step(0.06f);
  const bool firing = animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Fire");
  const float armY = ArmPosition().y;
  // The switch is static and would affect later tests, so the results are first copied to locals
  // and posing is restored before they are checked.
  Animator::SetPosing(true);
  EXPECT_TRUE(firing);
  EXPECT_EQ(armY, 0.0f);
  // No time passes, so the raised arm comes from the state reached while posing was off.
  animator->Step(0.0f);
  EXPECT_NEAR(ArmPosition().y, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, WithPosingOffFramesLeaveTheStatesAloneUntilPosingReturns) {
  // The destructor turns posing on again however the test is left, so later tests do not inherit
  // the switch.
  struct Restore {
    ~Restore() { Animator::SetPosing(true); }
  } restore;
  animator->SetLayerWeight(1, 1.0f);
  animator->SetTrigger("Fire");
  Animator::SetPosing(false);
  // Ten frames are 0.2 s, enough to finish the 0.05 s transition if frames advanced the states.
  // Here they do not, unlike steps called directly.
  engine::core::FrameDriver::StepFrames(10, 0.02);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Rest"));
  EXPECT_FALSE(animator->IsInTransition(1));
  EXPECT_EQ(ArmPosition().y, 0.0f);
  // The trigger is still pending: the first posed frames take it.
  Animator::SetPosing(true);
  // Four frames are 0.08 s: the first can take the trigger, the other three cover the 0.05 s
  // transition, and the 0.3 s clip is not yet over.
  engine::core::FrameDriver::StepFrames(4, 0.02);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Fire"));
  EXPECT_NEAR(ArmPosition().y, 1.0f, 1e-5f);
}

TEST(AnimationClipTest, RotationKeysTurnTheWayTheirEulerAnglesGo) {
  // 60 to -150 degrees about X: the Euler keys swing down through 0, the long way round, where
  // a plain slerp between the two would go up over the top. Keys may come in any order.
  AnimationClip clip("Throw", 1.0f, false);
  clip.Key("Arm", TrackProperty::LocalRotation, 1, Vector3(-150, 0, 20));
  clip.Key("Arm", TrackProperty::LocalRotation, 0, Vector3(60, 0, 0));
  // Sends the clip's only track to slot 0 of the pose; the set flags tell which slots a sample has
  // written.
  const std::vector<int> channels{0};
  std::vector<PoseValue> pose(1);
  std::vector<uint8_t> set(1);
  struct Case {
    float time;
    Vector3 euler;
  } cases[] = {{0, {60, 0, 0}},      {0.25f, {7.5f, 0, 5}},    {0.5f, {-45, 0, 10}},
               {0.6f, {-66, 0, 12}}, {0.75f, {-97.5f, 0, 15}}, {1, {-150, 0, 20}},
               {2, {-150, 0, 20}}};
  for (const Case& c : cases) {
    // Cleared for each case, so a 1 afterwards proves that this sample wrote the slot.
    set[0] = 0;
    clip.Sample(c.time, channels, pose, set);
    EXPECT_EQ(set[0], 1);
    EXPECT_LT(math::Angle(pose[0].rotation, math::Euler(c.euler)), 1.0f) << "t " << c.time;
  }
}

TEST_F(AnimatorTest, UnknownParametersAreIgnoredWithOneWarning) {
  engine::core::LogCapture logs;
  animator->SetTrigger("Reload");
  animator->SetTrigger("Reload");
  animator->SetFloat("Dead", 1.0f);  // wrong kind
  // One warning for the unknown name, although it was used twice, and one for the known name used
  // as the wrong kind.
  EXPECT_EQ(logs.Count(engine::core::LogLevel::Warning), 2u);
  EXPECT_FALSE(animator->GetBool("Dead"));
  EXPECT_FALSE(animator->HasParameter("Reload"));
}

TEST_F(AnimatorTest, AnimatorsUnderOneObjectRunIndependentlyAndEachFrame) {
  auto turret = GameObject::Create("Turret", hero);
  auto mechanical = std::make_shared<AnimatorController>("Mechanical");
  mechanical->AddParameter("Fire", ParameterType::Trigger);
  auto& l = mechanical->AddLayer("Base");
  l.AddState("Idle");
  // This state has no clip, so its length of 0.2 s is given here.
  l.AddState("Recoil", {}, 0.2f, false);
  l.AddTransition("Idle", "Recoil").When("Fire", ConditionMode::If).Duration(0);
  auto* second = turret->AddComponent<Animator>(mechanical);
  Animator* without = GameObject::Create("Plain", hero)->AddComponent<Animator>();
  EXPECT_FALSE(without->hasController());
  without->SetTrigger("Fire");  // harmless

  std::vector<Animator*> all;
  hero->GetComponentsInChildren(all);
  // The search includes the object it starts from: the hero, the turret and the plain object.
  ASSERT_EQ(all.size(), 3u);
  for (Animator* a : all)
    if (a->hasController() && a->HasParameter("Fire")) a->SetTrigger("Fire");
  // One frame of about 0.017 s drives both rigs. The turret's transition takes no time and is
  // done, the hero's takes 0.05 s and is still running, and the hero's base layer is untouched by
  // the trigger.
  engine::core::FrameDriver::Step(1.0f / 60.0f);
  EXPECT_TRUE(second->GetCurrentAnimatorStateInfo(0).IsName("Recoil"));
  EXPECT_TRUE(animator->IsInTransition(1));
  EXPECT_FALSE(animator->IsInTransition(0));
}

}  // namespace
}  // namespace engine::anim

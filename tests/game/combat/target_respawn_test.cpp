// The practice target's revival: wreck and colliders off while destroyed, back whole at its
// starting place after the delay of game time.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "game/combat/health.h"
#include "game/combat/target_respawn_controller.h"

namespace brasswold::combat {
namespace {

using engine::Vector3;
using engine::core::Component;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Time;

// At this step the default wait of three seconds is 60 frames and a one-second wait is 20, which
// is where the frame counts in the tests come from.
constexpr double kFrame = 0.05;

// Any behaviour that must stop while the target lies in pieces.
class Wobble : public Component {};

// Plain pointers into objects that the runtime holds. Nothing here deletes them, and they must not
// be used after Runtime::Reset.
struct Target {
  GameObject* root = nullptr;
  Health* health = nullptr;
  GameObject* live = nullptr;
  // Stays null when Build is told to leave the wreck out, so tests without a wreck must not touch
  // it.
  GameObject* wreck = nullptr;
  engine::physics::BoxCollider* collider = nullptr;
  Wobble* wobble = nullptr;
  TargetRespawnController* respawn = nullptr;
};

class TargetRespawnTest : public ::testing::Test {
 protected:
  // The runtime is reset before and after a test, so objects and listeners of one test cannot
  // reach the next.
  void SetUp() override { engine::core::Runtime::Reset(); }
  void TearDown() override {
    // The pause test sets the scale to zero. Restoring it here rather than in the test body also
    // covers a test that a fatal assertion ends early.
    Time::SetTimeScale(1.0f);
    engine::core::Runtime::Reset();
  }

  static Target Build(bool withWreck, float delay = TargetRespawnController::kDefaultRespawnDelay) {
    // Built the way a scene or template is: everything wakes once the whole target exists.
    engine::core::ConstructionScope scope;
    Target t;
    t.root = GameObject::Create("Practice Target");
    // The place is set before the controller is added, because the controller records the position
    // it finds at creation as the one to return to.
    t.root->transform().SetPosition({4, 0, 7});
    t.health = t.root->AddComponent<Health>(80.0f);
    t.live = GameObject::Create("Model", t.root);
    if (withWreck) t.wreck = GameObject::Create("Wreck", t.root);
    t.collider = t.root->AddComponent<engine::physics::BoxCollider>();
    t.wobble = t.root->AddComponent<Wobble>();
    t.respawn = t.root->AddComponent<TargetRespawnController>();
    // Configure runs while the scope is still open, so the controller already has its health,
    // visuals and colliders when it wakes.
    t.respawn->Configure(t.health, t.live, t.wreck, {t.collider}, delay, {t.wobble});
    return t;
  }

  // The damage is far above the 80 health that Build gives, so one call kills. The source is null
  // because these tests do not depend on who dealt the blow.
  static void Kill(const Target& t) { t.health->ApplyDamage(1000.0f, nullptr); }
};

TEST_F(TargetRespawnTest, CreationRemembersTheSpawnPlaceAndShowsTheLiveState) {
  Target t = Build(/*withWreck=*/true);
  EXPECT_EQ(t.respawn->SpawnPosition(), Vector3(4, 0, 7));
  EXPECT_TRUE(t.live->activeSelf());
  EXPECT_FALSE(t.wreck->activeSelf());
  EXPECT_TRUE(t.collider->enabled());
  EXPECT_TRUE(t.wobble->enabled());
}

TEST_F(TargetRespawnTest, AKilledTargetReturnsWholeAtItsStartAfterThreeSecondsOfGameTime) {
  Target t = Build(/*withWreck=*/true);
  FrameDriver::Step(kFrame);
  // Read just before the blow with no frame in between, so it is the exact game time of the death.
  const double killedAt = Time::time();
  Kill(t);
  // Shoved while it lay in pieces; it must come back where it started.
  t.root->transform().SetPosition({-2, 0, 1});

  EXPECT_TRUE(t.respawn->IsRespawnPending());
  EXPECT_FALSE(t.live->activeSelf());
  EXPECT_TRUE(t.wreck->activeSelf());
  EXPECT_FALSE(t.collider->enabled()) << "shots must pass through the place";
  EXPECT_FALSE(t.wobble->enabled());

  // Sixty additions of 0.05 need not sum to exactly 3.0, so the bound gives way by a millionth of
  // a second. The last check inside the loop happens about 2.95 s after the death.
  while (Time::time() < killedAt + 3.0 - 1e-6) {
    ASSERT_TRUE(t.health->IsDead()) << "back too early, at " << Time::time() - killedAt;
    FrameDriver::Step(kFrame);
  }
  // One frame beyond the three seconds, so the test accepts a revival in the frame that reaches
  // the limit or in the one after it.
  FrameDriver::Step(kFrame);
  EXPECT_FALSE(t.health->IsDead());
  EXPECT_FLOAT_EQ(t.health->CurrentHealth(), 80.0f);
  EXPECT_EQ(t.root->transform().position(), Vector3(4, 0, 7));
  EXPECT_TRUE(t.live->activeSelf());
  EXPECT_FALSE(t.wreck->activeSelf());
  EXPECT_TRUE(t.collider->enabled());
  EXPECT_TRUE(t.wobble->enabled());
  EXPECT_FALSE(t.respawn->IsRespawnPending());
}

TEST_F(TargetRespawnTest, APauseHoldsTheWait) {
  Target t = Build(/*withWreck=*/false);
  Kill(t);
  Time::SetTimeScale(0.0f);
  FrameDriver::StepFrames(200, kFrame);  // ten seconds of real time, none of game time
  EXPECT_TRUE(t.health->IsDead());
  Time::SetTimeScale(1.0f);
  // 62 frames are 3.1 s, two frames more than the default wait. The revival would fail to come
  // here if the pause had discarded the wait instead of holding it.
  FrameDriver::StepFrames(62, kFrame);
  EXPECT_FALSE(t.health->IsDead());
}

TEST_F(TargetRespawnTest, WithoutAWreckTheTargetIsSimplyNotShown) {
  Target t = Build(/*withWreck=*/false);
  Kill(t);
  // With a null wreck a death has nothing to switch on, yet the live model must still go dark.
  EXPECT_FALSE(t.live->activeSelf());
  FrameDriver::StepFrames(62, kFrame);
  EXPECT_TRUE(t.live->activeSelf());
}

TEST_F(TargetRespawnTest, ADeathAfterARevivalByOtherMeansStartsTheWaitOver) {
  Target t = Build(/*withWreck=*/false, /*delay=*/1.0f);
  Kill(t);
  FrameDriver::StepFrames(12, kFrame);  // 0.6 s into the wait
  // Revives the target through its health and not through the controller, which must then drop the
  // wait it had begun.
  t.health->ResetHealth();
  Kill(t);
  FrameDriver::StepFrames(12, kFrame);  // 1.2 s after the first death, 0.6 s after the second
  // The first wait would have ended 1.0 s after the first death. Being dead at 1.2 s shows that it
  // no longer counts.
  EXPECT_TRUE(t.health->IsDead());
  // Ten more frames bring the second wait to 1.1 s, just past its delay of 1.0 s.
  FrameDriver::StepFrames(10, kFrame);
  EXPECT_FALSE(t.health->IsDead());
}

TEST_F(TargetRespawnTest, ResetImmediatelyCancelsThePendingRevival) {
  Target t = Build(/*withWreck=*/true, /*delay=*/1.0f);
  Kill(t);
  t.root->transform().SetPosition({9, 0, 9});
  t.respawn->ResetImmediately();
  EXPECT_FALSE(t.respawn->IsRespawnPending());
  EXPECT_FALSE(t.health->IsDead());
  EXPECT_EQ(t.root->transform().position(), Vector3(4, 0, 7));
  EXPECT_TRUE(t.live->activeSelf());
  EXPECT_FALSE(t.wreck->activeSelf());

  // The cancelled wait does nothing when its time comes.
  t.root->transform().SetPosition({1, 0, 1});
  // 30 frames are 1.5 s, longer than the cancelled wait of 1.0 s. A revival that still ran would
  // pull the target from (1, 0, 1) back to (4, 0, 7).
  FrameDriver::StepFrames(30, kFrame);
  EXPECT_EQ(t.root->transform().position(), Vector3(1, 0, 1));
}

TEST_F(TargetRespawnTest, TheLoadoutSwitchsWritesAreWhatTheStateFollows) {
  Target t = Build(/*withWreck=*/false);
  GameObject* rig = GameObject::Create("Visual_recruit", t.root);
  auto* capsule = t.root->AddComponent<engine::physics::CapsuleCollider>();
  // Both setters replace what Configure handed over and add nothing to it, so the old model and
  // box collider stay as they were when the target dies.
  t.respawn->SetLiveVisual(rig);
  t.respawn->SetBodyColliders({capsule});
  Kill(t);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_FALSE(capsule->enabled());
  EXPECT_TRUE(t.live->activeSelf()) << "the replaced visual is no longer driven";
  EXPECT_TRUE(t.collider->enabled()) << "the replaced colliders are no longer driven";
}

TEST_F(TargetRespawnTest, ConfigureFloorsTheDelayAndDisablingStopsListening) {
  Target t = Build(/*withWreck=*/false, /*delay=*/-4.0f);
  // The negative delay of -4 is stored as 0, which means no wait and not an error.
  EXPECT_EQ(t.respawn->RespawnDelay(), 0.0f);
  t.respawn->SetEnabled(false);
  Kill(t);
  EXPECT_FALSE(t.respawn->IsRespawnPending());
  // The model still showing proves that the death was not heard at all, which the missing wait
  // alone would not tell.
  EXPECT_TRUE(t.live->activeSelf());
}

}  // namespace
}  // namespace brasswold::combat

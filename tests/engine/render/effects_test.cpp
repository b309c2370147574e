// Particles, trails, lines and billboard batches: their simulation runs without any back end.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace engine::render {
namespace {

using engine::core::FrameDriver;
using engine::core::GameObject;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::core::Runtime::Reset(); }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // A burst of `count` particles living `life` seconds, not looping.
  static ParticleSystem* Burst(const char* name, int count, float life,
                               GameObject* parent = nullptr) {
    auto* g = GameObject::Create(name, parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = life;
    ps->main.playOnAwake = false;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, count}};
    // Added outside a scene build, the system already played on awake with the defaults.
    ps->Stop(false, StopBehavior::StopEmittingAndClear);
    return ps;
  }
};

TEST_F(EffectsTest, RendererComesWithTheSystem) {
  auto* ps = Burst("Fx", 1, 1);
  EXPECT_NE(ps->GetComponent<ParticleSystemRenderer>(), nullptr);
}

TEST_F(EffectsTest, AliveWhileEmittingOrHoldingParticlesChildrenIncluded) {
  auto* root = Burst("Root", 3, 0.2f);
  auto* child = Burst("Child", 2, 1.0f, root->gameObject());
  root->Play();  // with children
  EXPECT_TRUE(child->isPlaying());
  FrameDriver::Step(0.1);
  EXPECT_EQ(root->particleCount(), 3);
  EXPECT_EQ(child->particleCount(), 2);
  FrameDriver::StepSeconds(0.6, 0.1);  // root's particles died, its duration is over
  EXPECT_FALSE(root->IsAlive(false));
  EXPECT_TRUE(root->IsAlive());  // the child still holds particles
  FrameDriver::StepSeconds(0.5, 0.1);
  EXPECT_FALSE(root->IsAlive());
  EXPECT_TRUE(root->isStopped());
}

TEST_F(EffectsTest, PlayWithoutChildrenLeavesThemStopped) {
  auto* root = Burst("Root", 1, 1);
  auto* child = Burst("Child", 1, 1, root->gameObject());
  root->Play(false);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(EffectsTest, StopKeepsOrClearsParticles) {
  auto* looping = GameObject::Create("Loop")->AddComponent<ParticleSystem>();
  looping->main.startLifetime = 0.5f;
  looping->emission.rateOverTime = 100;
  EXPECT_TRUE(looping->isPlaying());  // plays on awake
  FrameDriver::StepFrames(10, 0.02);
  int before = looping->particleCount();
  EXPECT_GT(before, 10);
  looping->Stop(true, StopBehavior::StopEmitting);
  EXPECT_FALSE(looping->isEmitting());
  EXPECT_TRUE(looping->IsAlive());
  FrameDriver::Step(0.02);
  EXPECT_LE(looping->particleCount(), before);
  FrameDriver::StepSeconds(0.6, 0.05);
  EXPECT_FALSE(looping->IsAlive());
  looping->Play();
  FrameDriver::StepFrames(5, 0.02);
  looping->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(looping->particleCount(), 0);
  EXPECT_FALSE(looping->IsAlive());
}

TEST_F(EffectsTest, PauseAndZeroSimulationSpeedFreezeParticles) {
  auto* ps = Burst("Fx", 4, 0.3f);
  ps->Play();
  FrameDriver::Step(0.1);
  engine::core::Time::SetTimeScale(0);
  FrameDriver::StepSeconds(2, 0.1);
  EXPECT_EQ(ps->particleCount(), 4);
  engine::core::Time::SetTimeScale(1);
  ps->main.simulationSpeed = 0;
  FrameDriver::StepSeconds(2, 0.1);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->main.simulationSpeed = 1;
  FrameDriver::StepSeconds(0.5, 0.1);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, ParticlesScaleWithTheirObject) {
  auto* ps = Burst("Fx", 1, 5);
  ps->main.startSpeed = 1;
  ps->main.startSize = 0.5f;
  ps->shape.shape = EmitterShape::Box;
  ps->shape.boxSize = Vector3(0);
  ps->transform().SetLocalScale(Vector3(3));
  ps->Play();
  FrameDriver::Step(0.25);  // emitted at 0, moved 0.25 s at speed 1 along +Z (local)
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(ps->WorldPosition(p).z, 0.75f, 1e-3f);
  EXPECT_NEAR(ps->CurrentSize(p), 1.5f, 1e-5f);
}

TEST_F(EffectsTest, HandedParticlesAreCappedAndHiddenSystemsKeepSimulating) {
  auto* g = GameObject::Create("Clouds");
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.maxParticles = 3;
  ps->main.simulationSpeed = 0;
  ps->emission.enabled = false;
  std::vector<Particle> five(5);
  ps->SetParticles(five);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_TRUE(ps->IsAlive());  // playing on awake, showing what it was handed

  auto* fx = Burst("Fx", 2, 0.25f);
  fx->GetComponent<ParticleSystemRenderer>()->SetForceRenderingOff(true);
  fx->Play();
  FrameDriver::Step(0.1);
  EXPECT_EQ(fx->particleCount(), 2);
  FrameDriver::StepSeconds(0.3, 0.1);
  EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(EffectsTest, TrailRecordsMovementAndForgetsOldPoints) {
  auto* g = GameObject::Create("Projectile");
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->SetTime(0.5f);
  trail->SetMinVertexDistance(0.1f);
  FrameDriver::Step(0.1);
  EXPECT_EQ(trail->positionCount(), 1);
  g->transform().SetPosition(Vector3(0.05f, 0, 0));  // closer than the minimum distance
  FrameDriver::Step(0.1);
  EXPECT_EQ(trail->positionCount(), 1);
  for (int i = 1; i <= 3; ++i) {
    g->transform().SetPosition(Vector3(float(i), 0, 0));
    FrameDriver::Step(0.1);
  }
  EXPECT_EQ(trail->positionCount(), 4);
  EXPECT_EQ(trail->GetPosition(3), Vector3(3, 0, 0));
  trail->SetEmitting(false);
  g->transform().SetPosition(Vector3(10, 0, 0));
  FrameDriver::StepSeconds(0.3, 0.1);
  EXPECT_LT(trail->positionCount(), 4);  // old points expire
  FrameDriver::StepSeconds(0.5, 0.1);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEmitting(true);
  FrameDriver::Step(0.1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, LocalSpaceLineFollowsItsObject) {
  auto* g = GameObject::Create("Zone");
  g->transform().SetPosition(Vector3(10, 0, 0));
  g->transform().SetLocalScale(Vector3(2));
  auto* line = g->AddComponent<LineRenderer>();
  line->SetUseWorldSpace(false);
  line->SetLoop(true);
  line->SetPositionCount(3);
  line->SetPosition(0, Vector3(1, 0, 0));
  line->SetPosition(5, Vector3(9));  // out of range: ignored
  std::vector<Vector3> world;
  line->GetWorldPositions(world);
  ASSERT_EQ(world.size(), 3u);
  EXPECT_EQ(world[0], Vector3(12, 0, 0));
  EXPECT_EQ(world[1], Vector3(10, 0, 0));
  EXPECT_TRUE(line->bounds().Contains(Vector3(12, 0, 0)));
}

TEST_F(EffectsTest, BillboardsAreSortedBackToFront) {
  std::vector<BillboardInstance> in(3);
  in[0].position = Vector3(0, 0, 5);
  in[1].position = Vector3(0, 0, 20);
  in[2].position = Vector3(0, 0, 10);
  std::vector<std::pair<float, uint32_t>> scratch;
  std::vector<BillboardInstance> out;
  SortBackToFront(in, Vector3(0), Vector3(0, 0, 1), scratch, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].position.z, 20);
  EXPECT_EQ(out[1].position.z, 10);
  EXPECT_EQ(out[2].position.z, 5);

  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  auto* batch = GameObject::Create("Gas")->AddComponent<BillboardBatch>();
  batch->SetInstances(in);
  RenderGeometry geom;
  ASSERT_TRUE(batch->PrepareGeometry(*cam, geom));
  ASSERT_NE(geom.billboards, nullptr);
  EXPECT_EQ((*geom.billboards)[0].position.z, 20);
  EXPECT_FLOAT_EQ(geom.maxScreenSize, 0.4f);
  EXPECT_EQ(batch->instances()[0].position.z, 5);  // the handed-in order is kept
}

}  // namespace
}  // namespace engine::render

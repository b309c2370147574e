// Particles, trails, lines and billboard batches: their simulation runs without any back end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
    // With a rate of 0 the burst at time 0 is the sole source, so particleCount() equals count
    // until the lifetimes run out.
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
  // 0.7 s have now passed: beyond the root's 0.2 s lifetimes and its 0.5 s duration, but short of
  // the child's 1.0 s lifetimes.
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
  // Ten frames of 0.02 s at 100 per second emit about 20 particles, all younger than the 0.5 s
  // lifetime, so the lower bound of 10 leaves slack.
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
  // The two freezes are tested one at a time: first the global time scale, then this system's own
  // speed. Each lasts 2 s of frames, far beyond the 0.3 s lifetime, so particles that went on
  // ageing would lower the count.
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
  // The object's scale of 3 applies to both travel and size: 0.25 s * speed 1 * 3 = 0.75, and 0.5
  // * 3 = 1.5.
  EXPECT_NEAR(ps->WorldPosition(p).z, 0.75f, 1e-3f);
  EXPECT_NEAR(ps->CurrentSize(p), 1.5f, 1e-5f);
}

TEST_F(EffectsTest, HandedParticlesAreCappedAndHiddenSystemsKeepSimulating) {
  auto* g = GameObject::Create("Clouds");
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.maxParticles = 3;
  // Speed 0 keeps the handed-in particles from ageing, and with emission off nothing is added, so
  // the count reflects SetParticles() and the cap alone.
  ps->main.simulationSpeed = 0;
  ps->emission.enabled = false;
  std::vector<Particle> five(5);
  ps->SetParticles(five);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_TRUE(ps->IsAlive());  // playing on awake, showing what it was handed

  auto* fx = Burst("Fx", 2, 0.25f);
  // Hiding the renderer must not stop time for the particles: both are there at 0.1 s and gone at
  // 0.4 s, past their 0.25 s lifetime.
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
  // Each move of 1 exceeds the 0.1 minimum and adds one point per frame: the starting point plus x
  // = 1, 2 and 3 gives 4, with the newest at the highest index.
  for (int i = 1; i <= 3; ++i) {
    g->transform().SetPosition(Vector3(float(i), 0, 0));
    FrameDriver::Step(0.1);
  }
  EXPECT_EQ(trail->positionCount(), 4);
  EXPECT_EQ(trail->GetPosition(3), Vector3(3, 0, 0));
  trail->SetEmitting(false);
  // With emitting off, existing points age without being replaced: after 0.3 s the first is about
  // 0.7 s old, over the 0.5 s limit, and another 0.5 s later even the newest has expired.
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
  // A world point is the object's position plus its scale times the local point: 10 + 2 * 1 = 12
  // for the first. Point 1 was never set and sits at the local origin. Closing the loop adds no
  // entry.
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

namespace engine::render {
namespace {

// What a sort from scratch gives: farthest first, equal distances in the order handed in, NaN
// as the farthest. The rotation carries each instance's identity.
std::vector<float> FreshOrder(const std::vector<BillboardInstance>& in, Vector3 eye) {
  std::vector<size_t> index(in.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  // Squared distance sorts the same way as distance and needs no square root. NaN becomes infinity
  // because it compares false with everything, which would break the strict weak ordering
  // std::stable_sort requires.
  auto key = [&](size_t i) {
    Vector3 d = in[i].position - eye;
    float k = glm::dot(d, d);
    return std::isnan(k) ? std::numeric_limits<float>::infinity() : k;
  };
  // The strict > puts larger keys first and treats equal ones as equivalent, which lets the stable
  // sort keep their input order; >= would not be a valid ordering.
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return key(a) > key(b); });
  std::vector<float> ids;
  for (size_t i : index) ids.push_back(in[i].rotation);
  return ids;
}

std::vector<float> Ids(const std::vector<BillboardInstance>& out) {
  std::vector<float> ids;
  for (const auto& b : out) ids.push_back(b.rotation);
  return ids;
}

// The order carried from call to call must give exactly what a fresh sort gives, however the
// camera, the instances and their number change in between.
TEST(BillboardSortTest, CarriedOrderMatchesAFreshSortFrameAfterFrame) {
  struct Case {
    const char* name;
    float cameraStep;  // per frame, along x
    float jitter;      // instance movement per frame
    int growEvery;     // add an instance every N frames (0: never)
    int shrinkEvery;   // drop the last instance every N frames (0: never)
    bool flipHalfway;  // the camera jumps to the far side once
    bool nanInstance;  // one instance sits at NaN
  };
  const Case cases[] = {
      {"camera drifting over a still field", 0.2f, 0.0f, 0, 0, false, false},
      {"instances wobbling, the camera still", 0.0f, 0.3f, 0, 0, false, false},
      {"instances joining and leaving", 0.1f, 0.2f, 3, 4, false, false},
      {"a cut to the far side", 0.1f, 0.0f, 0, 0, true, false},
      {"a NaN position among them", 0.2f, 0.1f, 5, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t rng = 12345;
    auto next = [&rng] {
      // Unsigned arithmetic wraps modulo 2^32 by definition. The shift keeps the top 24 bits,
      // which a float holds exactly, so dividing by 2^24 gives a value from 0 up to but not
      // including 1.
      rng = rng * 1664525u + 1013904223u;
      return float(rng >> 8) / float(1 << 24);
    };
    std::vector<BillboardInstance> in;
    auto add = [&] {
      BillboardInstance b;
      // A coarse grid: many instances share a distance, so ties are common.
      b.position = Vector3(std::floor(next() * 8) * 2, 0, std::floor(next() * 8) * 2);
      // The id is the index the instance is about to get. Only the last instance is ever dropped,
      // so ids stay unique while the list grows and shrinks.
      b.rotation = float(in.size());
      in.push_back(b);
    };
    for (int i = 0; i < 120; ++i) add();
    if (c.nanInstance) in[17].position.x = std::numeric_limits<float>::quiet_NaN();
    for (auto& b : in) b.position += Vector3(0.5f, 0, 0.5f);  // off the grid lines
    // The scratch buffer outlives the frame loop, so what one call leaves in it is there for the
    // next. Declared inside the loop, it would start empty every frame and the carried order would
    // go untested.
    std::vector<std::pair<float, uint32_t>> scratch;
    std::vector<BillboardInstance> out;
    Vector3 eye(-10, 20, -10);
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE(frame);
      eye.x += c.cameraStep;
      // Replaces the drifted eye halfway through. The field spans roughly 0.5 to 14.5 on x and z,
      // so jumping from one side of it to the other largely reverses the order carried so far.
      if (c.flipHalfway && frame == 30) eye = Vector3(40, 20, 40);
      for (auto& b : in) b.position.z += c.jitter * (next() - 0.5f);
      if (c.growEvery && frame % c.growEvery == 0) add();
      // Growth comes first, so on frames where both apply, such as 0 and 12, the new instance is
      // dropped again. With 3 and 4, 120 instances end at 125.
      if (c.shrinkEvery && frame % c.shrinkEvery == 0) in.pop_back();
      SortBackToFront(in, eye, Vector3(0, -1, 0), scratch, out);
      ASSERT_EQ(Ids(out), FreshOrder(in, eye));
    }
  }
}

TEST(BillboardSortTest, BatchFollowsNewInstancesAndTheirBounds) {
  engine::core::Runtime::Reset();
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  auto* batch = GameObject::Create("Gas")->AddComponent<BillboardBatch>();
  batch->transform().SetPosition(Vector3(3, 0, 0));
  std::vector<BillboardInstance> in(2);
  in[0].position = Vector3(0, 0, 5);
  in[1].position = Vector3(0, 0, 9);
  in[1].size = 2;
  batch->SetInstances(in);
  RenderGeometry geom;
  ASSERT_TRUE(batch->PrepareGeometry(*cam, geom));
  EXPECT_EQ((*geom.billboards)[0].position.z, 9);
  // The batch object stands at x = 3, yet the instances stay at x = 0: their positions are world
  // positions. The bounds also reach past the centres: half of size 2 is 1, so z = 9.9 falls
  // inside the instance at 9.
  EXPECT_TRUE(batch->bounds().Contains(Vector3(0, 0, 9.9f)));

  // A third, farther instance and the near one moved past it.
  in.push_back(in[0]);
  in[2].position = Vector3(0, 0, 30);
  in[0].position = Vector3(0, 0, 40);
  batch->SetInstances(in);
  ASSERT_TRUE(batch->PrepareGeometry(*cam, geom));
  ASSERT_EQ(geom.billboards->size(), 3u);
  EXPECT_EQ((*geom.billboards)[0].position.z, 40);
  EXPECT_EQ((*geom.billboards)[1].position.z, 30);
  EXPECT_EQ((*geom.billboards)[2].position.z, 9);
  EXPECT_TRUE(batch->bounds().Contains(Vector3(0, 0, 40.9f)));
  EXPECT_FALSE(batch->bounds().Contains(Vector3(0, 0, 2)));

  // With no instances there is nothing to draw, and the bounds fall back to the object's own
  // position rather than keeping the old extent.
  batch->ClearInstances();
  EXPECT_FALSE(batch->PrepareGeometry(*cam, geom));
  EXPECT_EQ(batch->bounds().center, Vector3(3, 0, 0));
  engine::core::Runtime::Reset();
}

// Particles are listed again each frame from a changing set; their order still comes out as a
// fresh sort's.
TEST(BillboardSortTest, ParticlesStaySortedAsTheyComeAndGo) {
  engine::core::Runtime::Reset();
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform().SetPosition(Vector3(0, 0, -5));
  auto* g = GameObject::Create("Fx");
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 0.5f;
  ps->main.startSpeed = 4;
  // 200 per second living 0.5 s settle at about 100 particles. The 90 frames cover 1.5 s, three
  // lifetimes, so births and deaths keep changing the set.
  ps->emission.rateOverTime = 200;
  ps->Play();
  auto* renderer = g->GetComponent<ParticleSystemRenderer>();
  int checked = 0;
  for (int frame = 0; frame < 90; ++frame) {
    FrameDriver::Step(1.0 / 60.0);
    cam->transform().SetPosition(Vector3(0.05f * float(frame), 0, -5));
    RenderGeometry geom;
    if (!renderer->PrepareGeometry(*cam, geom)) continue;
    const Vector3 eye = cam->transform().position();
    for (size_t i = 1; i < geom.billboards->size(); ++i) {
      auto dist = [&](size_t k) {
        Vector3 d = (*geom.billboards)[k].position - eye;
        return glm::dot(d, d);
      };
      ASSERT_GE(dist(i - 1), dist(i)) << "frame " << frame;
    }
    EXPECT_EQ(geom.billboards->size(), ps->particles().size());
    ++checked;
  }
  // Frames without geometry are skipped above, so this count guards against a loop that passes
  // having compared nothing.
  EXPECT_GT(checked, 60);
  engine::core::Runtime::Reset();
}

}  // namespace
}  // namespace engine::render

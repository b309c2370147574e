// One pooled effect: generations, presentations, following, visibility, the trace shapes and
// the projectile's own trail.
#include <cmath>
#include <vector>

#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/combat/health.h"
#include "game/vfx/effect_library.h"
#include "tests/game/vfx/fixture.h"

namespace brasswold::vfx::testing {
namespace {

using engine::Vector4;
using engine::math::Identity;
namespace math = engine::math;

class PooledCombatVfxTest : public VfxTest {
 protected:
  // A free-standing effect with a 33-point line, as a trace template builds it.
  static PooledCombatVfx* LineEffect(bool withJet = false) {
    // The scope holds back waking until the helper returns, so the effect finds its line and jet
    // surface already set when it wakes.
    engine::core::ConstructionScope scope;
    auto* g = GameObject::Create("Effect");
    auto* vfx = g->AddComponent<PooledCombatVfx>();
    vfx->shotTrace = g->AddComponent<engine::render::LineRenderer>();
    // The jet's mesh renderer sits on a child of its own, so an effect with a jet has two
    // renderers: the line and the surface.
    if (withJet) {
      auto* surface = GameObject::Create("Surface", g);
      vfx->jetSurface = surface->AddComponent<engine::render::MeshFilter>();
      surface->AddComponent<engine::render::MeshRenderer>();
    }
    return vfx;
  }

  // Sets only the shape and the colour; other fields keep their defaults. The alpha of 0.8 differs
  // from 1, so tests can see whether it is multiplied in.
  static std::shared_ptr<characters::UltimateVfxProfile> ShapeProfile(
      characters::UltimateTraceShape shape) {
    auto p = std::make_shared<characters::UltimateVfxProfile>();
    p->traceShape = shape;
    p->color = engine::assets::Color(0.2f, 0.6f, 1.0f, 0.8f);
    return p;
  }

  // Counts releases of one effect.
  struct Releases {
    int count = 0;
    // The action points back at this counter, so the counter must live until the last release has
    // run.
    PooledCombatVfx::ReleaseAction Action() {
      return [this](PooledCombatVfx*) { ++count; };
    }
  };
};

TEST_F(PooledCombatVfxTest, EveryPlayRaisesTheGenerationAndReleasesExactlyOnce) {
  PooledCombatVfx* vfx = LineEffect();
  Releases r;
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  const uint32_t first = vfx->Generation();
  // This effect has no particles to wait for, so the 0.1 s presentation is what ends it. The 10
  // frames below last 0.2 s.
  vfx->Present(0.1f, nullptr, false, nullptr);
  FrameDriver::StepFrames(10, kFrame);
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(vfx->IsPlaying());
  vfx->Stop();  // releasing what is not playing does nothing
  EXPECT_EQ(r.count, 1);
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  // Only Play raises the number; neither the natural end nor the extra Stop did. That is what lets
  // a holder compare generations later.
  EXPECT_EQ(vfx->Generation(), first + 1);
}

TEST_F(PooledCombatVfxTest, AStaleGenerationNeverStopsALaterUse) {
  PooledCombatVfx* vfx = LineEffect();
  Releases r;
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  vfx->Present(5.0f, nullptr, false, nullptr);
  const uint32_t earlier = vfx->Generation();
  // The generation still matches, so this stop works and gives the first release.
  vfx->Stop(earlier);
  EXPECT_EQ(r.count, 1);

  // The instance is recycled for another use; the earlier holder's stop and fade miss it.
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  vfx->Present(5.0f, nullptr, false, nullptr);
  vfx->Stop(earlier);
  // Had the old number been accepted, a fade of 0.01 s would have ended the effect within the 0.1
  // s stepped below.
  vfx->DissipateTrail(earlier, 0.01f);
  FrameDriver::StepFrames(5, kFrame);
  EXPECT_TRUE(vfx->IsPlaying());
  EXPECT_EQ(r.count, 1);
  vfx->Stop(vfx->Generation());
  EXPECT_EQ(r.count, 2);
}

TEST_F(PooledCombatVfxTest, APresentationEndsOnTimeAndRunsItsCallbackAfterTheRelease) {
  PooledCombatVfx* vfx = LineEffect();
  std::vector<std::string> order;
  // Records "bad" if the effect still counts as playing during its release, so the release action
  // must run after the playing state is cleared.
  vfx->Play(Vector3(0), Identity(), 1.0f,
            [&](PooledCombatVfx* v) { order.push_back(v->IsPlaying() ? "bad" : "release"); });
  vfx->Present(0.1f, nullptr, false, [&] { order.push_back("end"); });
  // 0.08 s is short of the 0.1 s presentation, and 2 more frames make 0.12 s. Both entries then
  // appear, the release first, so the end callback finds the instance already given back.
  FrameDriver::StepFrames(4, kFrame);
  EXPECT_TRUE(order.empty());
  FrameDriver::StepFrames(2, kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"release", "end"}));
}

TEST_F(PooledCombatVfxTest, AnEffectFollowingAProjectileThatIsDestroyedEndsWithoutItsCallback) {
  PooledCombatVfx* vfx = LineEffect();
  GameObject* shot = GameObject::Create("Shot");
  Releases r;
  int ended = 0;
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  vfx->Present(5.0f, shot, false, [&] { ++ended; });
  shot->transform().SetPosition(Vector3(2, 0, 3));
  FrameDriver::Step(kFrame);
  // With the third argument of Present false, the effect takes the exact position of what it
  // follows, with no lift.
  EXPECT_EQ(vfx->transform().position(), Vector3(2, 0, 3));
  GameObject::Destroy(shot);
  // Only a few frames of the 5 s have passed, so the release comes from the loss of the followed
  // object. The callback stands for a natural end and is left out.
  FrameDriver::Step(kFrame);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(ended, 0);
}

TEST_F(PooledCombatVfxTest, AnAttachedEffectFollowsRaisedAndEndsWhenItsOwnerDies) {
  GameObject* hero = GameObject::Create("Hero");
  bool alive = true;
  common::MatchLink::Answers answers;
  // The answer reads `alive` by reference, so changing the local is enough to kill the hero on the
  // next frame. Any other object counts as alive.
  answers.isAlive = [&](const GameObject* g) { return g != hero || alive; };
  common::MatchLink::Install(answers);

  PooledCombatVfx* vfx = LineEffect();
  Releases r;
  int finished = 0;
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  vfx->SetVisibilityOwner(hero);
  vfx->Present(5.0f, hero, true, [&] { ++finished; });
  hero->transform().SetPosition(Vector3(1, 0, 1));
  FrameDriver::Step(kFrame);
  // The hero stands at y = 0. Passing true to Present lifts the effect 0.15 above it, unlike the
  // projectile case.
  EXPECT_NEAR(vfx->transform().position().y, 0.15f, 1e-5f);
  // The hero's object still exists; only the match's answer changes. Death must therefore be asked
  // for each frame and cannot be noticed through a destroyed object.
  alive = false;
  FrameDriver::Step(kFrame);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(finished, 0);
}

TEST_F(PooledCombatVfxTest, AConcealedOwnerHidesEveryRendererWhileTheEffectKeepsRunning) {
  GameObject* hero = GameObject::Create("Hero");
  bool visible = true;
  common::MatchLink::Answers answers;
  answers.isLocallyVisible = [&](const GameObject*) { return visible; };
  common::MatchLink::Install(answers);

  // An effect with a jet has a renderer on a child object too, which must be hidden along with the
  // line on the root.
  PooledCombatVfx* vfx = LineEffect(true);
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  vfx->SetVisibilityOwner(hero);
  vfx->Present(5.0f, nullptr, false, nullptr);
  auto renderers = vfx->gameObject()->GetComponentsInChildren<engine::render::Renderer>(true);
  ASSERT_EQ(renderers.size(), 2u);
  for (auto* r : renderers) EXPECT_FALSE(r->forceRenderingOff());
  visible = false;
  // Visibility is asked again as frames pass, so one step is enough to hide the effect and one
  // more to show it again.
  FrameDriver::Step(kFrame);
  // Hiding uses a flag apart from enabled(), which ShowGeometry and Stop switch. Showing the
  // effect again therefore does not turn on a renderer that its shape has left off.
  for (auto* r : renderers) EXPECT_TRUE(r->forceRenderingOff());
  EXPECT_TRUE(vfx->IsPlaying());
  visible = true;
  FrameDriver::Step(kFrame);
  for (auto* r : renderers) EXPECT_FALSE(r->forceRenderingOff());
}

TEST_F(PooledCombatVfxTest, DissipatingLetsTheEffectFadeWhereItStands) {
  GameObject* shot = GameObject::Create("Shot");
  PooledCombatVfx* vfx = LineEffect();
  Releases r;
  int ended = 0;
  vfx->Play(Vector3(0), Identity(), 1.0f, r.Action());
  vfx->Present(5.0f, shot, false, [&] { ++ended; });
  // The fade replaces the 5 s presentation with 0.1 s and cuts the tie to the shot, so the move to
  // z = 9 below must not pull the effect along.
  vfx->DissipateTrail(vfx->Generation(), 0.1f);
  shot->transform().SetPosition(Vector3(0, 0, 9));
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_EQ(vfx->transform().position(), Vector3(0));
  EXPECT_EQ(r.count, 0);
  // After 3 frames (0.06 s) nothing has been released; after 6 (0.12 s) the fade is over. An
  // effect ended by fading does not run its end callback.
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(ended, 0);
}

TEST_F(PooledCombatVfxTest, ALightningTraceZigzagsAcrossTheLineWithItsEndsOnThePoints) {
  PooledCombatVfx* vfx = LineEffect();
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  auto profile = ShapeProfile(characters::UltimateTraceShape::Lightning);
  const Vector3 from(0, 0, 0), to(0, 0, 5);
  vfx->ShowGeometry(from, to, profile.get(), 0.0f, 0.0f);
  const auto& p = vfx->ShapePoints();
  EXPECT_EQ(p[0], from);
  EXPECT_EQ(p[32], to);
  // The 33 points make 32 equal steps, and the two ends are left out because they do not swing.
  // Point 8, for example, lies at x = 0.14 and z = 5 * 8 / 32 = 1.25, and point 9 at x = -0.14.
  for (int i = 1; i < 32; ++i) {
    const float expected = i % 2 == 0 ? 0.14f : -0.14f;  // side = right of the line (+X)
    EXPECT_NEAR(p[size_t(i)].x, expected, 1e-5f) << i;
    EXPECT_NEAR(p[size_t(i)].z, 5.0f * float(i) / 32.0f, 1e-4f) << i;
  }
  auto* line = vfx->shotTrace.get();
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(line->positionCount(), 33);
  EXPECT_FLOAT_EQ(line->startWidth(), profile->traceWidth);
  EXPECT_EQ(line->startColor(), profile->color.ToVector4());
}

TEST_F(PooledCombatVfxTest, AConeStopsItsRaysAtAWallButNotAtTargets) {
  // A wall 2 m ahead, 2 m wide; a target (a Health) stands in front of it on the left.
  auto* wall = GameObject::Create("Wall");
  // The centre at z = 2.5 and a depth of 1 put the near face at z = 2, the length expected of the
  // middle ray.
  wall->transform().SetPosition(Vector3(0, 0, 2.5f));
  wall->AddComponent<engine::physics::BoxCollider>()->SetSize(Vector3(2, 2, 1));
  auto* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(-1.5f, 0, 2.6f));
  target->AddComponent<engine::physics::BoxCollider>()->SetSize(Vector3(1, 2, 1));
  // The Health component is what makes this box a target. Without it the box would block the left
  // ray just as the wall blocks the middle one.
  target->AddComponent<combat::Health>();

  PooledCombatVfx* vfx = LineEffect();
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  auto profile = ShapeProfile(characters::UltimateTraceShape::Cone);
  // The cone is 6 m long and 60 degrees wide. Points 0 and 32 are both the apex, which closes the
  // outline, and points 1 to 31 are rays 2 degrees apart, so point 16 lies at 0 degrees.
  vfx->ShowGeometry(Vector3(0), Vector3(0, 0, 1), profile.get(), 6.0f, 60.0f);
  const auto& p = vfx->ShapePoints();
  EXPECT_EQ(p[0], Vector3(0));
  EXPECT_EQ(p[32], Vector3(0));
  EXPECT_NEAR(math::Magnitude(p[16]), 2.0f, 1e-3f);  // straight ahead: the wall's face
  // At -30 degrees the ray is at x = -1.15 when z = 2, just outside the wall's edge at -1. It then
  // enters the target's box, which spans x from -2 to -1, and must still reach its full 6 m.
  EXPECT_NEAR(math::Magnitude(p[1]), 6.0f, 1e-3f);   // through the target, beside the wall
  EXPECT_NEAR(math::Magnitude(p[31]), 6.0f, 1e-3f);
  // The outer rays lie at -30 and +30 degrees.
  EXPECT_NEAR(math::SignedAngle(math::kForward, p[1], math::kUp), -30.0f, 1e-3f);
  EXPECT_NEAR(math::SignedAngle(math::kForward, p[31], math::kUp), 30.0f, 1e-3f);
}

TEST_F(PooledCombatVfxTest, AJetFillsItsSurfaceInstead) {
  PooledCombatVfx* vfx = LineEffect(true);
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  auto* surface = vfx->jetSurface->gameObject();
  // Moves the surface away from the apex, so vertices written in world space by mistake would
  // show: the apex must come out at z = -1.
  surface->transform().SetLocalPosition(Vector3(0, 0, 1));
  auto profile = ShapeProfile(characters::UltimateTraceShape::Jet);
  vfx->ShowGeometry(Vector3(0), Vector3(0, 0, 1), profile.get(), 3.0f, 40.0f);
  EXPECT_FALSE(vfx->shotTrace->enabled());
  auto mesh = vfx->JetMesh();
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->vertexCount(), 33u);
  // 90 indices are 30 triangles: 31 rays leave 30 gaps, and each gap is filled by one triangle
  // from the apex.
  EXPECT_EQ(mesh->triangles().size(), 90u);
  EXPECT_EQ(mesh->name(), "Pooled jet surface");
  // Vertices in the surface's local space: the fan's apex sits 1 m behind the surface.
  EXPECT_NEAR(mesh->vertices()[0].z, -1.0f, 1e-5f);
  // The profile's alpha of 0.8 is scaled by 0.85 at the apex, giving 0.68, and by 0.5 at a ray's
  // end, giving 0.4, so the jet thins outward.
  EXPECT_NEAR(mesh->colors()[0].w, 0.8f * 0.85f, 1e-5f);
  EXPECT_NEAR(mesh->colors()[5].w, 0.8f * 0.5f, 1e-5f);
  EXPECT_TRUE(surface->GetComponent<engine::render::MeshRenderer>()->enabled());
  // The surface has to be switched off on Stop, or a recycled instance could go on showing its
  // last jet.
  vfx->Stop();
  EXPECT_FALSE(surface->GetComponent<engine::render::MeshRenderer>()->enabled());
}

TEST_F(PooledCombatVfxTest, AnInwardRingShrinksToEightPercentOfItsRadius) {
  PooledCombatVfx* vfx = LineEffect();
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  auto profile = ShapeProfile(characters::UltimateTraceShape::InwardRing);
  const Vector3 centre(1, 0, 1);
  // The ring shrinks over the presentation's time, so the 1 s set here is the scale for the radii
  // below.
  vfx->Present(1.0f, nullptr, false, nullptr);
  vfx->ShowGeometry(centre, centre + Vector3(0, 0, 1), profile.get(), 4.0f, 0.0f);
  EXPECT_NEAR(math::Distance(vfx->ShapePoints()[8], centre), 4.0f, 1e-4f);
  FrameDriver::StepFrames(25, kFrame);  // 0.5 s
  // Halfway, the radius has lost half of the 92 percent: 4 * (1 - 0.92 * 0.5) = 2.16.
  EXPECT_NEAR(math::Distance(vfx->ShapePoints()[8], centre), 2.16f, 1e-3f);
  FrameDriver::StepFrames(26, kFrame);  // the end
  EXPECT_FALSE(vfx->IsPlaying());
  // At the end 8 percent is left: 4 * 0.08 = 0.32. The last frame goes past 1 s, yet the radius
  // stops at this value, and the points can still be read after the release.
  EXPECT_NEAR(math::Distance(vfx->ShapePoints()[8], centre), 0.32f, 1e-3f);
}

TEST_F(PooledCombatVfxTest, ASlashBetweenStackedPointsSweepsAboutTheEffectsForward) {
  PooledCombatVfx* vfx = LineEffect();
  // The effect faces +X.
  vfx->Play(Vector3(0), math::LookRotation(math::kRight), 1.0f, nullptr);
  auto slash = ShapeProfile(characters::UltimateTraceShape::Slash);
  // The two points differ only in height, so they give no direction on the ground to aim the
  // slash. The effect's own forward, +X, has to serve, and ignoring it would aim the arc
  // elsewhere.
  vfx->ShowGeometry(Vector3(0), Vector3(0, 3, 0), slash.get(), 2.0f, 90.0f);
  const auto& p = vfx->ShapePoints();
  EXPECT_NEAR(p[16].x, 2.0f, 1e-4f);
  EXPECT_NEAR(p[16].z, 0.0f, 1e-4f);
  // The 90 degree arc is centred on the forward direction, so its 33 points run from -45 to +45
  // with point 16 in the middle, 2 m out.
  EXPECT_NEAR(math::SignedAngle(math::kRight, p[0], math::kUp), -45.0f, 1e-3f);
  EXPECT_NEAR(math::SignedAngle(math::kRight, p[32], math::kUp), 45.0f, 1e-3f);

  auto line = ShapeProfile(characters::UltimateTraceShape::Line);
  vfx->ShowGeometry(Vector3(0), Vector3(0, 3, 0), line.get(), 2.0f, 90.0f);
  // `p` refers to the effect's own points, so it already shows the new shape. A line needs no
  // ground direction: it runs straight up, with its middle at half of 3 m, and ignores the radius
  // and angle.
  EXPECT_EQ(p[0], Vector3(0));
  EXPECT_NEAR(p[16].y, 1.5f, 1e-5f);
  EXPECT_EQ(p[32], Vector3(0, 3, 0));
}

TEST_F(PooledCombatVfxTest, RingsAndRaisedTracesUseTheProfilesHeightAndRadius) {
  PooledCombatVfx* vfx = LineEffect();
  vfx->Play(Vector3(0), Identity(), 1.0f, nullptr);
  auto ring = ShapeProfile(characters::UltimateTraceShape::Ring);
  ring->traceHeight = 0.5f;
  // The ring is centred on the first point. The second lies 5 m further on and has no influence on
  // the circle, while the profile's height lifts the centre to y = 0.5.
  vfx->ShowGeometry(Vector3(2, 0, 0), Vector3(2, 0, 5), ring.get(), 3.0f, 0.0f);
  const auto& p = vfx->ShapePoints();
  for (int i = 0; i < 33; ++i) {
    EXPECT_NEAR(math::Distance(p[size_t(i)], Vector3(2, 0.5f, 0)), 3.0f, 1e-4f) << i;
  }
  EXPECT_NEAR(p[0].z, 3.0f, 1e-5f);  // starts on world forward
  // Point 8 of 32 steps is a quarter of the circle: x = 2 + 3 = 5.
  EXPECT_NEAR(p[8].x, 5.0f, 1e-4f);  // a quarter turn toward +X
}

TEST_F(PooledCombatVfxTest, AProjectileUsesItsOwnTrailOnlyWithoutAProfileEffect) {
  auto* g = GameObject::Create("Projectile");
  auto* trail = g->AddComponent<engine::render::TrailRenderer>();
  auto* presentation = g->AddComponent<ProjectilePresentation>();
  presentation->trail = trail;
  presentation->Begin();
  EXPECT_TRUE(trail->enabled());
  EXPECT_TRUE(trail->emitting());
  // A profile effect takes over the look of the shot, so the projectile's own trail is switched
  // off and stops emitting, or both would be drawn.
  presentation->UseProfileTrail(true);
  EXPECT_FALSE(trail->enabled());
  EXPECT_FALSE(trail->emitting());
  // Begin goes back to the own trail, so the choice of a profile trail does not carry over to the
  // next flight. It has to be made after Begin.
  presentation->Begin();
  EXPECT_TRUE(trail->enabled());
  EXPECT_TRUE(trail->emitting());
  // Deactivating the object ends emission without a separate call.
  g->SetActive(false);
  EXPECT_FALSE(trail->emitting());
}

TEST_F(PooledCombatVfxTest, TintedTrailsFadeToTransparentAtTheirEnd) {
  auto* g = GameObject::Create("Effect");
  auto* trail = g->AddComponent<engine::render::TrailRenderer>();
  auto* vfx = g->AddComponent<PooledCombatVfx>();
  vfx->TintTrails(Vector4(1, 0.5f, 0, 1), 0.3f);
  EXPECT_EQ(trail->startColor(), Vector4(1, 0.5f, 0, 1));
  // Only the alpha drops to 0 at the end. The colour itself is kept, so the trail fades without
  // shifting toward black.
  EXPECT_EQ(trail->endColor(), Vector4(1, 0.5f, 0, 0));
  EXPECT_FLOAT_EQ(trail->startWidth(), 0.3f);
  // The end is 5 percent of the start width: 0.3 * 0.05 = 0.015.
  EXPECT_FLOAT_EQ(trail->endWidth(), 0.015f);
}

// The built-in templates: the same effects and timing in both builds; the headless ones draw
// and emit nothing.
class EffectLibraryTest : public VfxTest,
                          public ::testing::WithParamInterface<bool /*headless*/> {};

TEST_P(EffectLibraryTest, BuiltInTemplatesKeepTheirTimingAndDrawOnlyInTheWindowBuild) {
  const bool headless = GetParam();
  // Has to come after SetUp, which switches headless off, and before the library is registered and
  // instances are made, so that the templates are built for the chosen mode.
  Runtime::SetHeadless(headless);
  RegisterEffectLibrary();
  CombatVfxPool* pool = nullptr;
  {
    // The block ends the scope, and the pool wakes with its default templates set. It must close
    // before the counts below, since waking is what fills the pools.
    engine::core::ConstructionScope scope;
    pool = GameObject::Create("Tank")->AddComponent<CombatVfxPool>();
    UseDefaultTemplates(*pool);
  }
  for (auto type : {CombatVfxType::Muzzle, CombatVfxType::Impact, CombatVfxType::Explosion,
                    CombatVfxType::Ability}) {
    EXPECT_EQ(pool->TypedIdleCount(type), 4);
    pool->Play(type, Vector3(0), Identity(), 1.0f, nullptr);
  }
  // 0.06 s is early enough to catch the effects while they still have live particles.
  FrameDriver::StepFrames(3, kFrame);
  int particles = 0, materials = 0;
  for (auto* ps : engine::core::FindObjectsByType<engine::render::ParticleSystem>()) {
    particles += ps->particleCount();
  }
  for (auto* r : engine::core::FindObjectsByType<engine::render::Renderer>()) {
    if (r->sharedMaterial()) ++materials;
  }
  // Headless must give exactly zero of both, while the window build needs only some: the numbers
  // there depend on how each effect is authored.
  if (headless) {
    EXPECT_EQ(particles, 0);
    EXPECT_EQ(materials, 0);
  } else {
    EXPECT_GT(particles, 0);
    EXPECT_GT(materials, 0);
  }
  // Every effect is back in its pool within two seconds in both builds.
  FrameDriver::StepFrames(100, kFrame);
  for (auto type : {CombatVfxType::Muzzle, CombatVfxType::Impact, CombatVfxType::Explosion,
                    CombatVfxType::Ability}) {
    // All 4 of each type are idle again in both modes. Headless effects have no particles to wait
    // for, so this also shows that they do not stay lent out.
    EXPECT_EQ(pool->TypedIdleCount(type), 4);
  }
  Runtime::SetHeadless(false);
}

// Runs the test once per mode and names the runs, so a failure shows "Window" or "Headless"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Builds, EffectLibraryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Headless" : "Window"; });

}  // namespace
}  // namespace brasswold::vfx::testing

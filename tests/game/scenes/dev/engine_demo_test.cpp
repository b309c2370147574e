// The engine demo scene runs headless (null back end) with everything it shows in place.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "game/scenes/dev/engine_demo.h"

namespace engine::render {
namespace {

// Plays two simulated seconds of the demo scene on the null back end, then inspects the records of
// the last frame to see which kinds of renderer drew. The runtime is reset first and the back end
// started before the scene loads; both are torn down at the end.
TEST(EngineDemo, RunsHeadlessAndDrawsEveryKindOfRenderer) {
  engine::core::Runtime::Reset();
  brasswold::scenes::dev::RegisterEngineDemoScene();
  RenderSystem::StartNull();
  // Capture starts before the load, so errors and warnings from loading count as well as those
  // from the 120 frames.
  engine::core::LogCapture logs;
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(brasswold::scenes::dev::kEngineDemoScene));
  engine::core::FrameDriver::StepFrames(120, 1.0 / 60.0);
  EXPECT_EQ(logs.Count(engine::core::LogLevel::Error), 0u);
  EXPECT_EQ(logs.Count(engine::core::LogLevel::Warning), 0u);
  EXPECT_EQ(RenderSystem::lastFrameStats().cameras, 2);  // preview texture, then the screen

  bool line = false, trail = false, particles = false, billboards = false, glass = false;
  for (const DrawRecord& d : RenderSystem::lastFrameDraws()) {
    // The cast gives null for a renderer of another type, and |= keeps an earlier match, so one
    // record of each kind is enough.
    line |= dynamic_cast<const LineRenderer*>(d.renderer) != nullptr;
    trail |= dynamic_cast<const TrailRenderer*>(d.renderer) != nullptr;
    particles |= dynamic_cast<const ParticleSystemRenderer*>(d.renderer) != nullptr;
    billboards |= dynamic_cast<const BillboardBatch*>(d.renderer) != nullptr;
    // One record must be both transparent and named Glass; an opaque draw of that object does not
    // count.
    glass |= d.transparent && d.renderer->gameObject()->name() == "Glass";
  }
  EXPECT_TRUE(line);
  EXPECT_TRUE(trail);
  EXPECT_TRUE(particles);
  EXPECT_TRUE(billboards);
  EXPECT_TRUE(glass);
  auto* sparks = engine::core::FindObjectByName("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_GT(sparks->particleCount(), 50);
  auto* hero = engine::core::FindObjectByName("Hero");
  EXPECT_GT(glm::length(hero->transform().position()), 7.0f);  // running its laps
  EXPECT_TRUE(hero->GetComponent<engine::anim::Animator>()->hasController());
  // Fails only when the batch is empty and the command count is 0; either one alone showing
  // overlay content passes.
  EXPECT_FALSE(OverlayBatch::frame().empty() &&
               RenderSystem::lastFrameStats().overlayCommands == 0);
  RenderSystem::Stop();
  engine::core::Runtime::Reset();
}

}  // namespace
}  // namespace engine::render

// The application host without a window: the null back end, the debug GUI pass, and what a
// headless run cannot do.

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/core.h"
#include "engine/render/host.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine::render {
namespace {

// Counts its GUI calls, so a test can tell from `calls` whether the GUI pass reached the component
// in a given step. It submits a real window, which gives the pass something to draw.
class DebugBox : public engine::core::Component {
 public:
  void OnGUI() override {
    ++calls;
    ImGui::Begin("Combat debug");
    ImGui::Text("hp %d", 100);
    ImGui::End();
  }
  int calls = 0;
};

TEST(HeadlessHost, RunsTheSceneAndTheGuiPassWithoutDrawing) {
  // The runtime is static state shared by the tests in this binary, so each one starts from an
  // empty scene.
  engine::core::Runtime::Reset();
  WindowOptions o;
  o.headless = true;
  o.width = 1024;
  o.height = 768;
  ASSERT_TRUE(Host::Open(o));
  EXPECT_TRUE(Host::headless());
  EXPECT_TRUE(engine::core::Runtime::headless());
  EXPECT_EQ(RenderSystem::backend(), BackendKind::Null);
  EXPECT_EQ(Screen::width(), 1024);
  auto* box = engine::core::GameObject::Create("Overlay")->AddComponent<DebugBox>();
  EXPECT_FALSE(Host::PumpEvents().quit);
  engine::core::FrameDriver::Step();
  Host::Present();
  EXPECT_EQ(box->calls, 1);
  // A new GUI window measures itself in its first frame and shows from the second.
  engine::core::FrameDriver::Step();
  EXPECT_EQ(box->calls, 2);
  EXPECT_TRUE(RenderSystem::lastFrameStats().guiDrawn);
  // With the pass off the step still runs, but OnGUI is not called, so the count stays at 2.
  RenderSystem::SetGuiPassEnabled(false);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(box->calls, 2);
  RenderSystem::SetGuiPassEnabled(true);
  {
    // The capture must exist before the call whose error it is to catch.
    engine::core::LogCapture logs;
    EXPECT_FALSE(Host::SaveScreenshot("/nonexistent/never.png"));
    EXPECT_TRUE(logs.Contains(engine::core::LogLevel::Error, "headless"));
  }
  // The scene is torn down while the host is still open; the host closes after it.
  engine::core::Runtime::Reset();
  Host::Close();
  EXPECT_FALSE(Host::isOpen());
  EXPECT_EQ(RenderSystem::backend(), BackendKind::None);
  Screen::ResetForTests();
}

TEST(HeadlessHost, OpensNoGuiFrameWhileNothingHasAnOnGui) {
  engine::core::Runtime::Reset();
  WindowOptions o;
  o.headless = true;
  ASSERT_TRUE(Host::Open(o));
  // A component that does not override OnGUI must not be enough to open a GUI frame.
  struct Plain : engine::core::Component {};
  engine::core::GameObject::Create("Plain")->AddComponent<Plain>();
  engine::core::FrameDriver::Step();
  // Baseline for the ImGui frame counter, which advances only when a new GUI frame begins.
  const int frames = ImGui::GetFrameCount();
  // Input the skipped frames would have taken must not pile up.
  ImGui::GetIO().AddInputCharacter('x');
  ImGui::GetIO().MouseWheel = 1;
  engine::core::FrameDriver::Step();
  EXPECT_EQ(ImGui::GetFrameCount(), frames);
  EXPECT_FALSE(RenderSystem::lastFrameStats().guiDrawn);
  EXPECT_TRUE(ImGui::GetIO().InputQueueCharacters.empty());
  EXPECT_EQ(ImGui::GetIO().MouseWheel, 0);

  auto* box = engine::core::GameObject::Create("Overlay")->AddComponent<DebugBox>();
  engine::core::FrameDriver::Step();
  engine::core::FrameDriver::Step();
  EXPECT_EQ(box->calls, 2);
  // The skipped step added nothing, so the baseline plus these two steps is exact.
  EXPECT_EQ(ImGui::GetFrameCount(), frames + 2);
  EXPECT_TRUE(RenderSystem::lastFrameStats().guiDrawn);
  // Removing the only component with an OnGUI must stop the pass in the very next step.
  engine::core::GameObject::Destroy(box->gameObject());
  engine::core::FrameDriver::Step();
  EXPECT_FALSE(RenderSystem::lastFrameStats().guiDrawn);
  engine::core::Runtime::Reset();
  Host::Close();
  Screen::ResetForTests();
}

}  // namespace
}  // namespace engine::render

// Escape is the way out of every development scene, unless the scene's own screens take it.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "game/game.h"
#include "game/input/escape_press.h"
#include "game/scenes/dev/audio_range.h"
#include "game/scenes/dev/combat_range.h"
#include "game/scenes/dev/engine_demo.h"
#include "game/scenes/dev/hero_attack_range.h"
#include "game/scenes/dev/hero_gallery.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/dev/ui_demo.h"

namespace brasswold::scenes::dev {
namespace {

using engine::core::FrameDriver;
using engine::core::Runtime;
using engine::input::Key;
using engine::input::ScriptedInput;

// Loads each development scene, taps Escape on a scripted keyboard and checks that a quit is
// requested within one frame, with exit code 0. A second test puts a component into a scene that
// takes the press first, and expects no quit. The quit request lives in Runtime, which is why it
// is reset around each test.
class QuitOnEscapeTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(QuitOnEscapeTest, EscapeEndsEveryDevelopmentScene) {
  RegisterGame();
  brasswold::scenes::dev::RegisterEngineDemoScene();
  brasswold::scenes::dev::RegisterUiDemoScene();
  for (std::string_view scene :
       {std::string_view(brasswold::scenes::dev::kEngineDemoScene),
        std::string_view(brasswold::scenes::dev::kUiDemoScene), kCombatRangeScene,
        kHeroAttackRangeScene, kHeroGalleryScene, kAudioRangeScene}) {
    SCOPED_TRACE(scene);
    // The quit request of the scene before would still stand without this reset, and the check
    // before the tap would fail. The keyboard is added after it, for the same fresh state.
    Runtime::Reset();
    ScriptedInput::AddKeyboard();
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scene));
    // Frames without input show that the scene does not ask to quit by itself.
    FrameDriver::StepFrames(3, 1.0 / 60.0);
    EXPECT_FALSE(Runtime::quitRequested());
    ScriptedInput::Tap(Key::Escape);
    FrameDriver::StepFrames(1, 1.0 / 60.0);
    EXPECT_TRUE(Runtime::quitRequested());
    EXPECT_EQ(Runtime::exitCode(), 0);
  }
}

// Stands for a screen that closes itself with Escape.
class EscapeTaker : public engine::core::Component {
 public:
  void Update() override {
    if (input::EscapePress::Take()) ++taken;
  }
  int taken = 0;
};

TEST_F(QuitOnEscapeTest, APressTheSceneTookDoesNotQuit) {
  RegisterDevScene("Dev/TestEscapeTaker", [](engine::core::Scene&) {
    engine::core::GameObject::Create("Dialog")->AddComponent<EscapeTaker>();
  });
  ScriptedInput::AddKeyboard();
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate("Dev/TestEscapeTaker"));
  FrameDriver::StepFrames(2, 1.0 / 60.0);
  ScriptedInput::Tap(Key::Escape);
  FrameDriver::StepFrames(1, 1.0 / 60.0);
  // A count of one shows that the press did arrive and was taken once, so the missing quit below
  // is not just a lost key.
  EXPECT_EQ(engine::core::FindFirstObjectByType<EscapeTaker>()->taken, 1);
  EXPECT_FALSE(Runtime::quitRequested());
}

}  // namespace
}  // namespace brasswold::scenes::dev

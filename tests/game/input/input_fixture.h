#pragma once
// A clean run for the player's input: fresh runtime and devices, the settings read from an
// empty preference file of the test's own, the presentation statics as at program start, a
// 1280 x 720 desktop screen without dpi (2 pixels per logical unit).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "game/common/runtime_platform.h"
#include "game/input/input_presentation_service.h"
#include "game/settings/game_settings.h"
#include "game/settings/quality_levels.h"

namespace brasswold::input::testing {

class InputFixture : public ::testing::Test {
 protected:
  using S = engine::input::ScriptedInput;
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("bw-input-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::platform::Preferences::SetFilePath((dir_ / "preferences.json").string());
    Clean();
    S::AddKeyboardAndMouse();
  }

  void TearDown() override {
    Clean();
    engine::platform::Preferences::Unload();
    std::filesystem::remove_all(dir_);
  }

  static void Clean() {
    engine::core::Runtime::Reset();
    InputPresentationService::ResetStatics();
    settings::GameSettings::ResetForProgramStart();
    settings::QualityLevels::ResetForTests();
    engine::render::Screen::ResetForTests();
    WebInputEnvironment::ResetForTests();
    common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Desktop);
  }

  static void Frame(int frames = 1) { engine::core::FrameDriver::StepFrames(frames, kFrame); }
  // Frames until at least `seconds` of unscaled time have passed.
  static void Wait(double seconds) {
    const double until = engine::core::Time::unscaledTime() + seconds;
    while (engine::core::Time::unscaledTime() < until) Frame();
  }

  std::filesystem::path dir_;
};

}  // namespace brasswold::input::testing

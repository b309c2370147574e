// The audio range scene on a real OpenAL device, recorded through OpenAL Soft's wave-file
// driver: the tone the scene plays at 3, 6, 12, 24 and 36 m comes out of the device at 3 / d
// of its level at 3 m, the one at 48 m not at all, and lowering the effects volume in the
// settings lowers the next round.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/scenes/dev/audio_range.h"
#include "game/settings/game_settings.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/recorded_levels.h"

namespace brasswold::audio::testing {
namespace {

namespace fs = std::filesystem;

// Runs frames on the real clock until `done` holds (or a time-out).
template <class Done>
void RunUntil(Done done, double timeout = 15.0) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto last = start;
  while (!done() && clock::now() - start < std::chrono::duration<double>(timeout)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    const auto now = clock::now();
    engine::core::FrameDriver::Step(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

TEST(AudioRangeRecording, TheToneFallsOffWithDistanceAndTheEffectsVolumeLowersIt) {
  const char* recording = std::getenv("BRASSWOLD_RECORDING");
  if (!recording) GTEST_SKIP() << "runs as its own CTest entry with the wave-file driver";
  const fs::path dir = fs::temp_directory_path() / ("bw-range-" + std::to_string(getpid()));
  fs::create_directories(dir);
  engine::platform::Preferences::SetFilePath((dir / "preferences.json").string());

  brasswold::testing::StartFreshGame();
  engine::core::Runtime::SetDevMode(true);
  ASSERT_TRUE(engine::audio::AudioSystem::StartDevice());
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  // Only the tone: no music under it.
  settings::GameSettings::SetMusicVolume(0.0f);
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::dev::kAudioRangeScene));
  auto* driver = engine::core::FindFirstObjectByType<scenes::dev::AudioRangeDriver>();
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(driver->tone) << "the range tone is one of the built sounds";
  // Long enough that one tone has ended, in the device's own time, before the next starts.
  driver->interval = 1.0f;

  // One round at full effects volume, then the effects at half for the first two distances.
  RunUntil([&] { return driver->step() == 5; });
  EXPECT_FALSE(driver->lastPlayed()) << "48 m is culled";
  settings::GameSettings::SetSfxVolume(0.5f);
  RunUntil([&] { return driver->step() == 1; });
  RunUntil([] { return false; }, 1.0);
  engine::core::Runtime::Reset();
  engine::audio::AudioSystem::Stop();  // closes the device, which finishes the file

  const std::vector<double> levels = brasswold::testing::RecordedStretchLevels(recording);
  const std::vector<double> expected = {1.0, 0.5, 0.25, 0.125, 1.0 / 12.0, 0.5, 0.25};
  std::string heard;
  for (double l : levels) heard += std::to_string(l) + " ";
  ASSERT_EQ(levels.size(), expected.size()) << "levels: " << heard;
  for (size_t i = 0; i < expected.size(); ++i) {
    ::testing::Test::RecordProperty("level" + std::to_string(i),
                                    std::to_string(levels[i] / levels[0]));
    EXPECT_NEAR(levels[i] / levels[0], expected[i], expected[i] * 0.12) << "play " << i;
  }
  engine::core::Runtime::SetDevMode(false);
  settings::GameSettings::ResetForProgramStart();
  engine::platform::Preferences::Unload();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brasswold::audio::testing

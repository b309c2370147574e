// The run loop's hooks: called in order around every frame, and a fixed step that clocks window
// frames while headless frames keep their own 60 Hz clock. A window run needs a display: its
// case skips itself without one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/brasswold/app.h"
#include "apps/brasswold/cli.h"
#include "engine/core/time.h"

namespace brasswold::app {
namespace {

std::string DataDirectory(const std::string& name) {
  const char* base = std::getenv("BRASSWOLD_DATA_DIR");
  std::filesystem::path dir =
      std::filesystem::path(base && *base ? base : "/tmp") / ("frame-loop-" + name);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct Seen {
  std::vector<std::string> calls;
  std::vector<double> clock;  // the game clock after each frame
};

Seen RunThreeFrames(bool headless, const std::string& name) {
  std::vector<std::string> args = {"--frames", "3", "--data-dir", DataDirectory(name)};
  if (headless) args.push_back("--headless");
  auto parsed = ParseCommandLine(args);
  EXPECT_EQ(parsed.error, "");
  Seen seen;
  FrameLoopHooks hooks;
  // A quarter second is no real frame's length, and is exact in binary.
  hooks.fixedWindowStep = 0.25;
  hooks.afterOpen = [&] { seen.calls.push_back("open"); };
  hooks.beforeFrame = [&](long f) { seen.calls.push_back("before " + std::to_string(f)); };
  hooks.afterFrame = [&](long f) {
    seen.calls.push_back("after " + std::to_string(f));
    seen.clock.push_back(engine::core::Time::unscaledTime());
  };
  EXPECT_EQ(Run(parsed.options, hooks), 0);
  return seen;
}

const std::vector<std::string> kThreeFrames = {"open",    "before 0", "after 0", "before 1",
                                               "after 1", "before 2", "after 2"};

TEST(FrameLoopTest, HeadlessFramesKeepTheirOwnClockWhateverTheWindowStep) {
  const Seen seen = RunThreeFrames(true, "headless");
  EXPECT_EQ(seen.calls, kThreeFrames);
  ASSERT_EQ(seen.clock.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(seen.clock[i], double(i + 1) / 60.0, 1e-12) << i;
}

TEST(FrameLoopTest, WindowFramesAdvanceByTheFixedStep) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display for a window";
  const Seen seen = RunThreeFrames(false, "window");
  EXPECT_EQ(seen.calls, kThreeFrames);
  EXPECT_EQ(seen.clock, (std::vector<double>{0.25, 0.5, 0.75}));
}

}  // namespace
}  // namespace brasswold::app

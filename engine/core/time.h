#pragma once
// Frame time. Game timers use scaled time (time scale 0 pauses: frames still run with a
// deltaTime of 0 and no fixed steps); input timing, UI animation and throttles use unscaled
// time. Inside a fixed step deltaTime reads the fixed step.

#include <cstdint>
#include <functional>

namespace engine::core {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();          // scaled seconds since start, frozen at time scale 0
  static double unscaledTime();  // seconds since start, frame-stable
  static double fixedTime();
  static float fixedDeltaTime();  // 0.02 s
  static float timeScale();
  static void SetTimeScale(float scale);  // negative counts as 0
  static float maximumDeltaTime();        // cap of one frame's scaled time for fixed steps
  static uint64_t frameCount();
  static bool inFixedTimeStep();
  // Seconds since the process started, read now (not frame-stable).
  static double realtimeSinceStartup();
  // Milliseconds of a monotonic clock as a signed 32-bit value; wraps negative.
  static int32_t TickCount();
  // Wall-clock UTC in Unix seconds; injectable for tests.
  static double UtcNow();
  static void SetUtcNowOverride(std::function<double()> clock);

 private:
  friend class Runtime;
  friend class FrameDriver;
};

}  // namespace engine::core

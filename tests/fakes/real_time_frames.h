#pragma once
// Frames stepped against a server that answers in real time (a loopback HTTPS server, a child
// process): each frame naps so the server's threads get their turn, until a condition holds.
// The limit only keeps a broken case from hanging; it is never what a test measures.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/runtime.h"

namespace brasswold::testing {

struct RealTimeFrames {
  std::chrono::milliseconds limit{std::chrono::seconds(30)};
  // Between frames; a client whose time-outs must keep their real length paces frames to them.
  std::chrono::milliseconds nap{1};
  double frameDelta = 1.0 / 60.0;
  // Runs after every frame (to record what a screen showed on the way).
  std::function<void()> afterFrame = nullptr;
};

// Steps frames until `done` holds; true when it does, false when the limit passed first.
inline bool StepFramesUntil(const std::function<bool()>& done, const RealTimeFrames& how = {}) {
  const auto end = std::chrono::steady_clock::now() + how.limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine::core::FrameDriver::Step(how.frameDelta);
    if (how.afterFrame) how.afterFrame();
    std::this_thread::sleep_for(how.nap);
  }
  return true;
}

}  // namespace brasswold::testing

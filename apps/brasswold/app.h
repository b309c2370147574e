#pragma once
// Boot and run loop of the game executable.

#include <functional>

#include "apps/brasswold/cli.h"

namespace brasswold::app {

// How the run loop is clocked and watched. The game's own run leaves it empty: window frames
// follow the real clock. A benchmark steps window frames on a fixed clock and reads what each
// frame costs.
struct FrameLoopHooks {
  // Seconds each window frame advances instead of the real time that passed (0: the real clock).
  double fixedWindowStep = 0;
  // Right after the window (or the null host) opens, before the first scene loads.
  std::function<void()> afterOpen;
  // Around each frame of the loop (events, step and present), numbered from 0.
  std::function<void(long frame)> beforeFrame;
  std::function<void(long frame)> afterFrame;
};

// Runs the game with parsed options and returns the process exit code.
int Run(const Options& options, const FrameLoopHooks& hooks = {});

// What each area registers before the first frame: scenes, templates, asset types and the
// start-up hooks.
void RegisterEverything();

}  // namespace brasswold::app

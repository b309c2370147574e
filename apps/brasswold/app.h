#pragma once
// Boot and run loop of the game executable.

#include "apps/brasswold/cli.h"

namespace brasswold::app {

// Runs the game with parsed options and returns the process exit code.
int Run(const Options& options);

// What each area registers before the first frame: scenes, templates, asset types and the
// start-up hooks.
void RegisterEverything();

}  // namespace brasswold::app

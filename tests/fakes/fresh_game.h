#pragma once
// The state a test of game code starts from: an empty runtime, the game's areas registered
// (once per program) and the program-load reset hooks run, as the executable does before its
// first scene.

#include "engine/core/core.h"
#include "game/game.h"

namespace brasswold::testing {

inline void StartFreshGame() {
  engine::core::Runtime::Reset();
  static const bool registered = [] {
    RegisterGame();
    return true;
  }();
  (void)registered;
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
}

}  // namespace brasswold::testing

#include "game/progression/registration.h"

#include "engine/core/runtime.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::progression {

void RegisterProgression() {
  static const bool resetOnRuntimeReset = [] {
    engine::core::Runtime::AddResetCallback([] { LocalHeroProgression::ResetForProgramStart(); });
    return true;
  }();
  (void)resetOnRuntimeReset;
}

}  // namespace brasswold::progression

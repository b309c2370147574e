/*
 * Ties the input presentation service to start-up: its statics are cleared at the reset stage,
 * then it bootstraps before the first scene.
 */
#include "game/input/registration.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/input/input_presentation_service.h"

namespace brasswold::input {

void RegisterInput() {
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "InputPresentationService",
                         [] { InputPresentationService::ResetStatics(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "InputPresentationService",
                         [] { InputPresentationService::Bootstrap(); });
  // The static's initializer runs once per process, so further calls add no second callback.
  static const bool resetWithRuntime = [] {
    engine::core::Runtime::AddResetCallback([] { InputPresentationService::ResetStatics(); });
    return true;
  }();
  (void)resetWithRuntime;
}

}  // namespace brasswold::input

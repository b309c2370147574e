/*
 * Ties the updater into program start: the configuration type becomes loadable, the start-up gates
 * are reset in the Reset stage, and BootUpdater::Bootstrap runs before the first scene.
 */
#include "game/updates/registration.h"

#include "engine/assets/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/updates/boot_updater.h"
#include "game/updates/update_bootstrap.h"
#include "game/updates/update_configuration.h"

namespace brasswold::updates {

void RegisterUpdates() {
  engine::assets::Resources::RegisterType<UpdateConfiguration>();
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset, "UpdateBootstrap",
                                       [] { UpdateBootstrap::ResetForProgramStart(); });
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::BeforeFirstScene,
                                       "UpdateBootstrap", [] { BootUpdater::Bootstrap(); });
  // A function-local static is initialised once, so calling RegisterUpdates again adds no second
  // reset callback.
  static const bool resetOnRuntimeReset = [] {
    engine::core::Runtime::AddResetCallback([] { UpdateBootstrap::ResetForProgramStart(); });
    return true;
  }();
  (void)resetOnRuntimeReset;
}

}  // namespace brasswold::updates

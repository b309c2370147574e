/*
 * Registers CloudConfiguration as a loadable asset type and hands the engine three start-up
 * callbacks: two that clear process-wide state in the Reset stage, and one that bootstraps the
 * account service in the BeforeFirstScene stage.
 */
#include "game/cloud/registration.h"

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_configuration.h"
#include "game/cloud/payment_diagnostics.h"

namespace brasswold::cloud {

void RegisterCloud() {
  using engine::core::StartupHooks;
  engine::assets::Resources::RegisterType<CloudConfiguration>();
  StartupHooks::Register(StartupHooks::Stage::Reset, "CloudAccountService",
                         [] { CloudAccountService::ResetState(); });
  StartupHooks::Register(StartupHooks::Stage::Reset, "PaymentDiagnostics",
                         [] { PaymentDiagnostics::Reset(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "CloudAccountService",
                         [] { CloudAccountService::Bootstrap(); });
}

}  // namespace brasswold::cloud

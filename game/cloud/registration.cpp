#include "game/cloud/registration.h"

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_configuration.h"

namespace brasswold::cloud {

void RegisterCloud() {
  using engine::core::StartupHooks;
  engine::assets::Resources::RegisterType<CloudConfiguration>();
  StartupHooks::Register(StartupHooks::Stage::Reset, "CloudAccountService",
                         [] { CloudAccountService::ResetState(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "CloudAccountService",
                         [] { CloudAccountService::Bootstrap(); });
}

}  // namespace brasswold::cloud

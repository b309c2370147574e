#include "game/cover/registration.h"

#include "engine/assets/resources.h"
#include "game/cover/bush_stealth_settings.h"

namespace brasswold::cover {

void RegisterCover() {
  engine::assets::Resources::RegisterType<BushStealthSettings>();
}

}  // namespace brasswold::cover

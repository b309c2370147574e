#include "game/maps/registration.h"

#include "engine/assets/resources.h"
#include "game/maps/bush_stealth_settings.h"

namespace brasswold::maps {

void RegisterMaps() {
  engine::assets::Resources::RegisterType<BushStealthSettings>();
}

}  // namespace brasswold::maps

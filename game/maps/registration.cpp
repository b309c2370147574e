/*
 * Makes the map asset types known to the engine's resources; a further type would need its own
 * call here.
 */
#include "game/maps/registration.h"

#include "engine/assets/resources.h"
#include "game/maps/game_mode_map_pool.h"
#include "game/maps/map_asset_catalog.h"

namespace brasswold::maps {

void RegisterMaps() {
  engine::assets::Resources::RegisterType<MapAssetCatalog>();
  engine::assets::Resources::RegisterType<GameModeMapPool>();
}

}  // namespace brasswold::maps

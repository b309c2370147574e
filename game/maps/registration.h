#pragma once

namespace brasswold::maps {

// The maps' asset types (the bush stealth settings, the map asset catalogue, the map pools).
void RegisterMaps();

}  // namespace brasswold::maps

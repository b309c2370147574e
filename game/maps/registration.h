#pragma once

namespace brasswold::maps {

// The maps' asset types (the map asset catalogue, the map pools).
void RegisterMaps();

}  // namespace brasswold::maps

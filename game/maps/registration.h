#pragma once

namespace brasswold::maps {

// The maps' asset types (the bush stealth settings).
void RegisterMaps();

}  // namespace brasswold::maps

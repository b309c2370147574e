#pragma once

namespace brasswold::cover {

// The bush stealth settings asset type, and the bush system of every match that starts.
void RegisterCover();

}  // namespace brasswold::cover

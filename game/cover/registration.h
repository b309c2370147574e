#pragma once

namespace brasswold::cover {

// The bush stealth settings asset type.
void RegisterCover();

}  // namespace brasswold::cover

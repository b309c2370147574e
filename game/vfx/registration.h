#pragma once

namespace brasswold::vfx {

// Effect profiles.
void RegisterVfx();

}  // namespace brasswold::vfx

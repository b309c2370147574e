#pragma once

namespace brasswold::vfx {

// Effect profiles and the built-in effect templates.
void RegisterVfx();

}  // namespace brasswold::vfx

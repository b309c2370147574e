#pragma once
// The version of this engine as downloaded content names it: an archive of assets is built for
// one engine version and is refused by any other, since its formats follow the engine.

#include <string_view>

namespace engine::core {

inline constexpr std::string_view kEngineVersion = "brasswold-engine-1";

}  // namespace engine::core

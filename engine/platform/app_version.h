#pragma once
// The application's version as the build names it ("0.1.0").

#include <string_view>

namespace engine::platform {

std::string_view AppVersion();

}  // namespace engine::platform

#pragma once
// Where the settings screen was opened from: the lobby, or the pause menu of a match (which
// keeps the wallet and account entry switched off).

#include <cstdint>

namespace brasswold::settings {

enum class SettingsReturnContext : int32_t { Lobby = 0, Pause = 1 };

}  // namespace brasswold::settings

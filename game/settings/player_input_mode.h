#pragma once
// The controls the player chose: stored by the settings, resolved by the input presentation.

#include <cstdint>

#include "engine/assets/enum_names.h"

namespace brasswold::settings {

// The control preference (all three values) and, once resolved, the active presentation mode
// (never Auto).
enum class PlayerInputMode : int32_t { Auto = 0, PC = 1, Mobile = 2 };

inline engine::assets::EnumNames<PlayerInputMode> DescribeEnum(PlayerInputMode) {
  return {{"Auto", PlayerInputMode::Auto},
          {"PC", PlayerInputMode::PC},
          {"Mobile", PlayerInputMode::Mobile}};
}

}  // namespace brasswold::settings

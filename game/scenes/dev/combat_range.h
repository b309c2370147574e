#pragma once
// A development range for a plain tank ("--dev --scene combat-range"): a tank driven by a
// scripted command source circles a ring of practice targets, turning its hull and turret at
// their rates, firing its magazine (cooldown and recharge) with exploding shells, and fires a
// rocket barrage whenever its ultimate meter is full. A friendly dummy stands among the
// targets: the tank's friendly fire is off, so explosions pass it by. The follow camera keeps
// the tank in view, and a gallery along the south edge draws the eight trace shapes in turn.
// A report line every few seconds says what happened.

#include <string_view>

namespace brasswold::scenes::dev {

inline constexpr std::string_view kCombatRangeScene = "Dev/CombatRange";

// Names the code and tests look up.
inline constexpr std::string_view kCombatRangeTank = "Practice Tank";
inline constexpr std::string_view kCombatRangeFriend = "Friendly Dummy";
inline constexpr std::string_view kCombatRangeGallery = "Shape Gallery";

void RegisterCombatRange();

}  // namespace brasswold::scenes::dev

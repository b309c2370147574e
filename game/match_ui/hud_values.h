#pragma once
// The small rules the match screens share when they turn match values into what a label or a
// bar shows.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::ui {
class Slider;
}
namespace brasswold::combat {
class TankWeapon;
}

namespace brasswold::match_ui {

// The whole seconds a clock shows for `remaining`: rounded up, never below 0 (61.2 s shows
// 01:02, 0.4 s 00:01).
int32_t WholeSecondsLeft(float remaining);

// Sets a bar to a fraction of its range without raising its change notification.
void SetNormalized(engine::ui::Slider* slider, float normalized);

// What the player's weapon block shows.
struct WeaponReadout {
  enum class State { None, Reloading, CoolingDown, Ready };
  State state = State::None;
  // The magazine bar (the recharging round counted in part), 0..1.
  float magazine = 0;
  // The attack overlay: the recharge still to go while the magazine is empty, else the shot
  // cooldown; full without a weapon.
  float cooldownFill = 1;
  // The recharge or cooldown left while reloading or cooling down.
  double seconds = 0;
  double ammo = 0;
  double capacity = 0;
};
WeaponReadout ReadWeapon(const combat::TankWeapon* weapon);

// A text that must show as it stands inside a format: its braces doubled.
std::string LiteralFormat(std::string_view text);

}  // namespace brasswold::match_ui

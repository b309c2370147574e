/*
 * Turns raw match values into bounded numbers and text that widgets can show, with a fallback for
 * missing objects and for counts or times outside their range.
 */
#include "game/match_ui/hud_values.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/slider.h"
#include "game/combat/tank_weapon.h"

namespace brasswold::match_ui {

int32_t WholeSecondsLeft(float remaining) {
  // Written as a negation so that NaN, too, gives 0.
  if (!(remaining > 0)) return 0;
  // The cap keeps the cast inside int32_t, even for an infinite time.
  return static_cast<int32_t>(std::min(std::ceil(static_cast<double>(remaining)), 2.0e9));
}

void SetNormalized(engine::ui::Slider* slider, float normalized) {
  if (!slider) return;
  const float min = slider->minValue();
  slider->SetValueWithoutNotify(min + (slider->maxValue() - min) * normalized);
}

WeaponReadout ReadWeapon(const combat::TankWeapon* weapon) {
  WeaponReadout r;
  if (!weapon) return r;
  const int32_t ammo = weapon->CurrentAmmo();
  const int32_t capacity = weapon->AmmoCapacity();
  const bool full = ammo >= capacity;
  const bool empty = ammo <= 0;
  r.ammo = ammo;
  r.capacity = capacity;
  if (capacity > 0) {
    const float partial = full ? 0.0f : weapon->NormalizedAmmoRecharge();
    // With 2 of 4 rounds and the next half recharged, the bar stands at 2.5 / 4 = 0.625.
    r.magazine = std::clamp((static_cast<float>(ammo) + partial) / capacity, 0.0f, 1.0f);
  }
  // An empty magazine recharged to 0.25 leaves 0.75 of the overlay.
  r.cooldownFill = std::clamp(
      empty ? 1 - weapon->NormalizedAmmoRecharge() : weapon->NormalizedCooldown(), 0.0f, 1.0f);
  if (empty) {
    r.state = WeaponReadout::State::Reloading;
    r.seconds = weapon->AmmoRechargeRemaining();
  } else if (weapon->CooldownRemaining() > 0) {
    r.state = WeaponReadout::State::CoolingDown;
    r.seconds = weapon->CooldownRemaining();
  } else {
    r.state = WeaponReadout::State::Ready;
  }
  return r;
}

std::string LiteralFormat(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '{' || c == '}') out.push_back(c);
  }
  return out;
}

}  // namespace brasswold::match_ui

#pragma once
// Where the lobby sends the player; raised by the lobby root after each route change.

#include <cstdint>

namespace brasswold::lobby {

enum class MainMenuRoute : int32_t {
  ModeSelect = 0,
  TankCollection = 1,
  Loading = 2,
  Settings = 3,
  SeasonPass = 4,
  Shop = 5,
  Inventory = 6,
};

}  // namespace brasswold::lobby

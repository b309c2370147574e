#pragma once
// Where the wallet stands, as the account client sees it.

#include <cstdint>

#include "engine/assets/enum_names.h"

namespace brasswold::cloud {

enum class WalletConnectionState : int32_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 2,
  // No wallet app can be reached from this device (a desktop build): nothing is asked of it.
  Unavailable = 3,
};

inline engine::assets::EnumNames<WalletConnectionState> DescribeEnum(WalletConnectionState) {
  return {{"Disconnected", WalletConnectionState::Disconnected},
          {"Connecting", WalletConnectionState::Connecting},
          {"Connected", WalletConnectionState::Connected},
          {"Unavailable", WalletConnectionState::Unavailable}};
}

}  // namespace brasswold::cloud

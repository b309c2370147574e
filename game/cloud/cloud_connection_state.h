#pragma once
// Where the account stands. Every launch starts as a guest; only the account client moves it.

#include <cstdint>

#include "engine/assets/enum_names.h"

namespace brasswold::cloud {

enum class CloudConnectionState : int32_t {
  Guest = 0,
  Connecting = 1,
  MigrationRequired = 2,
  Synced = 3,
  ReadOnly = 4,
  Expired = 5,
};

inline engine::assets::EnumNames<CloudConnectionState> DescribeEnum(CloudConnectionState) {
  return {{"Guest", CloudConnectionState::Guest},
          {"Connecting", CloudConnectionState::Connecting},
          {"MigrationRequired", CloudConnectionState::MigrationRequired},
          {"Synced", CloudConnectionState::Synced},
          {"ReadOnly", CloudConnectionState::ReadOnly},
          {"Expired", CloudConnectionState::Expired}};
}

}  // namespace brasswold::cloud

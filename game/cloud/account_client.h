#pragma once
// The account operations that the profile store, the display name and the progression commands
// start on the account: economy actions, the match completion, the profile's presentation and
// the hero selection. CloudAccountService runs them against the backend; a test may install a
// stand-in that answers instead.
//
// Each follows the account client's rules: it never throws (a failure goes through
// CloudAccountService::Report and gives the empty result), and an accepted answer passes
// CloudAccountService::Apply, which raises the change notifications.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/match_progress_reward.h"

namespace brasswold::cloud {

// A task that has already finished with this value.
template <class T>
engine::core::Task<T> CompletedTask(T value) {
  co_return value;
}

class IAccountClient {
 public:
  virtual ~IAccountClient() = default;
  // None when refused (busy, not synced: "CLOUD_READ_ONLY") or failed.
  virtual engine::core::Task<std::optional<CloudActionResult>> ActionAsync(
      std::string type, CloudActionInput input) = 0;
  // The server's reward, confirmed; unconfirmed (all zeros) after any failure.
  virtual engine::core::Task<MatchCompletion> CompleteMatchAsync(bool victory, int32_t kills,
                                                                 int32_t placement) = 0;
  virtual engine::core::Task<bool> SavePresentationAsync(std::string name, std::string locale,
                                                         std::string heroId) = 0;
  // True when the server holds the hero as selected afterwards.
  virtual engine::core::Task<bool> SelectHeroAsync(std::string heroId) = 0;
};

}  // namespace brasswold::cloud

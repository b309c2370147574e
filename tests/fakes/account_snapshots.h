#pragma once
// Server snapshots for tests of the account state and of the profile's read-through, and an
// account client that answers from a script instead of a backend.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/task.h"
#include "game/cloud/account_client.h"
#include "game/cloud/cloud_account_service.h"

namespace brasswold::testing {

// A snapshot that Apply accepts: `ids` heroes (the first "recruit", unlocked), a season, the
// guest question settled.
inline std::shared_ptr<cloud::CloudSnapshot> AcceptableSnapshot(std::vector<std::string> ids = {}) {
  if (ids.empty()) {
    ids.push_back("recruit");
    for (int i = 2; i <= static_cast<int>(cloud::CloudAccountService::kProfileHeroCount); ++i) {
      ids.push_back("hero" + std::to_string(i));
    }
  }
  auto snapshot = std::make_shared<cloud::CloudSnapshot>();
  snapshot->wallet = "9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin";
  snapshot->localMigrationCompleted = true;
  cloud::CloudProfile profile;
  std::vector<cloud::CloudHero> heroes;
  for (const std::string& id : ids) heroes.push_back({id, id == "recruit", 1});
  profile.heroes = std::move(heroes);
  profile.season = cloud::SeasonProgress{};
  profile.season->seasonId = "season-1";
  snapshot->profile = std::move(profile);
  return snapshot;
}

// Records every operation and answers from its queues; an answer may carry a snapshot to
// apply, as a real backend answer would.
class ScriptedAccountClient : public cloud::IAccountClient {
 public:
  struct Call {
    std::string type;
    cloud::CloudActionInput input;
  };
  std::vector<Call> actions;
  std::vector<std::tuple<bool, int32_t, int32_t>> completions;
  std::vector<std::string> selections;
  std::vector<std::tuple<std::string, std::string, std::string>> presentations;

  std::deque<std::optional<cloud::CloudActionResult>> actionAnswers;
  cloud::MatchProgressReward reward;
  // Whether the server confirms the completion (a failed one answers zeros, unconfirmed).
  bool completionConfirmed = true;
  bool presentationAnswer = true;
  bool selectionAnswer = true;
  // When set, actions wait for it instead of answering at once.
  std::shared_ptr<engine::core::TaskCompletionSource<std::optional<cloud::CloudActionResult>>>
      pendingAction;
  // When set, completions wait for it instead of answering at once.
  std::shared_ptr<engine::core::TaskCompletionSource<cloud::MatchCompletion>> pendingCompletion;

  engine::core::Task<std::optional<cloud::CloudActionResult>> ActionAsync(
      std::string type, cloud::CloudActionInput input) override {
    actions.push_back({type, input});
    if (pendingAction) return pendingAction->task();
    std::optional<cloud::CloudActionResult> answer;
    if (!actionAnswers.empty()) {
      answer = actionAnswers.front();
      actionAnswers.pop_front();
    }
    return cloud::CompletedTask(std::move(answer));
  }
  engine::core::Task<cloud::MatchCompletion> CompleteMatchAsync(bool victory, int32_t kills,
                                                                int32_t placement) override {
    completions.emplace_back(victory, kills, placement);
    if (pendingCompletion) return pendingCompletion->task();
    return cloud::CompletedTask(cloud::MatchCompletion{reward, completionConfirmed});
  }
  engine::core::Task<bool> SavePresentationAsync(std::string name, std::string locale,
                                                 std::string heroId) override {
    presentations.emplace_back(name, locale, heroId);
    return cloud::CompletedTask(presentationAnswer);
  }
  engine::core::Task<bool> SelectHeroAsync(std::string heroId) override {
    selections.push_back(heroId);
    return cloud::CompletedTask(selectionAnswer);
  }
};

}  // namespace brasswold::testing

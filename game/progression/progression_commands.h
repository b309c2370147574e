#pragma once
// The one entry of every progression action that spends or grants: upgrade, unlock, claim one
// season reward, claim them all, buy a shop offer or open a stored chest, and complete a match.
// Each decides once, when it starts, where it runs: as an action of the account while one is in
// use (the server decides), else as the profile store's local rule, which completes at once.
// Refusals and failed requests are results (false, 0, the empty claim, InvalidOffer, a reward
// of zeros); on the account path the reason is the account's last error.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/task.h"
#include "game/cloud/match_progress_reward.h"
#include "game/common/match_types.h"
#include "game/progression/economy_types.h"
#include "game/progression/season_claim_result.h"

namespace brasswold::progression {

class SeasonDefinition;
class ShopCatalog;

class ProgressionCommands {
 public:
  ProgressionCommands() = delete;

  static engine::core::Task<bool> Upgrade(std::string heroId);
  static engine::core::Task<bool> Unlock(std::string heroId, HeroUnlockCurrency currency);
  // The season serves the local path only; the server applies its own.
  static engine::core::Task<int32_t> ClaimAll(std::shared_ptr<SeasonDefinition> season = nullptr);
  static engine::core::Task<SeasonClaimResult> Claim(
      SeasonTrack track, int32_t tier, std::shared_ptr<SeasonDefinition> season = nullptr);
  // `stored`: open a stored chest rather than buy the offer.
  static engine::core::Task<ShopPurchaseResult> Shop(
      std::string offerId, bool stored, std::shared_ptr<ShopCatalog> catalog = nullptr);
  // The hero and mode serve the local path only: the server knows them from the match's
  // registration. The placement is sent for the placement modes only. The completion says
  // whether the reward was granted: locally always, unless the hero is unknown; on the account
  // only when the server confirmed it.
  static engine::core::Task<cloud::MatchCompletion> CompleteMatch(std::string heroId, bool victory,
                                                                  int32_t kills,
                                                                  common::GameModeKind mode,
                                                                  int32_t placement);
};

}  // namespace brasswold::progression

#pragma once
// The outcome of one season reward claim: what was actually paid. The empty value means nothing
// was claimed.

#include <cstdint>
#include <string>

#include "game/progression/economy_types.h"

namespace brasswold::progression {

struct SeasonClaimResult {
  bool Success = false;
  // A hero reward that was already owned and was paid as hero credits.
  bool Converted = false;
  SeasonRewardKind Kind = SeasonRewardKind::Coins;
  int32_t Amount = 0;
  std::string HeroId;

  SeasonClaimResult() = default;
  SeasonClaimResult(bool success, SeasonRewardKind kind, int32_t amount, std::string heroId,
                    bool converted)
      : Success(success),
        Converted(converted),
        Kind(kind),
        Amount(amount),
        HeroId(std::move(heroId)) {}

  friend bool operator==(const SeasonClaimResult&, const SeasonClaimResult&) = default;
};

}  // namespace brasswold::progression

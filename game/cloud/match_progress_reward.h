#pragma once
// What one match paid: account XP, coins, hero credits, pass XP, and the pass's new reached-tier
// count when it rose (else 0). All zeros means nothing was awarded. The local award and the
// server's reward give the same record.

#include <cstdint>

namespace brasswold::cloud {

struct MatchProgressReward {
  int32_t Xp = 0;
  int32_t Coins = 0;
  int32_t HeroCredits = 0;
  int32_t PassXp = 0;
  int32_t UnlockedPassTier = 0;

  constexpr MatchProgressReward() = default;
  constexpr MatchProgressReward(int32_t xp, int32_t coins, int32_t heroCredits, int32_t passXp,
                                int32_t unlockedPassTier)
      : Xp(xp),
        Coins(coins),
        HeroCredits(heroCredits),
        PassXp(passXp),
        UnlockedPassTier(unlockedPassTier) {}

  bool IsEmpty() const {
    return Xp == 0 && Coins == 0 && HeroCredits == 0 && PassXp == 0 && UnlockedPassTier == 0;
  }
  friend bool operator==(const MatchProgressReward&, const MatchProgressReward&) = default;
};

// How a match's completion ended: whether its reward was granted (by the local rule, or
// confirmed by the server) and what it was. Only `confirmed` tells success: a confirmed reward
// may be all zeros, and an unconfirmed one always is.
struct MatchCompletion {
  MatchProgressReward reward;
  bool confirmed = false;

  friend bool operator==(const MatchCompletion&, const MatchCompletion&) = default;
};

}  // namespace brasswold::cloud

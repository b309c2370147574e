/*
 * Scores one match by adding its parts in 64 bits and narrowing the sum at the end.
 */
#include "game/progression/pass_xp_policy.h"

#include <algorithm>

namespace brasswold::progression {

// With the default values, second place in a free-for-all with 12 kills gives 20 + 25 + 3 * 10 =
// 75. Team modes ignore the placement and free-for-all modes ignore `victory`.
int32_t PassXpPolicy::Evaluate(common::GameModeKind mode, bool victory, int32_t kills,
                               int32_t placement) const {
  int64_t placementPart = 0;
  if (!common::IsFreeForAll(mode)) {
    placementPart = victory ? teamVictory : 0;
  } else if (placement == 1) {
    placementPart = topOne;
  } else if (placement == 2 || placement == 3) {
    placementPart = topThree;
  } else if (placement == 4 || placement == 5) {
    placementPart = topFive;
  }
  placementPart = std::max<int64_t>(placementPart, 0);
  const int64_t completionPart = std::max(completedMatch, 0);
  int64_t killPart = 0;
  // Negative kills or a negative rate add nothing rather than reducing the total.
  if (kills >= 0 && perKill >= 0) {
    killPart = static_cast<int64_t>(perKill) * std::min(kills, std::max(killCap, 0));
  }
  const int64_t total = placementPart + completionPart + killPart;
  // Capped so that large authored values cannot overflow the result.
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// These defaults repeat the member initialisers in the header; change both together.
void PassXpPolicy::DescribeFields(engine::assets::FieldList<PassXpPolicy>& f) {
  f.Int("completedMatch", &PassXpPolicy::completedMatch, 25);
  f.Int("perKill", &PassXpPolicy::perKill, 3);
  f.Int("killCap", &PassXpPolicy::killCap, 10);
  f.Int("topOne", &PassXpPolicy::topOne, 30);
  f.Int("topThree", &PassXpPolicy::topThree, 20);
  f.Int("topFive", &PassXpPolicy::topFive, 10);
  f.Int("teamVictory", &PassXpPolicy::teamVictory, 30);
}

}  // namespace brasswold::progression

#pragma once
// How much season pass XP one match is worth: a placement part, a completion part and a kill
// part up to a cap.

#include <cstdint>

#include "engine/assets/field_list.h"
#include "game/common/match_types.h"

namespace brasswold::progression {

struct PassXpPolicy {
  int32_t completedMatch = 25;
  int32_t perKill = 3;
  int32_t killCap = 10;
  int32_t topOne = 30;
  int32_t topThree = 20;
  int32_t topFive = 10;
  int32_t teamVictory = 30;

  // Negative authored values count as 0; kills beyond the cap add nothing.
  int32_t Evaluate(common::GameModeKind mode, bool victory, int32_t kills, int32_t placement) const;

  static void DescribeFields(engine::assets::FieldList<PassXpPolicy>& f);
};

}  // namespace brasswold::progression

#pragma once
// One season's pass progress. A guest keeps it inside the local season profile; an account
// receives it as its profile's `season`, so the field names are a wire format too.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/field_list.h"

namespace brasswold::cloud {

struct SeasonProgress {
  std::string seasonId;
  int32_t passXp = 0;
  // Tiers completed: min(total tiers, passXp div XP per tier).
  int32_t currentTier = 0;
  std::vector<std::string> claimedFreeRewardIds;  // in claim order
  std::vector<std::string> claimedGoldRewardIds;
  bool hasGoldPass = false;

  static void DescribeFields(engine::assets::FieldList<SeasonProgress>& f);
};

}  // namespace brasswold::cloud

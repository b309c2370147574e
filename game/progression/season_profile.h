#pragma once
// The guest's season pass records, stored as JSON under the profile's "SeasonProgress" key: the
// current season's record and the records of other seasons, kept for when a season returns.

#include <optional>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/cloud/season_progress.h"

namespace brasswold::progression {

struct SeasonProfile {
  std::optional<cloud::SeasonProgress> seasonProgress;
  std::vector<cloud::SeasonProgress> archivedSeasons;

  static void DescribeFields(engine::assets::FieldList<SeasonProfile>& f);
};

}  // namespace brasswold::progression

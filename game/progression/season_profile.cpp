/*
 * Maps the two season records to their stored field names; seasonProgress is optional,
 * archivedSeasons a list.
 */
#include "game/progression/season_profile.h"

namespace brasswold::progression {

void SeasonProfile::DescribeFields(engine::assets::FieldList<SeasonProfile>& f) {
  f.OptionalRecord("seasonProgress", &SeasonProfile::seasonProgress);
  f.Array("archivedSeasons", &SeasonProfile::archivedSeasons);
}

}  // namespace brasswold::progression

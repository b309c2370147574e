/*
 * Lists the season record's fields by name for the engine's field-based reading and writing; a
 * name changed here no longer matches progress already stored or received.
 */
#include "game/cloud/season_progress.h"

#include "game/common/wire_json.h"

namespace brasswold::cloud {

void SeasonProgress::DescribeFields(engine::assets::FieldList<SeasonProgress>& f) {
  common::TextField(f, "seasonId", &SeasonProgress::seasonId);
  f.Int("passXp", &SeasonProgress::passXp);
  f.Int("currentTier", &SeasonProgress::currentTier);
  f.Array("claimedFreeRewardIds", &SeasonProgress::claimedFreeRewardIds);
  f.Array("claimedGoldRewardIds", &SeasonProgress::claimedGoldRewardIds);
  f.Bool("hasGoldPass", &SeasonProgress::hasGoldPass);
}

}  // namespace brasswold::cloud

/*
 * Ties members of the action result and the match reward to the key names they have in the
 * backend's answer. The key strings belong to the wire format, so a member may be renamed freely
 * but its string may not.
 */
#include "game/cloud/cloud_snapshot.h"

namespace brasswold::cloud {

void CloudActionResult::DescribeFields(engine::assets::FieldList<CloudActionResult>& f) {
  f.Bool("success", &CloudActionResult::success);
  f.Bool("converted", &CloudActionResult::converted);
  f.Int("amount", &CloudActionResult::amount);
  f.Int("count", &CloudActionResult::count);
  common::TextField(f, "kind", &CloudActionResult::kind);
  common::TextField(f, "heroId", &CloudActionResult::heroId);
}

void CloudReward::DescribeFields(engine::assets::FieldList<CloudReward>& f) {
  f.Int("xp", &CloudReward::xp);
  f.Int("coins", &CloudReward::coins);
  f.Int("heroCredits", &CloudReward::heroCredits);
  f.Int("passXp", &CloudReward::passXp);
  f.Int("unlockedPassTier", &CloudReward::unlockedPassTier);
}

}  // namespace brasswold::cloud

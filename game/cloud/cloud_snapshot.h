#pragma once
// The backend's answer whenever it returns or changes the profile: the owning wallet, the
// profile's revision, whether the guest question is settled, the profile, and the outcome of an
// economy action or of a completed match.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/field_list.h"
#include "game/cloud/cloud_profile.h"
#include "game/cloud/match_progress_reward.h"
#include "game/common/wire_json.h"

namespace brasswold::cloud {

struct CloudActionResult {
  bool success = false;
  bool converted = false;
  int32_t amount = 0;
  int32_t count = 0;
  std::string kind;  // a season reward kind's name
  std::string heroId;

  static void DescribeFields(engine::assets::FieldList<CloudActionResult>& f);
};

struct CloudReward {
  int32_t xp = 0;
  int32_t coins = 0;
  int32_t heroCredits = 0;
  int32_t passXp = 0;
  int32_t unlockedPassTier = 0;

  MatchProgressReward ToLocal() const {
    return MatchProgressReward(xp, coins, heroCredits, passXp, unlockedPassTier);
  }

  static void DescribeFields(engine::assets::FieldList<CloudReward>& f);
};

struct CloudSnapshot {
  std::string wallet;
  int32_t revision = 0;
  bool localMigrationCompleted = false;
  std::optional<CloudProfile> profile;
  std::optional<CloudActionResult> result;
  std::optional<CloudReward> reward;

  virtual ~CloudSnapshot() = default;

  // Records that extend the snapshot (the login answer, a payment result) declare these first.
  template <class T>
  static void DescribeSnapshotFields(engine::assets::FieldList<T>& f) {
    common::TextField<T>(f, "wallet", &T::wallet);
    f.Int("revision", &T::revision);
    f.Bool("localMigrationCompleted", &T::localMigrationCompleted);
    f.template Add<std::optional<CloudProfile>>("profile", &T::profile, std::nullopt);
    f.template Add<std::optional<CloudActionResult>>("result", &T::result, std::nullopt);
    f.template Add<std::optional<CloudReward>>("reward", &T::reward, std::nullopt);
  }
  static void DescribeFields(engine::assets::FieldList<CloudSnapshot>& f) {
    DescribeSnapshotFields(f);
  }
};

}  // namespace brasswold::cloud

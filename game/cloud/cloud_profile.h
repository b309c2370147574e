#pragma once
// The player profile as the backend holds it: the account's progression while an account is in
// use, and the shape of the guest profile exported at login.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/cloud/season_progress.h"

namespace brasswold::cloud {

struct CloudHero {
  std::string id;  // the hero catalog's id
  bool unlocked = false;
  int32_t powerLevel = 1;

  static void DescribeFields(engine::assets::FieldList<CloudHero>& f);
};

// Chests bought and not yet opened; the field names are the stored chests' reward names.
struct CloudChests {
  int32_t LuckyChest = 0;
  int32_t EpicChest = 0;

  static void DescribeFields(engine::assets::FieldList<CloudChests>& f);
};

struct CloudProfile {
  int32_t schemaVersion = 1;
  int32_t accountXp = 0;
  int32_t accountLevel = 1;
  int32_t coins = 0;
  int32_t gems = 0;
  int32_t heroCredits = 0;
  std::string displayName = "Player";
  std::string locale = "en";
  std::string selectedHero = "recruit";
  std::optional<std::vector<CloudHero>> heroes;
  std::optional<SeasonProgress> season;
  CloudChests storedChests;

  // The first entry whose id equals the given one exactly (case-sensitive); none without heroes.
  const CloudHero* Hero(std::string_view id) const;

  static void DescribeFields(engine::assets::FieldList<CloudProfile>& f);
};

}  // namespace brasswold::cloud

#pragma once
// One season of the pass: its id and dates, the tiers and the XP each takes, the pass XP policy
// and the rewards of the free and the Gold Pass tracks.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/progression/economy_types.h"
#include "game/progression/pass_xp_policy.h"

namespace brasswold::progression {

using UtcTime = std::chrono::system_clock::time_point;

struct SeasonReward {
  std::string id;  // unique in the season; the claimed lists hold it
  int32_t tier = 0;
  SeasonRewardKind kind = SeasonRewardKind::Coins;
  int32_t amount = 0;
  std::string heroId;  // for Hero rewards

  static void DescribeFields(engine::assets::FieldList<SeasonReward>& f);
};

class SeasonDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "SeasonDefinition";
  static constexpr std::string_view ResourceName = "Brasswold/Season1";

  // Loads the resource at every call; throws std::logic_error ("Missing Quellmark Season 1
  // definition.") when it is missing.
  static std::shared_ptr<SeasonDefinition> Load();

  const std::string& SeasonId() const { return seasonId; }
  const std::string& DisplayName() const { return displayName; }
  int32_t TotalTiers() const { return totalTiers; }
  int32_t XpPerTier() const { return xpPerTier; }
  const PassXpPolicy& XpPolicy() const { return xpPolicy; }
  int32_t RequiredXp() const;
  // Parsed at each read; throws std::invalid_argument for a text the parser cannot read.
  UtcTime StartUtc() const { return ParseUtc(startDateUtc); }
  UtcTime EndUtc() const { return ParseUtc(endDateUtc); }
  // At or after the start and before the end.
  bool IsActive(UtcTime time) const;
  const std::vector<SeasonReward>& Rewards(SeasonTrack track) const;
  // The first reward of the track at that tier; none when there is none.
  const SeasonReward* Reward(SeasonTrack track, int32_t tier) const;

  // "2026-10-06T00:00:00Z", with or without a zone ("Z" or "+hh:mm"), fractions of a second
  // allowed; a text without a zone is UTC.
  static UtcTime ParseUtc(std::string_view text);

  std::string seasonId = "season-1";
  std::string displayName = "SEASON 1";
  std::string startDateUtc = "2026-10-06T00:00:00Z";
  std::string endDateUtc = "2026-12-05T00:00:00Z";
  int32_t totalTiers = 50;
  int32_t xpPerTier = 100;
  PassXpPolicy xpPolicy;
  std::vector<SeasonReward> freeRewards;
  std::vector<SeasonReward> goldRewards;

  static void DescribeFields(engine::assets::FieldList<SeasonDefinition>& f);
};

}  // namespace brasswold::progression

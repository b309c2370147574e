#pragma once
// Hero unlock prices per rarity, in hero credits or gems, and the hero credits a match pays.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/characters/hero_definition.h"
#include "game/common/match_types.h"
#include "game/progression/economy_types.h"

namespace brasswold::progression {

struct HeroUnlockPrice {
  characters::HeroRarity rarity = characters::HeroRarity::Rare;
  int32_t heroCredits = 0;
  int32_t gems = 0;

  static void DescribeFields(engine::assets::FieldList<HeroUnlockPrice>& f);
};

class HeroUnlockEconomy : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "HeroUnlockEconomy";
  static constexpr std::string_view ResourceName = "Brasswold/HeroUnlockEconomy";

  // Loads the resource at every call; throws std::logic_error ("Missing Quellmark unlock
  // economy asset.") when it is missing.
  static std::shared_ptr<HeroUnlockEconomy> Load();

  // The first price entry of the rarity, in that currency (hero credits for any value but
  // Gems), never below 1; throws "Missing unlock price: <rarity>" without an entry.
  int32_t Cost(characters::HeroRarity rarity, HeroUnlockCurrency currency) const;
  // Team modes: the base, plus the victory credits on a victory. Placement modes: the base plus
  // 3, 2 or 1 times the placement credits for places 1, 2-3 and 4-5. Negative values count 0.
  int32_t MatchCredits(common::GameModeKind mode, bool victory, int32_t placement) const;
  int32_t InitialLocalGems() const { return initialLocalGems < 0 ? 0 : initialLocalGems; }

  std::vector<HeroUnlockPrice> prices;
  int32_t matchBaseCredits = 2;
  int32_t placementCredits = 1;
  int32_t victoryCredits = 3;
  int32_t initialLocalGems = 50;

  static void DescribeFields(engine::assets::FieldList<HeroUnlockEconomy>& f);
};

}  // namespace brasswold::progression

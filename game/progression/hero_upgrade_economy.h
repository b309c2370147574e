#pragma once
// Coin prices of hero power upgrades: a base curve for rare heroes, a percentage per rarity and
// the unit prices round to.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/characters/hero_definition.h"

namespace brasswold::progression {

struct HeroUpgradePriceMultiplier {
  characters::HeroRarity rarity = characters::HeroRarity::Rare;
  int32_t percent = 100;

  static void DescribeFields(engine::assets::FieldList<HeroUpgradePriceMultiplier>& f);
};

class HeroUpgradeEconomy : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "HeroUpgradeEconomy";
  static constexpr std::string_view ResourceName = "Brasswold/HeroUpgradeEconomy";
  static constexpr size_t kCurveLength = 10;

  // Loads the resource at every call; throws std::logic_error ("Missing Quellmark upgrade
  // economy asset.") when it is missing.
  static std::shared_ptr<HeroUpgradeEconomy> Load();

  // The price of going from the current power to the next: 0 above power 10; else the curve's
  // entry (power 0 and 1 share the first) times the rarity's percentage, rounded to the nearest
  // unit (halves up), never below one unit. Throws "Invalid hero upgrade curve." for a curve
  // that is not 10 positive prices or a unit below 1, "Missing upgrade multiplier: <rarity>"
  // without a positive percentage, and std::overflow_error past 32 bits.
  int32_t Cost(int32_t currentPower, characters::HeroRarity rarity) const;

  std::vector<int32_t> rareCosts;
  std::vector<HeroUpgradePriceMultiplier> multipliers;
  int32_t roundingUnit = 250;

  static void DescribeFields(engine::assets::FieldList<HeroUpgradeEconomy>& f);
};

}  // namespace brasswold::progression

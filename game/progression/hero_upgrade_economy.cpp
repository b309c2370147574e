/*
 * Prices one hero power step in coins from an asset's base curve, rarity percentages and rounding
 * unit. Load checks only that the asset was found. Cost checks the contents at each call, so a
 * broken table surfaces when a price is asked for, not at load.
 */
#include "game/progression/hero_upgrade_economy.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"
#include "game/progression/economy_types.h"

namespace brasswold::progression {

using characters::HeroRarity;

namespace {
constexpr const char* kInvalidCurve = "Invalid hero upgrade curve.";
}  // namespace

void HeroUpgradePriceMultiplier::DescribeFields(
    engine::assets::FieldList<HeroUpgradePriceMultiplier>& f) {
  f.Enum("rarity", &HeroUpgradePriceMultiplier::rarity);
  f.Int("percent", &HeroUpgradePriceMultiplier::percent, 100);
}

void HeroUpgradeEconomy::DescribeFields(engine::assets::FieldList<HeroUpgradeEconomy>& f) {
  // Entry 0 prices the step from power 1 to 2, entry 9 the step from 10 to 11.
  f.Array("rareCosts", &HeroUpgradeEconomy::rareCosts,
          {1000, 1500, 2000, 3000, 4000, 5500, 7000, 9000, 12000, 15000});
  f.Array("multipliers", &HeroUpgradeEconomy::multipliers,
          {{HeroRarity::Rare, 100},
           {HeroRarity::SuperRare, 125},
           {HeroRarity::Epic, 150},
           {HeroRarity::Mythic, 200},
           {HeroRarity::Legendary, 250}});
  f.Int("roundingUnit", &HeroUpgradeEconomy::roundingUnit, 250);
}

std::shared_ptr<HeroUpgradeEconomy> HeroUpgradeEconomy::Load() {
  auto asset = engine::assets::Resources::Load<HeroUpgradeEconomy>(std::string(ResourceName));
  if (!asset) throw std::logic_error("Missing Quellmark upgrade economy asset.");
  return asset;
}

int32_t HeroUpgradeEconomy::Cost(int32_t currentPower, HeroRarity rarity) const {
  // Tested before the curve, so a fully upgraded hero costs 0 even with a broken table, and the
  // index below stays within 0 to 9.
  if (currentPower > 10) return 0;
  if (rareCosts.size() != kCurveLength) throw std::logic_error(kInvalidCurve);
  const int64_t base = rareCosts[static_cast<size_t>(std::max(currentPower, 1) - 1)];
  if (base < 1 || roundingUnit <= 0) throw std::logic_error(kInvalidCurve);
  // Entries below 1 percent are passed over, so a later valid entry of the same rarity can still
  // match.
  const auto multiplier = std::find_if(multipliers.begin(), multipliers.end(), [&](const auto& m) {
    return m.rarity == rarity && m.percent >= 1;
  });
  if (multiplier == multipliers.end()) {
    throw std::logic_error("Missing upgrade multiplier: " + NameOf(rarity));
  }
  const int64_t unit = roundingUnit;
  // Adding half the divisor rounds halves up: 1500 at 125 percent with unit 250 gives (187500 +
  // 12500) / 25000 = 8, so 2000 instead of 1875.
  const int64_t quotient = (base * multiplier->percent + 50 * unit) / (100 * unit);
  const int64_t price = unit * std::max<int64_t>(quotient, 1);
  if (price > std::numeric_limits<int32_t>::max()) {
    throw std::overflow_error("hero upgrade price exceeds 32 bits");
  }
  return static_cast<int32_t>(price);
}

}  // namespace brasswold::progression

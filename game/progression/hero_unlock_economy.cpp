/*
 * Holds the tunable prices and match rewards of hero unlocking as an asset, and computes costs and
 * earnings from it. Load fetches the asset; Cost and MatchCredits read its fields without changing
 * them, correcting out-of-range values as they go.
 */
#include "game/progression/hero_unlock_economy.h"

#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"

namespace brasswold::progression {

using characters::HeroRarity;

void HeroUnlockPrice::DescribeFields(engine::assets::FieldList<HeroUnlockPrice>& f) {
  f.Enum("rarity", &HeroUnlockPrice::rarity);
  f.Int("heroCredits", &HeroUnlockPrice::heroCredits);
  f.Int("gems", &HeroUnlockPrice::gems);
}

void HeroUnlockEconomy::DescribeFields(engine::assets::FieldList<HeroUnlockEconomy>& f) {
  // Cost throws for a rarity without a row, so a new purchasable rarity needs one here.
  f.Array("prices", &HeroUnlockEconomy::prices,
          {{HeroRarity::Rare, 100, 29},
           {HeroRarity::SuperRare, 200, 69},
           {HeroRarity::Epic, 400, 129},
           {HeroRarity::Mythic, 800, 249},
           {HeroRarity::Legendary, 1500, 499}});
  f.Int("matchBaseCredits", &HeroUnlockEconomy::matchBaseCredits, 2);
  f.Int("placementCredits", &HeroUnlockEconomy::placementCredits, 1);
  f.Int("victoryCredits", &HeroUnlockEconomy::victoryCredits, 3);
  f.Int("initialLocalGems", &HeroUnlockEconomy::initialLocalGems, 50);
}

// A missing asset throws, so callers never receive null.
std::shared_ptr<HeroUnlockEconomy> HeroUnlockEconomy::Load() {
  auto asset = engine::assets::Resources::Load<HeroUnlockEconomy>(std::string(ResourceName));
  if (!asset) throw std::logic_error("Missing Quellmark unlock economy asset.");
  return asset;
}

int32_t HeroUnlockEconomy::Cost(HeroRarity rarity, HeroUnlockCurrency currency) const {
  for (const HeroUnlockPrice& price : prices) {
    if (price.rarity != rarity) continue;
    const int32_t value = currency == HeroUnlockCurrency::Gems ? price.gems : price.heroCredits;
    // A price of zero or less becomes 1, so no hero is free by a slip in the data. The first row
    // for a rarity wins.
    return value < 1 ? 1 : value;
  }
  throw std::logic_error("Missing unlock price: " + NameOf(rarity));
}

int32_t HeroUnlockEconomy::MatchCredits(common::GameModeKind mode, bool victory,
                                        int32_t placement) const {
  const int32_t base = matchBaseCredits < 0 ? 0 : matchBaseCredits;
  if (!common::IsFreeForAll(mode)) {
    // Team modes ignore the placement: with base 2 and victory 3, a win pays 5 and a loss 2.
    return victory && victoryCredits >= 0 ? base + victoryCredits : base;
  }
  const int32_t perPlace = placementCredits < 0 ? 0 : placementCredits;
  // Free-for-all ignores the victory flag. With base 2 and 1 per place, first earns 5, second and
  // third 4, fourth and fifth 3, others 2.
  if (placement == 1) return base + 3 * perPlace;
  if (placement == 2 || placement == 3) return base + 2 * perPlace;
  if (placement == 4 || placement == 5) return base + perPlace;
  return base;
}

}  // namespace brasswold::progression

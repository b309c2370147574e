// The economy and season tables: prices per rarity, match credits, upgrade prices and their
// rounding, offers, season dates and the pass XP of a match, including out-of-range values.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/hero_upgrade_economy.h"
#include "game/progression/season_definition.h"
#include "game/progression/shop_catalog.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::progression {
namespace {

using characters::HeroRarity;
using common::GameModeKind;

// Checks the tables as plain calculators, without a player profile. Most cases take their own copy
// of a table from Fresh, compare its results with written-out numbers, then overwrite single
// fields to reach clamps, missing rows and overflow. The last case goes through Load and the
// resource registry instead, which is shared by the whole process, so it clears the registry
// before and after itself.
template <class T>
T Fresh() {
  return engine::assets::FreshValue<T>();
}

TEST(EconomyTables, UnlockPricesAndMatchCredits) {
  HeroUnlockEconomy e = Fresh<HeroUnlockEconomy>();
  const std::tuple<HeroRarity, int, int> prices[] = {{HeroRarity::Rare, 100, 29},
                                                     {HeroRarity::SuperRare, 200, 69},
                                                     {HeroRarity::Epic, 400, 129},
                                                     {HeroRarity::Mythic, 800, 249},
                                                     {HeroRarity::Legendary, 1500, 499}};
  for (const auto& [rarity, credits, gems] : prices) {
    EXPECT_EQ(e.Cost(rarity, HeroUnlockCurrency::HeroCredits), credits);
    EXPECT_EQ(e.Cost(rarity, HeroUnlockCurrency::Gems), gems);
    // The cast makes a currency outside the two used above, and the lookup falls back to the
    // credit price instead of throwing.
    EXPECT_EQ(e.Cost(rarity, static_cast<HeroUnlockCurrency>(9)), credits) << "any other: credits";
  }
  EXPECT_EQ(e.InitialLocalGems(), 50);

  // Team victory 5, defeat 2; places 1 -> 5, 2-3 -> 4, 4-5 -> 3, others 2.
  EXPECT_EQ(e.MatchCredits(GameModeKind::Annihilation, true, 0), 5);
  EXPECT_EQ(e.MatchCredits(GameModeKind::ReactorRush, false, 1), 2);
  const std::pair<int, int> places[] = {{1, 5}, {2, 4}, {3, 4}, {4, 3},
                                        {5, 3}, {6, 2}, {0, 2}, {-1, 2}};
  for (const auto& [place, credits] : places) {
    EXPECT_EQ(e.MatchCredits(GameModeKind::SoloFFA, false, place), credits) << place;
    EXPECT_EQ(e.MatchCredits(GameModeKind::BattleRoyale, true, place), credits) << place;
  }

  // A negative bonus counts as zero before it is added: base 2 with a bonus of -4 stays 2.
  // Clamping only the sum would give 0. The base has its own floor, so -3 pays 0 below.
  e.victoryCredits = -4;
  e.placementCredits = -1;
  EXPECT_EQ(e.MatchCredits(GameModeKind::Annihilation, true, 0), 2);
  EXPECT_EQ(e.MatchCredits(GameModeKind::SoloFFA, true, 1), 2);
  e.matchBaseCredits = -3;
  EXPECT_EQ(e.MatchCredits(GameModeKind::Annihilation, false, 0), 0);

  // With Rare as the only row, a price of 0 or -5 is raised to 1, and a rarity without a row
  // throws with its name in the message.
  e.prices = {{HeroRarity::Rare, 0, -5}};
  EXPECT_EQ(e.Cost(HeroRarity::Rare, HeroUnlockCurrency::HeroCredits), 1) << "never free";
  EXPECT_EQ(e.Cost(HeroRarity::Rare, HeroUnlockCurrency::Gems), 1);
  try {
    e.Cost(HeroRarity::Epic, HeroUnlockCurrency::Gems);
    ADD_FAILURE();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Missing unlock price: Epic");
  }
}

TEST(EconomyTables, UpgradePricesPerRarityUpToMax) {
  const HeroUpgradeEconomy e = Fresh<HeroUpgradeEconomy>();
  const int rare[] = {1000, 1500, 2000, 3000, 4000, 5500, 7000, 9000, 12000, 15000};
  // Each base times the rarity's percentage, rounded to 250 (halves up).
  const int superRare[] = {1250, 2000, 2500, 3750, 5000, 7000, 8750, 11250, 15000, 18750};
  // At 150, 200 and 250 percent the products are already multiples of 250. Only the Super Rare row
  // at 125 percent needs rounding: 1500 gives 1875, or 7.5 units, and becomes 2000; 5500 gives
  // 6875, or 27.5 units, and becomes 7000.
  const int epic[] = {1500, 2250, 3000, 4500, 6000, 8250, 10500, 13500, 18000, 22500};
  const int mythic[] = {2000, 3000, 4000, 6000, 8000, 11000, 14000, 18000, 24000, 30000};
  const int legendary[] = {2500, 3750, 5000, 7500, 10000, 13750, 17500, 22500, 30000, 37500};
  const std::pair<HeroRarity, const int*> rows[] = {{HeroRarity::Rare, rare},
                                                    {HeroRarity::SuperRare, superRare},
                                                    {HeroRarity::Epic, epic},
                                                    {HeroRarity::Mythic, mythic},
                                                    {HeroRarity::Legendary, legendary}};
  for (const auto& [rarity, prices] : rows) {
    for (int power = 1; power <= 10; ++power) {
      EXPECT_EQ(e.Cost(power, rarity), prices[power - 1]) << NameOf(rarity) << " " << power;
    }
    // Powers below 1 are clamped, but above the last upgrade the price is 0. A caller must read
    // that 0 as "no upgrade left", not as a free one.
    EXPECT_EQ(e.Cost(0, rarity), prices[0]) << "power 0 counts as 1";
    EXPECT_EQ(e.Cost(11, rarity), 0) << "MAX";
  }
}

TEST(EconomyTables, UpgradeCurveFaults) {
  HeroUpgradeEconomy e = Fresh<HeroUpgradeEconomy>();
  // Two rows for one rarity: the search skips the zero and uses the next, so 1000 at 150 percent
  // gives 1500. Rare has no row left and throws.
  e.multipliers = {{HeroRarity::Epic, 0}, {HeroRarity::Epic, 150}};
  EXPECT_EQ(e.Cost(1, HeroRarity::Epic), 1500) << "a zero percentage is passed over";
  EXPECT_THROW(e.Cost(1, HeroRarity::Rare), std::logic_error);
  // Nine costs instead of ten make the whole curve invalid, so even power 1, whose own cost is
  // still there, throws.
  e.rareCosts.pop_back();
  for (int power : {1, 5, 10}) {
    try {
      e.Cost(power, HeroRarity::Epic);
      ADD_FAILURE();
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "Invalid hero upgrade curve.");
    }
  }
  // The check for the maximum comes before the curve is validated: the curve is still one short
  // here, yet 11 answers 0.
  EXPECT_EQ(e.Cost(11, HeroRarity::Epic), 0);
  // Each fault starts from a new copy, so the exception can only come from the one field changed.
  e = Fresh<HeroUpgradeEconomy>();
  e.roundingUnit = 0;
  EXPECT_THROW(e.Cost(1, HeroRarity::Rare), std::logic_error);
  e = Fresh<HeroUpgradeEconomy>();
  // Index 3 holds the price from power 4, as the list starts at power 1.
  e.rareCosts[3] = 0;
  EXPECT_THROW(e.Cost(4, HeroRarity::Rare), std::logic_error);
  e = Fresh<HeroUpgradeEconomy>();
  // 2,000,000,000 at 200 percent is 4,000,000,000, more than a 32-bit int holds. This is an
  // overflow_error, which a handler for logic_error does not catch.
  e.rareCosts[0] = 2000000000;
  e.multipliers = {{HeroRarity::Rare, 200}};
  EXPECT_THROW(e.Cost(1, HeroRarity::Rare), std::overflow_error);
  e = Fresh<HeroUpgradeEconomy>();
  // 10 is nearer to 0 than to 250, so plain rounding would make the upgrade free; the result is
  // raised to one unit.
  e.rareCosts[0] = 10;
  EXPECT_EQ(e.Cost(1, HeroRarity::Rare), 250) << "never below one unit";
}

TEST(EconomyTables, OffersAndPriceLabels) {
  ShopCatalog catalog;
  catalog.Configure(
      {{"a", ShopSection::Daily, ShopReward::Coins, ShopCurrency::Gems, 500, 10, "A", nullptr, 0,
        0},
       {"a", ShopSection::Daily, ShopReward::Gems, ShopCurrency::Gems, 1, 99, "B", nullptr, 0, 0},
       {"usd", ShopSection::GemPack, ShopReward::Gems, ShopCurrency::UsdComingSoon, 80, 499, "C",
        nullptr, 0, 0},
       {"chest", ShopSection::Chest, ShopReward::EpicChest, ShopCurrency::Gems, 1, 1250, "D",
        nullptr, 1, 1}});
  ASSERT_NE(catalog.Find("a"), nullptr);
  EXPECT_EQ(catalog.Find("a")->TitleKey(), "A") << "the first of one id";
  EXPECT_EQ(catalog.Find("A"), nullptr) << "ids match exactly";
  EXPECT_EQ(catalog.Find(""), nullptr);
  // The dollar price is held in cents, so 499 reads as 4.99, while a gem price is printed as the
  // bare number.
  EXPECT_EQ(catalog.Find("usd")->PriceLabel(), "US $4.99");
  EXPECT_EQ(catalog.Find("chest")->PriceLabel(), "1250");
  EXPECT_TRUE(catalog.Find("chest")->IsChest());
  EXPECT_FALSE(catalog.Find("a")->IsChest());
}

TEST(EconomyTables, SeasonDatesAndRewards) {
  SeasonDefinition s = Fresh<SeasonDefinition>();
  EXPECT_EQ(s.SeasonId(), "season-1");
  EXPECT_EQ(s.RequiredXp(), 5000);
  const UtcTime end = SeasonDefinition::ParseUtc("2026-12-05T00:00:00Z");
  EXPECT_FALSE(s.IsActive(end)) << "the end is not in the season";
  // One tick of the clock before the end, the closest time that still counts.
  EXPECT_TRUE(s.IsActive(end - UtcTime::duration(1)));
  EXPECT_TRUE(s.IsActive(SeasonDefinition::ParseUtc("2026-10-06T00:00:00Z")));
  EXPECT_FALSE(s.IsActive(SeasonDefinition::ParseUtc("2026-10-05T23:59:59.999Z")));
  // 02:00 at an offset of +02:00 is midnight UTC, and a bare date also means midnight UTC.
  EXPECT_EQ(SeasonDefinition::ParseUtc("2026-10-06T02:00:00+02:00"),
            SeasonDefinition::ParseUtc("2026-10-06"));
  EXPECT_EQ(SeasonDefinition::ParseUtc("2026-10-06T00:00:00"),
            SeasonDefinition::ParseUtc("2026-10-06T00:00:00Z"))
      << "no zone reads as UTC";
  // The whole text must parse and name a real day: month 13, 30 February and a trailing letter are
  // all refused.
  for (const char* bad :
       {"", "soon", "2026-13-01T00:00:00Z", "2026-02-30", "2026-10-06T00:00:00Zx"}) {
    EXPECT_THROW(SeasonDefinition::ParseUtc(bad), std::invalid_argument) << bad;
  }
  // An unreadable date makes IsActive throw rather than answer false, and the change is seen
  // although the same object was queried before.
  s.endDateUtc = "later";
  EXPECT_THROW(s.IsActive(end), std::invalid_argument);

  // Two free rewards share level 3, and the first in the list is the one found. A level without a
  // reward gives a null pointer.
  s.freeRewards = {{"f3", 3, SeasonRewardKind::Coins, 10, ""},
                   {"f3b", 3, SeasonRewardKind::Gems, 1, ""}};
  s.goldRewards = {{"g3", 3, SeasonRewardKind::Gems, 5, ""}};
  EXPECT_EQ(s.Reward(SeasonTrack::Free, 3)->id, "f3");
  EXPECT_EQ(s.Reward(SeasonTrack::Gold, 3)->id, "g3");
  EXPECT_EQ(s.Reward(static_cast<SeasonTrack>(5), 3)->id, "f3") << "any other track: free";
  EXPECT_EQ(s.Reward(SeasonTrack::Free, 4), nullptr);
}

TEST(EconomyTables, PassXpOfAMatch) {
  PassXpPolicy p = Fresh<PassXpPolicy>();
  // Kills pay 3 each for at most 10 of them, so 12 kills pay 30. Team modes add 30 for a victory
  // and ignore the place; the other two modes ignore the victory flag and add 30, 20 or 10 by
  // place.
  EXPECT_EQ(p.Evaluate(GameModeKind::Annihilation, true, 12, 0), 85);  // 30 + 25 + 30 (capped)
  EXPECT_EQ(p.Evaluate(GameModeKind::BattleRoyale, false, 2, 4), 41);  // 10 + 25 + 6
  EXPECT_EQ(p.Evaluate(GameModeKind::ReactorRush, false, 0, 1), 25);
  EXPECT_EQ(p.Evaluate(GameModeKind::SoloFFA, true, 0, 6), 25) << "placement 6 adds nothing";
  EXPECT_EQ(p.Evaluate(GameModeKind::SoloFFA, false, 0, 1), 55);
  EXPECT_EQ(p.Evaluate(GameModeKind::SoloFFA, false, 0, 3), 45);
  EXPECT_EQ(p.Evaluate(GameModeKind::SoloFFA, false, -2, 0), 25) << "negative kills add nothing";
  // A negative cap, first-place bonus and completion award together give 0, so a match cannot take
  // pass XP away.
  p.killCap = -1;
  p.topOne = -10;
  p.completedMatch = -5;
  EXPECT_EQ(p.Evaluate(GameModeKind::SoloFFA, false, 4, 1), 0);
}

TEST(EconomyTables, TheShippedTablesLoadAndAMissingOneFailsWithItsMessage) {
  engine::assets::Resources::UnloadAll();
  EXPECT_EQ(HeroUnlockEconomy::Load()->Cost(HeroRarity::Legendary, HeroUnlockCurrency::Gems), 499);
  EXPECT_EQ(HeroUpgradeEconomy::Load()->Cost(10, HeroRarity::Legendary), 37500);
  ASSERT_NE(ShopCatalog::Load(), nullptr);
  EXPECT_FALSE(ShopCatalog::Load()->Offers().empty());
  const auto season = SeasonDefinition::Load();
  EXPECT_EQ(season->SeasonId(), "season-1");
  EXPECT_LT(season->StartUtc(), season->EndUtc());
  const std::pair<std::string_view, const char*> missing[] = {
      {HeroUnlockEconomy::ResourceName, "Missing Quellmark unlock economy asset."},
      {HeroUpgradeEconomy::ResourceName, "Missing Quellmark upgrade economy asset."},
      {SeasonDefinition::ResourceName, "Missing Quellmark Season 1 definition."}};
  for (const auto& [path, message] : missing) engine::assets::Resources::Remove(std::string(path));
  // The shop catalog differs from the other three tables: its Load returns null when the asset is
  // missing, and callers have to check for that.
  engine::assets::Resources::Remove(std::string(ShopCatalog::ResourceName));
  EXPECT_EQ(ShopCatalog::Load(), nullptr);
  const std::function<void()> loads[] = {[] { HeroUnlockEconomy::Load(); },
                                         [] { HeroUpgradeEconomy::Load(); },
                                         [] { SeasonDefinition::Load(); }};
  // The index pairs each loader with its message, so both arrays must keep the same order.
  for (size_t i = 0; i < 3; ++i) {
    try {
      loads[i]();
      ADD_FAILURE() << missing[i].second;
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), missing[i].second);
    }
  }
  // The registry outlives this test, so the removals must not be left for the next one.
  engine::assets::Resources::UnloadAll();
}

}  // namespace
}  // namespace brasswold::progression

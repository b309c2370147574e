// Account level, hero power and what a match pays a guest profile.

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/characters/hero_definition.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/hero_upgrade_economy.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::testing {
namespace {

using common::GameModeKind;
using progression::LocalHeroProgression;
using Levels = ProfileTest;
using Rewards = ProfileTest;

// Seeds a guest profile through raw preference keys and reads it back through
// LocalHeroProgression, then lets AwardMatch and TryUpgrade change it. Both suite names stand for
// the same fixture, which gives each case an empty store and a season covering the year 2026. An
// award combines the hero catalog, the unlock economy and the season, and the later cases check
// that a failure in these leaves the store as it was. Cases about stored unlocks run the schema
// migration first, because it would otherwise run on the first read and could reset what they
// wrote.
TEST_F(Levels, LevelBarsFollowTheTableToTheCap) {
  struct Row {
    int xp, level, inLevel, span;
  };
  // Level n spans 100 + 50 * (n - 1) XP, so level 3 begins at 100 + 150 = 250. At level 50 both
  // the XP in the level and the span are 0, so a bar's fraction cannot be computed by dividing by
  // the span there.
  const Row rows[] = {{0, 1, 0, 100},          {99, 1, 99, 100},   {100, 2, 0, 150},
                      {250, 3, 0, 200},        {2700, 10, 0, 550}, {61200, 49, 0, 2500},
                      {63699, 49, 2499, 2500}, {63700, 50, 0, 0},  {2000000000, 50, 0, 0}};
  for (const Row& r : rows) {
    Preferences::SetInt(Key("AccountXp"), r.xp);
    EXPECT_EQ(LocalHeroProgression::AccountLevel(), r.level) << r.xp;
    EXPECT_EQ(LocalHeroProgression::AccountXpInLevel(), r.inLevel) << r.xp;
    EXPECT_EQ(LocalHeroProgression::AccountXpToNext(), r.span) << r.xp;
  }
  // Every level's bar, from its first XP to its last.
  int total = 0;
  for (int level = 1; level < 50; ++level) {
    const int span = 100 + 50 * (level - 1);
    // The last XP before the next level, where an error of one would show. For level 2 that is 100
    // + 150 - 1 = 249, with 149 XP in the level.
    Preferences::SetInt(Key("AccountXp"), total + span - 1);
    EXPECT_EQ(LocalHeroProgression::AccountLevel(), level);
    EXPECT_EQ(LocalHeroProgression::AccountXpToNext(), span);
    EXPECT_EQ(LocalHeroProgression::AccountXpInLevel(), span - 1);
    total += span;
  }
  EXPECT_EQ(total, 63700);
}

TEST_F(Levels, PowerLevelsMultipliersAndStars) {
  // Stored powers are clamped to 1 through 11 when read, so 0 and -4 give 1 and 15 gives 11.
  const std::pair<int, int> stored[] = {{0, 1}, {-4, 1}, {7, 7}, {11, 11}, {15, 11}};
  for (const auto& [value, level] : stored) {
    Preferences::SetInt(Key("Hero.bear.Power"), value);
    EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), level) << value;
  }
  // A stored value does not make a hero: an id the catalog lacks reads as power 1 whatever its key
  // holds.
  Preferences::SetInt(Key("Hero.nobody.Power"), 9);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("nobody"), 1);
  EXPECT_EQ(LocalHeroProgression::PowerLevel(""), 1);
  // Each level above the first adds 5 percent.
  const float multipliers[] = {1.00f, 1.05f, 1.10f, 1.15f, 1.20f, 1.25f,
                               1.30f, 1.35f, 1.40f, 1.45f, 1.50f};
  // Two levels make a star, and the cap of 5 holds level 11, which would otherwise begin a sixth.
  const int stars[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
  for (int level = 1; level <= 11; ++level) {
    EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(level), multipliers[level - 1]);
    EXPECT_EQ(LocalHeroProgression::StarTier(level), stars[level - 1]);
  }
  EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(0), 1.0f);
  EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(20), 1.5f);
  EXPECT_EQ(LocalHeroProgression::StarTier(-1), 1);
  EXPECT_EQ(LocalHeroProgression::StarTier(30), 5);
}

TEST_F(Levels, UpgradesPayThePriceOfTheHerosRarityUpToMax) {
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::SetInt(Key("Hero.spaceman.Unlocked"), 1);  // Legendary
  const int prices[] = {2500, 3750, 5000, 7500, 10000, 13750, 17500, 22500, 30000, 37500};
  // The ten upgrades cost 150,000 in total, so 50,000 coins remain and the refusal at the maximum
  // cannot be for lack of coins.
  int coins = 200000;
  Preferences::SetInt(Key("Coins"), coins);
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  for (int power = 1; power <= 10; ++power) {
    EXPECT_EQ(LocalHeroProgression::CoinsForNextPower("spaceman", power), prices[power - 1]);
    ASSERT_TRUE(LocalHeroProgression::TryUpgrade("spaceman")) << power;
    coins -= prices[power - 1];
    EXPECT_EQ(LocalHeroProgression::PowerLevel("spaceman"), power + 1);
    EXPECT_EQ(LocalHeroProgression::Coins(), coins);
  }
  EXPECT_EQ(changed, 10);
  EXPECT_EQ(LocalHeroProgression::CoinsForNextPower("spaceman", 11), 0);
  EXPECT_FALSE(LocalHeroProgression::TryUpgrade("spaceman")) << "MAX, coins to spare";
  EXPECT_EQ(LocalHeroProgression::Coins(), coins);

  // A locked hero and too few coins are refused; an unknown hero has no price.
  EXPECT_FALSE(LocalHeroProgression::TryUpgrade("bear"));
  Preferences::SetInt(Key("Hero.bear.Unlocked"), 1);
  // One coin short of the price. The attempt before this one had plenty of coins and failed on the
  // lock alone.
  Preferences::SetInt(Key("Coins"), 1499);
  EXPECT_FALSE(LocalHeroProgression::TryUpgrade("bear"));  // Epic from power 1: 1,500
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 1);
  EXPECT_THROW(LocalHeroProgression::CoinsForNextPower("nobody", 1), std::invalid_argument);
}

TEST_F(Rewards, AMatchPaysTheDocumentedAmountsInEveryMode) {
  struct Case {
    GameModeKind mode;
    bool victory;
    int kills, placement;
    int xp, coins, credits, passXp;
  };
  // Account XP is 50, plus 30 for a victory and 5 per kill; coins are 300, plus 200 and 50 per
  // kill. A win with 4 kills gives 50 + 30 + 20 = 100 XP and 300 + 200 + 200 = 700 coins. Kills
  // stop counting at 30 for coins as well: 300 + 200 + 1500 = 2000.
  const Case cases[] = {
      {GameModeKind::Annihilation, true, 4, 0, 100, 700, 5, 67},  // win
      {GameModeKind::Annihilation, false, 4, 0, 70, 500, 2, 37},  // loss
      {GameModeKind::Annihilation, false, 0, 0, 50, 300, 2, 25},  // draw
      {GameModeKind::ReactorRush, true, 0, 0, 80, 500, 5, 55},
      {GameModeKind::ReactorRush, false, 2, 0, 60, 400, 2, 31},
      {GameModeKind::ReactorRush, false, 1, 1, 55, 350, 2, 28},     // a draw: placement ignored
      {GameModeKind::SoloFFA, true, 5, 1, 105, 750, 5, 70},         // won
      {GameModeKind::SoloFFA, false, 2, 3, 60, 400, 4, 51},         // third
      {GameModeKind::SoloFFA, false, 0, 2, 50, 300, 4, 45},         // a draw, second on the board
      {GameModeKind::BattleRoyale, true, 3, 1, 95, 650, 5, 64},     // last one standing
      {GameModeKind::BattleRoyale, false, 2, 4, 60, 400, 3, 41},    // fourth
      {GameModeKind::BattleRoyale, false, 0, 8, 50, 300, 2, 25},    // eighth
      {GameModeKind::Annihilation, true, -3, 0, 80, 500, 5, 55},    // kills below 0 count 0
      {GameModeKind::Annihilation, true, 45, 0, 230, 2000, 5, 85},  // 30 for XP, cap 10 for pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(common::ToString(c.mode) + " " + std::to_string(c.kills));
    // An emptied store makes the totals below equal to this one match, and puts the schema
    // migration inside the award.
    Preferences::DeleteAll();
    const cloud::MatchProgressReward reward = LocalHeroProgression::AwardMatch(
        "recruit", c.victory, c.kills, c.mode, c.placement, InSeason());
    EXPECT_EQ(reward, cloud::MatchProgressReward(c.xp, c.coins, c.credits, c.passXp, 0));
    EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), c.xp);
    EXPECT_EQ(LocalHeroProgression::Coins(), c.coins);
    EXPECT_EQ(LocalHeroProgression::HeroCredits(), c.credits);
    EXPECT_EQ(LocalHeroProgression::Season(season_).passXp, c.passXp);
  }
}

TEST_F(Rewards, AwardsAddUpSaturateAndNotifyOnce) {
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  // These two calls give no match time, so nothing is asserted about pass XP. The second id
  // differs only in case and is paid the same: 100 + 100 = 200.
  LocalHeroProgression::AwardMatch("recruit", true, 4);
  LocalHeroProgression::AwardMatch("RECRUIT", true, 4);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), 200);
  // 2,147,483,000 + 700 is 53 more than an int can hold. The balance stops at the maximum instead
  // of wrapping to a negative number.
  Preferences::SetInt(Key("Coins"), 2147483000);
  const auto reward = LocalHeroProgression::AwardMatch("recruit", true, 4,
                                                       GameModeKind::Annihilation, 0, InSeason());
  EXPECT_EQ(reward.Coins, 700) << "the reward reports what the match paid";
  EXPECT_EQ(LocalHeroProgression::Coins(), 2147483647);
  Restart();
  EXPECT_EQ(LocalHeroProgression::Coins(), 2147483647) << "saved";
}

TEST_F(Rewards, AnUnknownHeroIsPaidNothing) {
  // Migrating first keeps the migration's own writes out of the comparison of the file before and
  // after.
  LocalHeroProgression::EnsureUnlockSchema();
  const std::string before = FileText();
  EXPECT_TRUE(LocalHeroProgression::AwardMatch("nobody", true, 5).IsEmpty());
  EXPECT_TRUE(LocalHeroProgression::AwardMatch("", true, 5).IsEmpty());
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), 0);
}

TEST_F(Rewards, OutsideTheSeasonNoPassXpIsPaid) {
  // A month after the fixture's season has ended. XP, coins and credits are still paid; only the
  // pass XP drops to 0.
  const auto after = progression::SeasonDefinition::ParseUtc("2027-02-01T00:00:00Z");
  const auto reward =
      LocalHeroProgression::AwardMatch("recruit", true, 4, GameModeKind::Annihilation, 0, after);
  EXPECT_EQ(reward, cloud::MatchProgressReward(100, 700, 5, 0, 0));
  EXPECT_EQ(LocalHeroProgression::Season(season_).passXp, 0);
}

TEST_F(Rewards, AMissingTableFailsTheAwardBeforeAnythingIsWritten) {
  for (const std::string_view missing : {progression::SeasonDefinition::ResourceName,
                                         progression::HeroUnlockEconomy::ResourceName}) {
    SCOPED_TRACE(std::string(missing));
    Preferences::DeleteAll();
    // A profile with a migration still due, and one migrated before.
    for (bool migrated : {false, true}) {
      // Clears the removal made in the previous round. It drops the fixture's season too, so that
      // has to be registered again.
      engine::assets::Resources::UnloadAll();
      engine::assets::Resources::Override(std::string(progression::SeasonDefinition::ResourceName),
                                          season_);
      if (migrated) LocalHeroProgression::EnsureUnlockSchema();
      // Brings the file up to date, so that a difference after the second save can only come from
      // the failed award.
      Preferences::Save();
      const std::string before = FileText();
      engine::assets::Resources::Remove(std::string(missing));
      int changed = 0;
      auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
      // The tables must be loaded before the migration as well as before the award, or the
      // unmigrated round would leave a new schema behind.
      EXPECT_THROW(LocalHeroProgression::AwardMatch("recruit", true, 4, GameModeKind::Annihilation,
                                                    0, InSeason()),
                   std::logic_error);
      EXPECT_EQ(changed, 0);
      // Nothing in memory either: a later save elsewhere persists no half award.
      Preferences::Save();
      EXPECT_EQ(FileText(), before);
      EXPECT_EQ(Preferences::HasKey(Key("AccountXp")), false);
    }
  }
}

TEST_F(Rewards, UnreadableSeasonDatesFailTheAwardBeforeAnythingIsWritten) {
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::Save();
  const std::string before = FileText();
  // The registered season is this same object, so changing its field is enough for the next award
  // to read the bad date.
  season_->endDateUtc = "whenever";
  // The error comes from parsing the date, so its type differs from that of a missing table, which
  // is a plain logic_error.
  EXPECT_THROW(
      LocalHeroProgression::AwardMatch("recruit", true, 1, GameModeKind::SoloFFA, 1, InSeason()),
      std::invalid_argument);
  Preferences::Save();
  EXPECT_EQ(FileText(), before);
}

}  // namespace
}  // namespace brasswold::testing

// The season pass of a guest profile: pass XP and tiers, reward states, claims, claim-all, the
// Gold Pass flag, and the records of other seasons.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/progression/hero_unlock_economy.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::testing {
namespace {

using common::GameModeKind;
using progression::LocalHeroProgression;
using progression::SeasonClaimResult;
using progression::SeasonRewardKind;
using progression::SeasonRewardState;
using progression::SeasonTrack;
using SeasonPass = ProfileTest;

// 85 and 41 pass XP with the policy of a new season.
cloud::MatchProgressReward Win12() {
  // Each call also adds its pass XP to the stored season record, so calls within one test add up.
  // The full 85 is credited only while the pass has that much room below its cap.
  return LocalHeroProgression::AwardMatch("recruit", true, 12, GameModeKind::Annihilation, 0,
                                          ProfileTest::InSeason());
}
// After one Win12 this crosses the first tier border: 85 + 41 = 126, which is tier 1 with 26 XP
// left over.
cloud::MatchProgressReward FourthWith2() {
  return LocalHeroProgression::AwardMatch("recruit", false, 2, GameModeKind::BattleRoyale, 4,
                                          ProfileTest::InSeason());
}

// Writes the whole season record as raw JSON instead of earning the XP through matches. The
// earlier record is replaced, so claims and archive are emptied and the Gold Pass is off; a test
// that needs the pass must grant it after this call. The stored currentTier is 0 whatever the XP,
// yet readers see the right tier, because it is worked out from passXp when the season is read.
void SetPassXp(int passXp) {
  // The schema step comes first, so the record is written over a profile that is already set up.
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::SetString(
      ProfileTest::Key("SeasonProgress"),
      R"({"seasonProgress": {"seasonId": "season-1", "passXp": )" + std::to_string(passXp) +
          R"(, "currentTier": 0, "claimedFreeRewardIds": [], "claimedGoldRewardIds": [], "hasGoldPass": false}, "archivedSeasons": []})");
}

// A tier takes 100 pass XP. The test follows one record through three awards: 85 is tier 0, 126 is
// tier 1, and 167 is still tier 1.
TEST_F(SeasonPass, MatchesFillTheTiers) {
  EXPECT_EQ(Win12().PassXp, 85);
  cloud::SeasonProgress s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.passXp, 85);
  EXPECT_EQ(s.currentTier, 0);
  // The displayed tier is the one being filled, one above the last tier reached, so a pass at tier
  // 0 shows 1.
  EXPECT_EQ(LocalHeroProgression::DisplayPassTier(season_), 1);
  EXPECT_EQ(LocalHeroProgression::PassXpInTier(season_), 85);
  const auto second = FourthWith2();
  EXPECT_EQ(second.PassXp, 41);
  // The award names a tier only when this very match reached it; here the step from 85 to 126
  // crosses 100.
  EXPECT_EQ(second.UnlockedPassTier, 1);
  s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.passXp, 126);
  EXPECT_EQ(s.currentTier, 1);
  EXPECT_EQ(LocalHeroProgression::PassXpInTier(season_), 26);
  EXPECT_EQ(FourthWith2().UnlockedPassTier, 0) << "no new tier: 0";
}

TEST_F(SeasonPass, PassXpStopsAtTheLastTier) {
  SetPassXp(4990);
  // The reward reports what was credited, not what was earned: from 4990 only 10 of the 85 fit
  // below the cap of 5000.
  EXPECT_EQ(Win12().PassXp, 10);
  EXPECT_EQ(LocalHeroProgression::Season(season_).passXp, 5000);
  EXPECT_EQ(Win12().PassXp, 0);
  // 5000 is an exact multiple of 100, so a plain remainder would give 0 here. The last tier is the
  // exception and reports a full 100.
  EXPECT_EQ(LocalHeroProgression::PassXpInTier(season_), 100) << "the last bar stays full";
  EXPECT_EQ(LocalHeroProgression::DisplayPassTier(season_), 50);
  // A stored value above the cap is cut down when it is read, so 9999 comes back as 5000 and tier
  // 50.
  SetPassXp(9999);
  const cloud::SeasonProgress s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.passXp, 5000);
  EXPECT_EQ(s.currentTier, 50);
}

TEST_F(SeasonPass, RewardStatesFollowTiersClaimsAndTheGoldPass) {
  season_->freeRewards = {{"f3", 3, SeasonRewardKind::Coins, 100, ""}};
  season_->goldRewards = {{"g1", 1, SeasonRewardKind::Gems, 10, ""}};
  SetPassXp(250);  // tier 2
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Free, 3, season_),
            SeasonRewardState::Locked);
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Free, 4, season_),
            SeasonRewardState::Locked)
      << "no reward there";
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Gold, 1, season_),
            SeasonRewardState::Locked)
      << "reached, but no Gold Pass";
  // 300 is the exact border of tier 3, so a reward opens as soon as its tier is reached. The call
  // also rewrites the record, which loses nothing here because no claim has been made yet.
  SetPassXp(300);
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Free, 3, season_),
            SeasonRewardState::Available);
  ASSERT_TRUE(LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_));
  EXPECT_TRUE(LocalHeroProgression::Season(season_).hasGoldPass);
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Gold, 1, season_),
            SeasonRewardState::Available);
  EXPECT_TRUE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Gold, 1, season_).Success);
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Gold, 1, season_),
            SeasonRewardState::Claimed);
  // Claims stay open once the season is over.
  season_->endDateUtc = "2026-02-01T00:00:00Z";
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Free, 3, season_),
            SeasonRewardState::Available);
}

TEST_F(SeasonPass, TheGoldPassFlag) {
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  // The flag is accepted only for the running season. An id of another season is refused and
  // leaves both the record and the change count untouched.
  EXPECT_FALSE(LocalHeroProgression::SetGoldPassEntitlement("season-2", true, season_));
  EXPECT_FALSE(LocalHeroProgression::Season(season_).hasGoldPass);
  EXPECT_TRUE(LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_));
  // Success means the flag stands as asked, not that something changed, so repeating the call
  // returns true as well.
  EXPECT_TRUE(LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_));
  EXPECT_EQ(changed, 1) << "setting it again writes nothing";
  Restart();
  EXPECT_TRUE(LocalHeroProgression::Season(season_).hasGoldPass);
  EXPECT_TRUE(LocalHeroProgression::SetGoldPassEntitlement("season-1", false, season_));
  EXPECT_FALSE(LocalHeroProgression::Season(season_).hasGoldPass);
}

TEST_F(SeasonPass, AClaimPaysOnceAndASecondIsRefused) {
  // The five rewards sit on tiers 1 to 5 and 500 XP reaches them all, so a refusal further down
  // comes from the reward itself and not from a locked tier.
  season_->freeRewards = {{"coins", 1, SeasonRewardKind::Coins, 300, ""},
                          {"credits", 2, SeasonRewardKind::HeroCredits, 40, ""},
                          {"gems", 3, SeasonRewardKind::Gems, 7, ""},
                          {"", 4, SeasonRewardKind::Gems, 7, ""},
                          {"negative", 5, SeasonRewardKind::Gems, -7, ""}};
  SetPassXp(500);
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  EXPECT_EQ(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 1, season_),
            SeasonClaimResult(true, SeasonRewardKind::Coins, 300, "", false));
  // A refused claim returns the default result, with no kind or amount that a caller could mistake
  // for a payment.
  EXPECT_EQ(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 1, season_),
            SeasonClaimResult{});
  EXPECT_TRUE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 2, season_).Success);
  EXPECT_TRUE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 3, season_).Success);
  EXPECT_FALSE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 4, season_).Success)
      << "no id";
  EXPECT_FALSE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 5, season_).Success);
  EXPECT_FALSE(
      LocalHeroProgression::ClaimSeasonReward(static_cast<SeasonTrack>(4), 1, season_).Success);
  // Only the three paid claims raise the event. The repeated claim, the reward without an id, the
  // negative amount and the unknown track raise none.
  EXPECT_EQ(changed, 3);
  Restart();
  EXPECT_EQ(LocalHeroProgression::Coins(), 300);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 40);
  EXPECT_EQ(LocalHeroProgression::Gems(), 7);
  EXPECT_EQ(LocalHeroProgression::Season(season_).claimedFreeRewardIds,
            (std::vector<std::string>{"coins", "credits", "gems"}));
}

TEST_F(SeasonPass, AnOwnedHeroRewardIsPaidAsItsUnlockPrice) {
  season_->freeRewards = {{"hero", 1, SeasonRewardKind::Hero, 1, "bear"},
                          {"ghost", 2, SeasonRewardKind::Hero, 1, "nobody"}};
  // The id differs from the free reward's only in case. It must still be recognised as the same,
  // by now owned, hero for the credits to be paid instead.
  season_->goldRewards = {{"hero-again", 1, SeasonRewardKind::Hero, 1, "BEAR"}};
  SetPassXp(200);
  LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_);
  EXPECT_EQ(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 1, season_),
            SeasonClaimResult(true, SeasonRewardKind::Hero, 1, "bear", false));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("bear"));
  EXPECT_EQ(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Gold, 1, season_),
            SeasonClaimResult(true, SeasonRewardKind::HeroCredits, 400, "BEAR", true));  // Epic
  // The credits come from the second claim alone, since the first one unlocked the hero and paid
  // none.
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 400);
  EXPECT_EQ(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Gold, 1, season_),
            SeasonClaimResult{});
  // Tier 2 is reached with 200 XP, so the refusal can only come from the hero id.
  EXPECT_FALSE(LocalHeroProgression::ClaimSeasonReward(SeasonTrack::Free, 2, season_).Success)
      << "a hero the catalog lacks";
}

TEST_F(SeasonPass, TwoRewardsOnOneTierClaimOnlyTheFirst) {
  season_->freeRewards = {{"first", 1, SeasonRewardKind::Coins, 10, ""},
                          {"second", 1, SeasonRewardKind::Coins, 1000, ""}};
  SetPassXp(100);
  // A claim looks a reward up by track and tier and takes the first match. The amounts 10 and 1000
  // make it plain from the balance which one was paid.
  EXPECT_EQ(LocalHeroProgression::ClaimAllSeasonRewards(season_), 1);
  EXPECT_EQ(LocalHeroProgression::Coins(), 10);
  EXPECT_EQ(LocalHeroProgression::RewardState(SeasonTrack::Free, 1, season_),
            SeasonRewardState::Claimed);
}

TEST_F(SeasonPass, ClaimAllTakesEveryAvailableRewardAndSavesOnce) {
  season_->freeRewards = {{"f1", 1, SeasonRewardKind::Coins, 100, ""},
                          {"f2", 2, SeasonRewardKind::Gems, 5, ""},
                          {"f3", 3, SeasonRewardKind::Hero, 1, "scout"},
                          {"f9", 9, SeasonRewardKind::Coins, 999, ""}};
  season_->goldRewards = {{"g1", 1, SeasonRewardKind::HeroCredits, 50, ""}};
  SetPassXp(300);
  LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_);
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  // Tier 3 opens f1, f2 and f3, and the Gold Pass adds g1, which makes 4; f9 waits for tier 9. The
  // whole batch raises a single change event.
  EXPECT_EQ(LocalHeroProgression::ClaimAllSeasonRewards(season_), 4);
  EXPECT_EQ(changed, 1);
  Restart();
  EXPECT_EQ(LocalHeroProgression::Coins(), 100);
  EXPECT_EQ(LocalHeroProgression::Gems(), 5);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 50);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  const cloud::SeasonProgress s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.claimedFreeRewardIds, (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(s.claimedGoldRewardIds, std::vector<std::string>{"g1"});

  // Nothing left: nothing saved, nothing raised.
  Preferences::Save();
  // If claim-all saved although it had nothing to claim, the unsaved coin value set next would
  // reach the file and the texts would differ.
  const std::string before = FileText();
  Preferences::SetInt(Key("Coins"), 5);  // unsaved, and must stay unsaved
  EXPECT_EQ(LocalHeroProgression::ClaimAllSeasonRewards(season_), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(FileText(), before);
}

TEST_F(SeasonPass, ClaimAllWithAMissingTableWritesNothing) {
  season_->freeRewards = {{"f1", 1, SeasonRewardKind::Coins, 100, ""},
                          {"f2", 2, SeasonRewardKind::Hero, 1, "recruit"}};  // owned: converts
  SetPassXp(300);
  // Flushes the setup first, so that a later difference in the file can only come from the claim.
  Preferences::Save();
  const std::string before = FileText();
  engine::assets::Resources::Remove(std::string(progression::HeroUnlockEconomy::ResourceName));
  // The first reward could be paid without the table, but the second needs the unlock price of an
  // owned hero. The failure must come before anything is written, so the batch is paid whole or
  // not at all.
  EXPECT_THROW(LocalHeroProgression::ClaimAllSeasonRewards(season_), std::logic_error);
  // Saving again after the exception brings out any value that was changed in memory only.
  Preferences::Save();
  EXPECT_EQ(FileText(), before) << "not even the coins of the first reward";
  engine::assets::Resources::Remove(std::string(progression::SeasonDefinition::ResourceName));
  // Without an argument the season definition is loaded from the resources, and its absence throws
  // too.
  EXPECT_THROW(LocalHeroProgression::ClaimAllSeasonRewards(), std::logic_error);
  Preferences::Save();
  EXPECT_EQ(FileText(), before);
}

TEST_F(SeasonPass, ANewSeasonArchivesTheOldRecordAndTheOldOneComesBack) {
  Win12();
  LocalHeroProgression::SetGoldPassEntitlement("season-1", true, season_);
  // Changing the id on the shared definition is enough to start another season; the next read
  // finds that the stored record belongs to a different id.
  season_->seasonId = "season-2";
  cloud::SeasonProgress s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.seasonId, "season-2");
  EXPECT_EQ(s.passXp, 0);
  EXPECT_FALSE(s.hasGoldPass);
  // Gives the second season 41 XP of its own, so that the two records can be told apart once they
  // swap places.
  FourthWith2();
  Restart();
  season_->seasonId = "season-1";
  s = LocalHeroProgression::Season(season_);
  EXPECT_EQ(s.seasonId, "season-1");
  EXPECT_EQ(s.passXp, 85);
  EXPECT_TRUE(s.hasGoldPass);
  const auto stored = nlohmann::json::parse(Preferences::GetString(Key("SeasonProgress")));
  // Coming back takes season-1 out of the archive and puts season-2 in, so there is one entry and
  // not two. The stored text already shows the swap, although the season was only read.
  ASSERT_EQ(stored.at("archivedSeasons").size(), 1u);
  EXPECT_EQ(stored.at("archivedSeasons")[0].at("seasonId"), "season-2");
  EXPECT_EQ(stored.at("archivedSeasons")[0].at("passXp"), 41);
}

}  // namespace
}  // namespace brasswold::testing

// The progression commands: the local rules for a guest, the account's actions while one is in
// use, and how each answer maps to the command's result.

#include <gtest/gtest.h>

#include "game/characters/hero_definition.h"
#include "game/progression/progression_commands.h"
#include "game/progression/shop_catalog.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::testing {
namespace {

using common::GameModeKind;
using progression::HeroUnlockCurrency;
using progression::LocalHeroProgression;
using progression::ProgressionCommands;
using progression::SeasonClaimResult;
using progression::SeasonRewardKind;
using progression::SeasonTrack;
using progression::ShopPurchaseResult;

// Unwraps a command's task and checks on the way that it has finished. The check is an EXPECT, so
// an unfinished task is reported and Result() is still called. Nothing here steps a frame: a
// command must complete within its own call, or the test must step the frame driver before calling
// this.
template <class T>
T Done(const engine::core::Task<T>& task) {
  EXPECT_TRUE(task.IsCompleted());
  return task.Result();
}

using GuestCommands = ProfileTest;

TEST_F(GuestCommands, RunTheLocalRulesAndCompleteAtOnce) {
  LocalHeroProgression::EnsureUnlockSchema();
  // The large coin balance keeps a lack of coins from being the reason for the refusal, so the
  // false below comes from the power level.
  Preferences::SetInt(Key("Hero.recruit.Power"), 11);
  Preferences::SetInt(Key("Coins"), 100000);
  EXPECT_FALSE(Done(ProgressionCommands::Upgrade("recruit"))) << "MAX";
  EXPECT_EQ(Done(ProgressionCommands::Shop("gems-220", false)), ShopPurchaseResult::ComingSoon);
  Preferences::SetInt(Key("HeroCredits"), 100);
  EXPECT_TRUE(Done(ProgressionCommands::Unlock("scout", HeroUnlockCurrency::HeroCredits)));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  // The reward and the stored total are both checked: 100 XP returned and 100 XP in the store show
  // that the reward was applied once, to a profile that started at zero.
  const cloud::MatchCompletion completion =
      Done(ProgressionCommands::CompleteMatch("scout", true, 4, GameModeKind::Annihilation, 2));
  EXPECT_TRUE(completion.confirmed);
  const cloud::MatchProgressReward& reward = completion.reward;
  EXPECT_EQ(reward.Xp, 100);
  EXPECT_EQ(reward.HeroCredits, 5);
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), 100);
  // The order of the two claims matters. The single claim takes the 3 gems of tier 0 first, so
  // claiming everything afterwards counts 0 rather than paying that reward again.
  season_->freeRewards = {{"f0", 0, SeasonRewardKind::Gems, 3, ""}};
  EXPECT_EQ(Done(ProgressionCommands::Claim(SeasonTrack::Free, 0, season_)),
            SeasonClaimResult(true, SeasonRewardKind::Gems, 3, "", false));
  EXPECT_EQ(Done(ProgressionCommands::ClaimAll(season_)), 0);
}

class AccountCommands : public ProfileTest {
 protected:
  // Bootstrap comes first because Current() is used right after it, and the scripted client is in
  // place before the snapshot is applied.
  void SetUp() override {
    ProfileTest::SetUp();
    cloud::CloudAccountService::Bootstrap();
    client_ = std::make_shared<ScriptedAccountClient>();
    cloud::CloudAccountService::Current()->SetClient(client_);
    std::vector<std::string> ids;
    // The ids come from the catalogue itself, so the snapshot keeps covering every hero when the
    // roster changes.
    for (const auto& hero : characters::CharacterCatalog::Load()->Heroes())
      ids.push_back(hero->Id());
    cloud::CloudAccountService::Current()->Apply(AcceptableSnapshot(ids));
  }
  // Sets the success flag alone, which is enough for unlock, upgrade and shop. The claim tests
  // fill in kind, amount, heroId, converted or count on top.
  static cloud::CloudActionResult Success() {
    cloud::CloudActionResult result;
    result.success = true;
    return result;
  }
  // Shared with the account service, so a test can script answers before a command and read the
  // recorded calls after it.
  std::shared_ptr<ScriptedAccountClient> client_;
};

TEST_F(AccountCommands, EachCommandSendsItsActionAndInput) {
  // One answer per command, in call order: the empty third one meets the second upgrade.
  client_->actionAnswers = {Success(), Success(), std::nullopt, Success(), Success()};
  EXPECT_TRUE(Done(ProgressionCommands::Unlock("bear", HeroUnlockCurrency::Gems)));
  EXPECT_TRUE(Done(ProgressionCommands::Upgrade("bear")));
  EXPECT_FALSE(Done(ProgressionCommands::Upgrade("bear"))) << "no answer: false";
  EXPECT_EQ(Done(ProgressionCommands::Shop("chest-epic", true)), ShopPurchaseResult::Purchased);
  EXPECT_EQ(Done(ProgressionCommands::Shop("gems-220", false)), ShopPurchaseResult::Purchased)
      << "the server decides, even for offers sold for dollars here";
  // An ASSERT, because the lines below index up to actions[4]. The unanswered upgrade counts too:
  // it was sent even though nothing came back.
  ASSERT_EQ(client_->actions.size(), 5u);
  EXPECT_EQ(client_->actions[0].type, "unlock");
  EXPECT_EQ(client_->actions[0].input.heroId, "bear");
  EXPECT_EQ(client_->actions[0].input.currency, "Gems");
  EXPECT_EQ(client_->actions[1].type, "upgrade");
  EXPECT_EQ(client_->actions[1].input.currency, "");
  EXPECT_EQ(client_->actions[3].type, "open-chest");
  EXPECT_EQ(client_->actions[3].input.offerId, "chest-epic");
  EXPECT_EQ(client_->actions[4].type, "shop");
  // The local store was not touched.
  EXPECT_FALSE(Preferences::HasKey(Key("Hero.bear.Unlocked")));
}

// Covers two kinds of failure: an answer that says no, then no answer at all. Both shop calls end
// as InvalidOffer, so a caller cannot tell them apart by the result.
TEST_F(AccountCommands, RefusalsAndFailuresBecomeEmptyResults) {
  cloud::CloudActionResult refused;
  refused.success = false;
  client_->actionAnswers = {refused, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(Done(ProgressionCommands::Shop("chest-epic", false)), ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(Done(ProgressionCommands::Shop("chest-epic", false)), ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(Done(ProgressionCommands::ClaimAll()), 0);
  EXPECT_EQ(Done(ProgressionCommands::Claim(SeasonTrack::Gold, 3)), SeasonClaimResult{});
}

TEST_F(AccountCommands, ClaimsReadTheServersAnswer) {
  cloud::CloudActionResult hero = Success();
  hero.kind = "Hero";
  hero.amount = 1;
  hero.heroId = "knight";
  cloud::CloudActionResult converted = Success();
  converted.kind = "HeroCredits";
  converted.amount = 200;
  converted.converted = true;
  // Marked as a success, yet its kind matches no SeasonRewardKind, so the claim comes back as the
  // empty result instead of a wrong reward.
  cloud::CloudActionResult unknownKind = Success();
  unknownKind.kind = "Trophy";
  cloud::CloudActionResult all = Success();
  // Claiming everything reads count, not the amount that single claims use.
  all.count = 6;
  client_->actionAnswers = {hero, converted, unknownKind, all};
  EXPECT_EQ(Done(ProgressionCommands::Claim(SeasonTrack::Gold, 20)),
            SeasonClaimResult(true, SeasonRewardKind::Hero, 1, "knight", false));
  EXPECT_EQ(Done(ProgressionCommands::Claim(SeasonTrack::Free, 4)),
            SeasonClaimResult(true, SeasonRewardKind::HeroCredits, 200, "", true));
  EXPECT_EQ(Done(ProgressionCommands::Claim(SeasonTrack::Free, 5)), SeasonClaimResult{});
  EXPECT_EQ(Done(ProgressionCommands::ClaimAll()), 6);
  EXPECT_EQ(client_->actions[0].type, "claim");
  EXPECT_EQ(client_->actions[0].input.track, "Gold");
  EXPECT_EQ(client_->actions[0].input.tier, 20);
  EXPECT_EQ(client_->actions[1].input.track, "Free");
  EXPECT_EQ(client_->actions[3].type, "claim-all");
  // No tier is given, so it stays 0. Tier 0 is also a real tier for a single claim, so only the
  // type tells the two apart.
  EXPECT_EQ(client_->actions[3].input.tier, 0);
}

// The last argument is the placement, passed as 2, 3, 2 and 1. Annihilation and ReactorRush send 0
// in its place, while BattleRoyale and SoloFFA send their 2 and 1 unchanged.
TEST_F(AccountCommands, AMatchCompletionSendsThePlacementOfPlacementModesOnly) {
  client_->reward = cloud::MatchProgressReward(120, 800, 6, 70, 3);
  EXPECT_EQ(
      Done(ProgressionCommands::CompleteMatch("recruit", true, 5, GameModeKind::Annihilation, 2)),
      (cloud::MatchCompletion{client_->reward, true}));
  Done(ProgressionCommands::CompleteMatch("recruit", false, 1, GameModeKind::ReactorRush, 3));
  Done(ProgressionCommands::CompleteMatch("recruit", false, 2, GameModeKind::BattleRoyale, 2));
  Done(ProgressionCommands::CompleteMatch("recruit", true, 0, GameModeKind::SoloFFA, 1));
  using C = std::tuple<bool, int32_t, int32_t>;
  EXPECT_EQ(client_->completions,
            (std::vector<C>{C{true, 5, 0}, C{false, 1, 0}, C{false, 2, 2}, C{true, 0, 1}}));
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), 0)
      << "from the account, which this client leaves";
}

TEST_F(AccountCommands, ACommandDecidesItsPathWhenItStarts) {
  // Holds the answer back, so the command can be observed while it is still waiting.
  client_->pendingAction = std::make_shared<
      engine::core::TaskCompletionSource<std::optional<cloud::CloudActionResult>>>();
  auto upgrade = ProgressionCommands::Upgrade("recruit");
  EXPECT_FALSE(upgrade.IsCompleted()) << "the backend path waits for the account";
  client_->pendingAction->TrySetResult(Success());
  // The waiting command gets a frame to resume in after the answer is set, since Done only reads
  // the task.
  engine::core::FrameDriver::Step(0.02);
  EXPECT_TRUE(Done(upgrade));
}

}  // namespace
}  // namespace brasswold::testing

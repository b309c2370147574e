// Match registration and completion, economy actions with their pending retry, and the
// progression commands' account path, against the fake backend.

#include <gtest/gtest.h>

#include <string>

#include "game/cloud/cloud_exception.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"
#include "tests/game/cloud/backend_fixture.h"

namespace brasswold::cloud {
namespace {

using common::GameModeKind;
using engine::net::HttpFailure;
using progression::HeroUnlockCurrency;
using progression::LocalHeroProgression;
using progression::ProgressionCommands;
using testing::BackendAnswer;

// Accepts the 36-character text form of a version 4 GUID: dashes at 8, 13, 18 and 23 and lowercase
// hex digits elsewhere. An uppercase digit fails, and so do surrounding braces, because of the
// length check.
bool IsGuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Index 14 opens the third group and holds the version digit. The length check above makes the
  // index valid.
  return text[14] == '4';
}

class MatchRegistration : public testing::BackendTest {
 protected:
  // Returns only once the launch has run to its end. Tests that need a registration still in
  // flight call BeginMatchAsync themselves and keep the task.
  void Launch(GameModeKind mode = GameModeKind::SoloFFA) {
    Finish(account_->BeginMatchAsync(mode, "recruit"));
  }
  std::string Body(const testing::BackendRequest& r, const char* key) {
    return r.Json().value(key, std::string("<none>"));
  }
};

// Follows one match from registration to payout, then launches again to show what the first one
// leaves behind.
TEST_F(MatchRegistration, ALaunchAbandonsThenStartsAndTheCompletionAppliesTheReward) {
  Launch(GameModeKind::BattleRoyale);
  ASSERT_EQ(backend_.Paths(), (std::vector<std::string>{"matches/abandon", "matches/start"}));
  auto requests = backend_.requests();
  EXPECT_EQ(Body(requests[0], "matchId"), "");  // nothing held yet
  EXPECT_TRUE(IsGuid(Body(requests[1], "requestId"))) << requests[1].body;
  EXPECT_EQ(Body(requests[1], "mode"), "BattleRoyale");
  EXPECT_EQ(Body(requests[1], "heroId"), "recruit");
  ASSERT_TRUE(account_->HeldMatch());
  // Copied now because the launch further down replaces the held match.
  const std::string first = account_->HeldMatch()->matchId;

  const int coins = LocalHeroProgression::Coins();
  auto reward =
      Finish(ProgressionCommands::CompleteMatch("recruit", true, 4, GameModeKind::BattleRoyale, 2));
  // The second figure of the reward is the coins: 50 here, and the local balance checked next
  // rises by the same 50.
  EXPECT_EQ(reward, (cloud::MatchCompletion{MatchProgressReward(120, 50, 5, 30, 0), true}));
  EXPECT_EQ(LocalHeroProgression::Coins(), coins + 50);
  auto complete = Received("matches/complete").at(0).Json();
  EXPECT_EQ(complete["matchId"], first);
  // The match stays held after its completion, so its nonce can still be read here and the next
  // launch has an id to abandon.
  EXPECT_EQ(complete["nonce"], account_->HeldMatch()->nonce);
  EXPECT_EQ(complete["result"],
            (testing::BackendJson{{"kills", 4}, {"placement", 2}, {"victory", true}}));
  EXPECT_EQ(backend_.MatchStatus(first), "completed");

  // The next launch abandons the completed match by its id.
  Launch();
  // Index 1 is the second launch; index 0 was the first one's abandon, sent with an empty id.
  EXPECT_EQ(Body(Received("matches/abandon").at(1), "matchId"), first);
  EXPECT_NE(account_->HeldMatch()->matchId, first);
  // Placement goes only with the placement modes.
  Finish(ProgressionCommands::CompleteMatch("recruit", false, 1, GameModeKind::Annihilation, 2));
  // A placement of 2 was passed in, but 0 goes out for Annihilation. The battle royale completion
  // above did send its 2.
  EXPECT_EQ(Received("matches/complete").at(1).Json()["result"]["placement"], 0);
}

// Report alone turns the account read-only, with no request made, so the path lists below hold
// only what the launch sent.
TEST_F(MatchRegistration, AReadOnlyLaunchRegistersNothingAndItsCompletionIsRefused) {
  account_->Report(CloudException("NETWORK_UNAVAILABLE"));
  ASSERT_EQ(account_->State(), CloudConnectionState::ReadOnly);
  Launch();
  // Being read-only does not hold back the abandon; it is the start that is skipped.
  EXPECT_EQ(backend_.Paths(), std::vector<std::string>{"matches/abandon"});
  EXPECT_EQ(account_->LastError(), "CLOUD_READ_ONLY");
  // The refusal comes back as an ordinary result, unconfirmed and with an empty reward, and the
  // reason is found in LastError. The unchanged path list at the end shows that it was decided
  // without asking the service.
  const cloud::MatchCompletion refused = Finish(account_->CompleteMatchAsync(true, 1, 0));
  EXPECT_FALSE(refused.confirmed);
  EXPECT_TRUE(refused.reward.IsEmpty());
  EXPECT_EQ(account_->LastError(), "CLOUD_MATCH_NOT_REGISTERED");
  EXPECT_EQ(backend_.Paths(), std::vector<std::string>{"matches/abandon"});
}

// Two things must hold after a failed abandon: no match is held, so a completion has nothing to
// post, and the old id is still remembered, so a later launch can abandon it.
TEST_F(MatchRegistration, AFailedAbandonNeverLetsTheNextCompletionPostTheOldMatch) {
  Launch();
  const std::string old = account_->HeldMatch()->matchId;
  Finish(account_->CompleteMatchAsync(true, 0, 1));
  // The scripted failure is used up by one request. The last launch in this test reaches the
  // service without further setup.
  backend_.Script("matches/abandon", BackendAnswer::Failure(HttpFailure::Connect));
  Launch();
  // If the old match were still held here, the completion below would post the new result under
  // the old id.
  EXPECT_FALSE(account_->HeldMatch());
  EXPECT_EQ(Received("matches/start").size(), 1u);  // no start after the failed abandon
  EXPECT_EQ(account_->LastError(), "NETWORK_UNAVAILABLE");

  const cloud::MatchCompletion refused = Finish(account_->CompleteMatchAsync(true, 5, 1));
  EXPECT_FALSE(refused.confirmed);
  EXPECT_TRUE(refused.reward.IsEmpty());
  EXPECT_EQ(account_->LastError(), "CLOUD_MATCH_NOT_REGISTERED");
  EXPECT_EQ(Received("matches/complete").size(), 1u);  // only the first match's

  // Back online, the next launch still abandons the old match by its id.
  Finish(account_->RefreshAsync());
  // The refresh comes first because a launch while read-only would stop after the abandon and
  // leave no match held.
  Launch();
  EXPECT_EQ(Body(Received("matches/abandon").back(), "matchId"), old);
  EXPECT_TRUE(account_->HeldMatch());
}

// A completion with no answer may or may not have been recorded, so it is kept and sent again. One
// refused with the service's own code is settled and is dropped.
TEST_F(MatchRegistration, ALostCompletionIsSentAgainBeforeTheNextLaunchAbandonsIt) {
  Launch();
  const std::string matchId = account_->HeldMatch()->matchId;
  // The service records the completion but the answer never arrives.
  backend_.Script("matches/complete", BackendAnswer::Failure(HttpFailure::Timeout, true));
  const int coins = LocalHeroProgression::Coins();
  // The caller gets the same value as for a refusal, a default MatchCompletion, since nothing
  // confirmed the reward.
  EXPECT_EQ(Finish(account_->CompleteMatchAsync(true, 2, 1)), cloud::MatchCompletion{});
  EXPECT_EQ(account_->State(), CloudConnectionState::ReadOnly);
  EXPECT_EQ(LocalHeroProgression::Coins(), coins);  // the local view has not heard of it

  Finish(account_->RefreshAsync());
  // Clearing the log leaves only the next launch's requests, so the exact order can be compared.
  backend_.ClearLog();
  Launch();
  // The resend has to come before the abandon, which would otherwise close a match whose result is
  // still unsettled.
  EXPECT_EQ(backend_.Paths(),
            (std::vector<std::string>{"matches/complete", "matches/abandon", "matches/start"}));
  auto resent = Received("matches/complete").at(0).Json();
  EXPECT_EQ(resent["matchId"], matchId);
  EXPECT_EQ(resent["result"]["kills"], 2);
  // The service handled this completion twice. A second payout would show as coins + 100 here and
  // in the backend's profile.
  EXPECT_EQ(LocalHeroProgression::Coins(), coins + 50);  // paid once, by the server's record
  EXPECT_EQ(backend_.profile["coins"], coins + 50);

  // A completion the service refuses with a code of its own is not sent again.
  const std::string second = account_->HeldMatch()->matchId;
  backend_.Script("matches/complete", BackendAnswer::Error(409, "MATCH_NOT_FOUND"));
  Finish(account_->CompleteMatchAsync(false, 0, 3));
  backend_.ClearLog();
  Launch();
  EXPECT_EQ(backend_.Paths(), (std::vector<std::string>{"matches/abandon", "matches/start"}));
  // The scripted refusal left the match open on the service, so the launch's abandon still takes
  // effect on it.
  EXPECT_EQ(backend_.MatchStatus(second), "abandoned");
}

TEST_F(MatchRegistration, ACompletionWaitsForTheRegistrationInFlight) {
  backend_.Script("matches/start", BackendAnswer::Delayed(6));
  auto launch = account_->BeginMatchAsync(GameModeKind::SoloFFA, "recruit");
  auto completion = account_->CompleteMatchAsync(true, 1, 1);
  // Four frames are too few for the delayed start to be answered, so both tasks must still be
  // pending.
  engine::core::FrameDriver::StepFrames(4);
  EXPECT_FALSE(launch.IsCompleted());
  EXPECT_FALSE(completion.IsCompleted());
  // Until the start is answered there is no match id to put in a completion.
  EXPECT_TRUE(Received("matches/complete").empty());
  // Finishing the completion alone also drives the launch to its end, because the one waits for
  // the other.
  EXPECT_TRUE(Finish(completion).confirmed);
  EXPECT_TRUE(launch.IsCompleted());
  ASSERT_TRUE(account_->HeldMatch());
  EXPECT_EQ(Received("matches/complete").at(0).Json()["matchId"], account_->HeldMatch()->matchId);
}

// Two launches overlap and the older one is answered last. The held match must be the one from the
// newer launch.
TEST_F(MatchRegistration, ALateRegistrationNeverReplacesANewerLaunch) {
  backend_.Script("matches/start", BackendAnswer::Delayed(20));
  auto first = account_->BeginMatchAsync(GameModeKind::SoloFFA, "recruit");
  // These frames also let the first launch use up the delayed answer. Launching again at once
  // could hand that delay to the second start instead.
  engine::core::FrameDriver::StepFrames(3);  // the first start is on its way
  Launch(GameModeKind::Annihilation);
  ASSERT_TRUE(account_->HeldMatch());
  const std::string newer = account_->HeldMatch()->matchId;
  // The older answer has to arrive before the check below means anything.
  Finish(first);
  EXPECT_EQ(account_->HeldMatch()->matchId, newer);
}

class EconomyActions : public testing::BackendTest {};

TEST_F(EconomyActions, EveryProgressionCommandGoesThroughTheBackendOnTheAccountPath) {
  // Set on the backend with no refresh, so the client can learn of the pass only from the answer
  // to an action.
  backend_.profile["season"]["hasGoldPass"] = true;
  const int gems = LocalHeroProgression::Gems();
  EXPECT_TRUE(Finish(ProgressionCommands::Unlock("scout", HeroUnlockCurrency::Gems)));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  EXPECT_EQ(LocalHeroProgression::Gems(), gems - 100);

  EXPECT_TRUE(Finish(ProgressionCommands::Upgrade("scout")));
  EXPECT_EQ(LocalHeroProgression::PowerLevel("scout"), 2);

  auto claim = Finish(ProgressionCommands::Claim(progression::SeasonTrack::Gold, 2));
  EXPECT_TRUE(claim.Success);
  EXPECT_EQ(claim.Amount, 50);
  EXPECT_EQ(Finish(ProgressionCommands::ClaimAll()), 3);

  // The flag picks the request: false buys through economy/shop, true opens through
  // economy/open-chest. One chest is bought and opened, so the second opening finds none and gives
  // InvalidOffer.
  EXPECT_EQ(Finish(ProgressionCommands::Shop("lucky-chest", false)),
            progression::ShopPurchaseResult::Purchased);
  EXPECT_EQ(Finish(ProgressionCommands::Shop("lucky-chest", true)),
            progression::ShopPurchaseResult::Purchased);
  EXPECT_EQ(Finish(ProgressionCommands::Shop("lucky-chest", true)),
            progression::ShopPurchaseResult::InvalidOffer);  // none left: success false

  // The refused opening is listed too: the service turned it down, not the client.
  EXPECT_EQ(backend_.Paths(),
            (std::vector<std::string>{"economy/unlock", "economy/upgrade", "economy/claim",
                                      "economy/claim-all", "economy/shop", "economy/open-chest",
                                      "economy/open-chest"}));
  // The revision starts at 1 and goes up by one with each action that succeeds, so the upgrade at
  // index 1 carries 2 and the last opening at index 6 carries 7.
  auto requests = backend_.requests();
  EXPECT_EQ(requests[0].Json()["input"]["currency"], "Gems");
  EXPECT_EQ(requests[2].Json()["input"]["track"], "Gold");
  EXPECT_EQ(requests[2].Json()["input"]["tier"], 2);
  // The input has the same five fields for an action that uses none of them, filled with empty
  // strings and 0.
  EXPECT_EQ(requests[3].Json()["input"],
            (testing::BackendJson{
                {"heroId", ""}, {"currency", ""}, {"offerId", ""}, {"track", ""}, {"tier", 0}}));
  EXPECT_EQ(requests[5].Json()["input"]["offerId"], "lucky-chest");
  // Each action is computed against the revision the client held.
  for (size_t i = 1; i < requests.size(); ++i)
    EXPECT_EQ(requests[i].Json()["revision"], static_cast<int>(i) + 1) << requests[i].path;
  // An answer of success false is not an error, so the refused opening leaves no code behind.
  EXPECT_FALSE(account_->LastError());
}

// The request id is what makes the retry harmless: the service has already done the work and must
// not charge for it again.
TEST_F(EconomyActions, ALostActionIsResentWithItsRequestIdAfterARefresh) {
  // The service unlocks the hero, but the answer is lost on the way back.
  backend_.Script("economy/unlock", BackendAnswer::Failure(HttpFailure::Connect, true));
  const int gems = LocalHeroProgression::Gems();
  // False means only that no success was confirmed. The hero is already unlocked on the service at
  // this point.
  EXPECT_FALSE(Finish(ProgressionCommands::Unlock("ninja", HeroUnlockCurrency::Gems)));
  EXPECT_EQ(account_->State(), CloudConnectionState::ReadOnly);
  EXPECT_EQ(account_->LastError(), "NETWORK_UNAVAILABLE");
  ASSERT_TRUE(account_->PendingAction());
  const std::string requestId = account_->PendingAction()->requestId;

  // Read-only: refused without sending, the pending action untouched.
  EXPECT_FALSE(Finish(ProgressionCommands::Unlock("ninja", HeroUnlockCurrency::Gems)));
  EXPECT_EQ(account_->LastError(), "CLOUD_READ_ONLY");
  EXPECT_EQ(Received("economy/unlock").size(), 1u);

  Finish(account_->RefreshAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("ninja"));  // the server's profile shows it
  // A refresh does not settle the pending action, even when the new profile already shows its
  // effect. Repeating the same command does.
  ASSERT_TRUE(account_->PendingAction());

  EXPECT_TRUE(Finish(ProgressionCommands::Unlock("ninja", HeroUnlockCurrency::Gems)));
  auto sent = Received("economy/unlock");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].Json()["requestId"], requestId);
  EXPECT_EQ(sent[1].Json()["revision"], 1);  // the revision it was first computed against
  // The price is 100 gems, so a second charge would leave gems - 200.
  EXPECT_EQ(LocalHeroProgression::Gems(), gems - 100);  // paid once
  EXPECT_FALSE(account_->PendingAction());
}

TEST_F(EconomyActions, ADifferentActionWhileOneIsPendingIsRefusedAndDropsIt) {
  backend_.Script("economy/claim", BackendAnswer::Failure(HttpFailure::Timeout));
  Finish(ProgressionCommands::Claim(progression::SeasonTrack::Free, 1));
  Finish(account_->RefreshAsync());
  // Only the tier differs, 2 instead of 1, and that is enough to make it another action.
  auto other = Finish(ProgressionCommands::Claim(progression::SeasonTrack::Free, 2));
  EXPECT_FALSE(other.Success);
  EXPECT_EQ(account_->LastError(), "RETRY_PENDING_ACTION");
  EXPECT_EQ(Received("economy/claim").size(), 1u);  // nothing sent
  // Dropping the old action keeps the player from being stuck behind it: the same claim goes
  // through on the next call, under a new request id.
  EXPECT_FALSE(account_->PendingAction());
  EXPECT_TRUE(Finish(ProgressionCommands::Claim(progression::SeasonTrack::Free, 2)).Success);
  EXPECT_NE(Received("economy/claim").at(1).Json()["requestId"],
            Received("economy/claim").at(0).Json()["requestId"]);

  // A coded refusal other than connectivity drops the pending action at once.
  backend_.Script("economy/upgrade", BackendAnswer::Error(409, "REVISION_CONFLICT"));
  EXPECT_FALSE(Finish(ProgressionCommands::Upgrade("recruit")));
  EXPECT_FALSE(account_->PendingAction());
  // Compare a timeout or a failed connection, which turns the account read-only and keeps the
  // action for a retry.
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
}

TEST_F(EconomyActions, ASecondActionWhileBusyGetsNothingAndReportsNothing) {
  backend_.Script("economy/unlock", BackendAnswer::Delayed(5));
  auto first = ProgressionCommands::Unlock("scout", HeroUnlockCurrency::HeroCredits);
  ASSERT_TRUE(account_->Busy());
  // The result is read without Finish because the task must already be complete when the call
  // returns.
  auto second = ProgressionCommands::Upgrade("recruit");
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.Result());
  EXPECT_FALSE(account_->LastError());
  Finish(first);
  EXPECT_FALSE(account_->Busy());
  EXPECT_EQ(backend_.Paths(), std::vector<std::string>{"economy/unlock"});

  // A refusal by the rules is an answer: false, no error.
  backend_.profile["gems"] = 0;
  // Brings the empty balance to the client as well, so both sides agree that the hero cannot be
  // paid for.
  Finish(account_->RefreshAsync());
  EXPECT_FALSE(Finish(ProgressionCommands::Unlock("bear", HeroUnlockCurrency::Gems)));
  EXPECT_FALSE(account_->LastError());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
}

TEST_F(EconomyActions, AHeroSelectionTheServerDidNotTakeIsNotReportedAsTaken) {
  backend_.Hero("scout")->at("unlocked") = true;
  Finish(account_->RefreshAsync());
  EXPECT_TRUE(LocalHeroProgression::TrySelectHero("scout"));
  // TrySelectHero returns a bool and no task, so the test waits a moment for the request it
  // started.
  Finish(engine::core::DelayTask(0.1));
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "scout");
  auto sent = Received("profile/presentation").at(0).Json();
  // The settings go out as a whole: the name and locale travel with the new hero.
  EXPECT_EQ(sent["settings"],
            (testing::BackendJson{
                {"displayName", "Server Name"}, {"locale", "en"}, {"selectedHero", "scout"}}));
  backend_.ClearLog();
  EXPECT_TRUE(LocalHeroProgression::TrySelectHero("scout"));  // already the server's: nothing sent
  EXPECT_TRUE(backend_.Paths().empty());

  // Refused at once while busy or read-only.
  backend_.Script("profile", BackendAnswer::Delayed(5));
  auto refresh = account_->RefreshAsync();
  // Must run before the refresh is finished, while the account is still busy.
  EXPECT_FALSE(LocalHeroProgression::TrySelectHero("recruit"));
  Finish(refresh);
  account_->Report(CloudException("SERVICE_UNAVAILABLE"));
  EXPECT_FALSE(LocalHeroProgression::TrySelectHero("recruit"));
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "scout");
  EXPECT_TRUE(Received("profile/presentation").empty());
}

}  // namespace
}  // namespace brasswold::cloud

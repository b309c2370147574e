// The result screen over real arenas: the outcome of each kind of end, the reward granted once
// per finished match on the local and the account path, the saving states, a new match started
// under the result, the Battle Royale early result, Play Again and the way back.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/combat/health.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/game/match_ui/match_screens_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

using common::TeamId;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using State = MatchResultController::CloudRewardState;

// Translates into the language in force at the moment of the call, so an expectation written after
// a language switch compares against the new language.
std::string T(std::string_view english) {
  return GameLocalization::T(english);
}

// Compares channel by channel within 1e-4, as float colours need not match bit for bit. Alpha is
// left out: two colours that differ only in opacity count as the same.
bool SameColour(engine::ui::Color a, engine::ui::Color b) {
  return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4;
}

// The last digit alone is not enough: 11, 12 and 13 end in 1, 2 and 3 yet take TH, and so does
// 111, whose last two digits are 11. From 21 on the last digit decides again. Zero and negative
// positions are no place at all and give a dash.
TEST(OrdinalTest, SuffixesFollowTheLastTwoDigits) {
  const std::vector<std::pair<int, const char*>> cases = {
      {1, "1ST"},   {2, "2ND"},   {3, "3RD"},   {4, "4TH"},     {11, "11TH"}, {12, "12TH"},
      {13, "13TH"}, {21, "21ST"}, {22, "22ND"}, {111, "111TH"}, {0, "—"},     {-2, "—"}};
  for (const auto& [position, text] : cases) {
    EXPECT_EQ(MatchResultController::FormatOrdinal(position), text) << position;
  }
}

// Call order matters here: Enter fills the match, hud and result pointers, Play runs the countdown
// out, and only then does Finish have a running match to end.
class ResultTest : public MatchScreensTest {
 protected:
  // Ends the running match with `winner` and lets the screen draw.
  void Finish(std::optional<TeamId> winner) {
    match->FinishMatch(winner);
    FrameDriver::Step();
  }
  // Reads the own active flag of the child named "Safe Area", not that of the HUD controller's
  // object, so the tests depend on that child keeping its name.
  bool HudShown() const { return hud->transform().Find("Safe Area")->gameObject()->activeSelf(); }
};

TEST_F(ResultTest, TeamOutcomesTakeTheirWordsAndBannersAndEachFinishedMatchIsRewardedOnce) {
  Enter(GameModeKind::Annihilation);
  Play();
  ASSERT_FALSE(result->IsShown());
  ASSERT_TRUE(HudShown());
  // The account total accumulates over matches, so rewards are checked as differences from this
  // starting value.
  const int32_t xpBefore = LocalHeroProgression::TotalAccountXp();
  Finish(TeamId::Blue);
  ASSERT_TRUE(result->IsShown());
  EXPECT_FALSE(HudShown());
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Victory);
  EXPECT_EQ(TextOf(result->resultLabel), T("VICTORY"));
  EXPECT_TRUE(
      SameColour(result->resultBanner->color(), engine::ui::UiTheme::Default().victoryBannerColor));
  EXPECT_TRUE(result->victoryFxRoot->activeSelf());
  // The mode's name goes through translation, while the arena's name is expected as it stands.
  EXPECT_EQ(TextOf(result->contextLabel), T("ANNIHILATION") + "  •  FOUNDRY");
  // With scores of 3 and 1 the English text would be "FINAL SCORE", then on a new line "BLUE 3  •
  // RED 1".
  EXPECT_EQ(TextOf(result->primaryResultLabel),
            engine::text::Format("{0}\n{1} {2}  •  {3} {4}", T("FINAL SCORE"), T("BLUE"),
                                 match->BlueScore(), T("RED"), match->RedScore()));
  // A copy, not a reference: the second match replaces the displayed reward, and the sum at its
  // end still needs this first amount.
  const cloud::MatchProgressReward first = result->DisplayedReward();
  EXPECT_GT(first.Xp, 0);
  // Saving and Confirmed belong to the account path; a reward granted locally leaves the state at
  // None.
  EXPECT_EQ(result->RewardState(), State::None);
  EXPECT_EQ(TextOf(result->rewardLabels[0]), "+" + std::to_string(first.Xp));
  EXPECT_EQ(TextOf(result->rewardTitles[1]), T("COINS"));
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), xpBefore + first.Xp);
  // The profile on disk holds it once: a restart of the program reads the same.
  engine::platform::Preferences::Unload();
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), xpBefore + first.Xp);

  // Redraws grant nothing more: a language change, a second show.
  GameLocalization::UseForThisRun(localization::GameLanguage::French);
  EXPECT_EQ(TextOf(result->resultLabel), T("VICTORY"));
  // Guards the check above: if the French lookup handed the English word back, that check would
  // pass without any redraw.
  EXPECT_NE(TextOf(result->resultLabel), "VICTORY");
  result->ShowResult();
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), xpBefore + first.Xp);
  GameLocalization::UseForThisRun(localization::GameLanguage::English);

  // The debug keys' restart: the screen goes at the countdown, the HUD comes back, and the
  // next end is rewarded on its own.
  match->StartNewMatch();
  // No frame is stepped after StartNewMatch, so the screen has to hide and the HUD return within
  // that call.
  EXPECT_FALSE(result->IsShown());
  EXPECT_TRUE(HudShown());
  // The granted flag has to be cleared with the new match, or its end would be taken as already
  // paid.
  EXPECT_FALSE(result->RewardGranted());
  Play();
  Finish(TeamId::Red);
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Defeat);
  EXPECT_EQ(TextOf(result->resultLabel), T("DEFEAT"));
  EXPECT_TRUE(
      SameColour(result->resultBanner->color(), engine::ui::UiTheme::Default().defeatBannerColor));
  EXPECT_FALSE(result->victoryFxRoot->activeSelf());
  // If the first match paid 50 and this one 30, the total must be up by 80: a skipped second
  // reward would leave 50, a doubled one 110.
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(),
            xpBefore + first.Xp + result->DisplayedReward().Xp);

  match->StartNewMatch();
  Play();
  Finish(std::nullopt);
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Draw);
  EXPECT_EQ(TextOf(result->resultLabel), T("DRAW"));
  EXPECT_TRUE(
      SameColour(result->resultBanner->color(), engine::ui::UiTheme::Default().drawBannerColor));
}

// Two bots get two kills each and the player one, which puts the player third. English then reads
// "3RD", French a plain "3", each followed by the roster's size.
TEST_F(ResultTest, SoloFfaShowsTheOrdinalInEnglishAndThePlainPlaceInFrench) {
  Enter(GameModeKind::SoloFFA);
  Play();
  const auto& roster = match->Combatants();
  roster[1]->RegisterKill();
  roster[1]->RegisterKill();
  roster[2]->RegisterKill();
  roster[2]->RegisterKill();
  Player()->RegisterKill();
  match->FinishFreeForAll(nullptr);
  FrameDriver::Step();
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Draw) << "no winner, the player not eliminated";
  EXPECT_EQ(result->FinalPosition(), 3);
  const std::string total = std::to_string(roster.size());
  EXPECT_EQ(TextOf(result->primaryResultLabel), T("FINAL POSITION") + "\n3RD / " + total);
  GameLocalization::UseForThisRun(localization::GameLanguage::French);
  // Checked without stepping a frame: the language change itself must redraw the label.
  EXPECT_EQ(TextOf(result->primaryResultLabel), T("FINAL POSITION") + "\n3 / " + total);
}

TEST_F(ResultTest, AnEliminatedBattleRoyalePlayerSeesThePlaceAtOnceAndTheEndRewardsNothingMore) {
  Enter(GameModeKind::BattleRoyale);
  Play();
  // The place comes from the concrete mode class, so the cast also confirms that this scene runs
  // Battle Royale rules.
  const auto* rules = dynamic_cast<match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
  ASSERT_TRUE(rules);
  // Spawn protection is ended first so that it cannot hold back the damage, which is large enough
  // to eliminate the player in one hit.
  Player()->CancelSpawnProtectionOnOffensiveAction();
  Player()->Health()->ApplyDamage(1e9f, nullptr);
  FrameDriver::Step();
  ASSERT_TRUE(result->IsShown()) << "shown on the elimination, before the match ends";
  EXPECT_EQ(match->State(), common::MatchState::Playing);
  const int32_t place = rules->GetPlace(Player());
  EXPECT_GT(place, 1);
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Defeat);
  EXPECT_EQ(TextOf(result->resultLabel), T("ELIMINATED"));
  EXPECT_EQ(TextOf(result->primaryResultLabel),
            engine::text::Format("{0}\n#{1} / {2}", T("PLACE"), place, match->Combatants().size()));
  EXPECT_EQ(TextOf(result->targetLabel), T("GOAL") + "\n" + T("LAST ALIVE"));
  // Read after the early result, so whatever that paid is already included and the match's real
  // end must add nothing to it.
  const int32_t xp = LocalHeroProgression::TotalAccountXp();
  match->FinishFreeForAll(match->Combatants()[1]);
  FrameDriver::Step();
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), xp);
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Defeat);
}

TEST_F(ResultTest, PlayAgainWithoutALoadingScreenKeepsTheResultAndSaysWhy) {
  Enter(GameModeKind::Annihilation);
  // Has to come after Enter, which looks up the result controller of the loaded scene.
  result->matchLoading = nullptr;
  Play();
  Finish(TeamId::Blue);
  // Starts before PlayAgain so that the error logged during the call is caught.
  engine::core::LogCapture log;
  result->PlayAgain();
  EXPECT_TRUE(result->IsShown());
  EXPECT_TRUE(
      log.Contains(engine::core::LogLevel::Error, MatchResultController::kPlayAgainWithoutLoading));
  EXPECT_FALSE(result->NavigationInProgress()) << "the way back stays open";
}

TEST_F(ResultTest, PlayAgainStartsTheSameModeThroughTheLoadingScreen) {
  Enter(GameModeKind::ReactorRush);
  Play();
  Finish(TeamId::Red);
  ASSERT_TRUE(result->matchLoading);
  const int32_t rewarded = LocalHeroProgression::TotalAccountXp();
  result->PlayAgain();
  EXPECT_FALSE(result->IsShown());
  EXPECT_TRUE(result->matchLoading->IsLoading());
  EXPECT_TRUE(frontend::FrontendSessionState::HasMatchLaunchRequest());
  EXPECT_EQ(frontend::FrontendSessionState::SelectedMode(), GameModeKind::ReactorRush);
  // Waits up to 20 frames for the scene change, which shows when the controller found is no longer
  // the old one. The old pointer is only compared, not followed.
  for (int i = 0; i < 20 && engine::core::FindFirstObjectByType<MatchResultController>() == result;
       ++i)
    FrameDriver::Step();
  // The pointers set by Enter belong to the scene that was replaced, so both are looked up again
  // before use.
  result = engine::core::FindFirstObjectByType<MatchResultController>();
  match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(result && match);
  EXPECT_EQ(match->ActiveModeKind(), GameModeKind::ReactorRush);
  EXPECT_FALSE(result->IsShown());
  EXPECT_EQ(LocalHeroProgression::TotalAccountXp(), rewarded)
      << "the new match pays at its own end";
}

TEST_F(ResultTest, BackToLobbyKeepsTheSelectionAndLoadsTheLobby) {
  Enter(GameModeKind::SoloFFA);
  Play();
  match->FinishFreeForAll(Player());
  FrameDriver::Step();
  EXPECT_EQ(result->Outcome(), MatchResultOutcome::Victory);
  result->BackToLobby();
  // Going back drops the launch request but keeps the selected mode, so the lobby still has the
  // player's choice.
  EXPECT_FALSE(frontend::FrontendSessionState::HasMatchLaunchRequest());
  EXPECT_EQ(frontend::FrontendSessionState::SelectedMode(), GameModeKind::SoloFFA);
  for (int i = 0; i < 20 && engine::core::FindFirstObjectByType<match::MatchController>(); ++i)
    FrameDriver::Step();
  EXPECT_FALSE(engine::core::FindFirstObjectByType<match::MatchController>());
  // The constant goes through Resolve so that both sides of the comparison are scene paths in the
  // same form.
  EXPECT_EQ(engine::core::SceneManager::activeScene()->path(),
            engine::core::SceneManager::Resolve(MatchLoadingController::kMainMenuScenePath));
}

// The account's completion, scripted.
class AccountResultTest : public ResultTest {
 protected:
  // Leaves each test at the result screen of a won match whose completion is still pending. The
  // base SetUp runs first because it starts a fresh game; the client and the snapshot must be in
  // place before the match ends, as that is when the reward path is taken.
  void SetUp() override {
    ResultTest::SetUp();
    client_ = std::make_shared<brasswold::testing::ScriptedAccountClient>();
    // The test holds this source and so decides when, and how, the completion ends.
    client_->pendingCompletion =
        std::make_shared<engine::core::TaskCompletionSource<cloud::MatchCompletion>>();
    cloud::CloudAccountService::Current()->SetClient(client_);
    std::vector<std::string> ids;
    for (const auto& hero : characters::CharacterCatalog::Load()->Heroes())
      ids.push_back(hero->Id());
    cloud::CloudAccountService::Current()->Apply(brasswold::testing::AcceptableSnapshot(ids));
    // Without this check a rejected snapshot would let the tests run on the local path. A fatal
    // failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(cloud::CloudAccountService::UsesCloud());
    Enter(GameModeKind::Annihilation);
    Play();
    Finish(TeamId::Blue);
  }
  // Takes the English feedback text and translates it here. Amounts show as dashes rather than
  // "+0", because a confirmed zero is a real result.
  void ExpectDashes(std::string_view feedback) {
    for (const auto& label : result->rewardLabels) EXPECT_EQ(TextOf(label), "—");
    EXPECT_EQ(TextOf(result->passXpRewardLabel), "—");
    EXPECT_EQ(TextOf(result->passTierFeedbackLabel), T(feedback));
  }
  // Shared with the account service; the tests keep it to end the completion and to count the
  // requests sent.
  std::shared_ptr<brasswold::testing::ScriptedAccountClient> client_;
};

TEST_F(AccountResultTest, TheSavingStateGivesWayToAConfirmedRewardEvenOfZeroXp) {
  EXPECT_EQ(result->RewardState(), State::Saving);
  ExpectDashes("SAVING CLOUD REWARDS");
  ASSERT_EQ(client_->completions.size(), 1u);
  client_->pendingCompletion->TrySetResult(
      cloud::MatchCompletion{cloud::MatchProgressReward(0, 300, 2, 0, 0), true});
  // The screen takes up the finished completion during a frame, so the state is read only after
  // this step.
  FrameDriver::Step();
  EXPECT_EQ(result->RewardState(), State::Confirmed);
  EXPECT_EQ(TextOf(result->rewardLabels[0]), "+0");
  EXPECT_EQ(TextOf(result->rewardLabels[1]), "+300");
  EXPECT_EQ(TextOf(result->passTierFeedbackLabel), "");
  result->ShowResult();
  EXPECT_EQ(client_->completions.size(), 1u) << "granted once";
}

// A default completion arrives without an error but also without confirmation, and must not be
// shown as a reward of zero.
TEST_F(AccountResultTest, AnUnconfirmedCompletionEndsAsNotConfirmed) {
  client_->pendingCompletion->TrySetResult(cloud::MatchCompletion{});
  FrameDriver::Step();
  EXPECT_EQ(result->RewardState(), State::NotConfirmed);
  ExpectDashes("CLOUD REWARDS NOT CONFIRMED");
  EXPECT_EQ(TextOf(result->resultLabel), T("VICTORY")) << "the match's own result stays";
}

// An exception has to end the saving state just as an unconfirmed answer does, and its message
// must reach the error log.
TEST_F(AccountResultTest, AThrowingCompletionNeverStaysSaving) {
  engine::core::LogCapture log;
  client_->pendingCompletion->TrySetException(std::make_exception_ptr(std::runtime_error("lost")));
  FrameDriver::Step();
  EXPECT_EQ(result->RewardState(), State::NotConfirmed);
  ExpectDashes("CLOUD REWARDS NOT CONFIRMED");
  EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, "lost"));
}

// The first match's completion arrives, confirmed and with 90 XP, while the second match is being
// played. It must neither open the screen nor leave its state or amounts behind for the new match.
TEST_F(AccountResultTest, ALateCompletionOfAnEarlierMatchChangesNothing) {
  match->StartNewMatch();
  Play();
  client_->pendingCompletion->TrySetResult(
      cloud::MatchCompletion{cloud::MatchProgressReward(90, 1, 1, 1, 0), true});
  FrameDriver::Step();
  EXPECT_FALSE(result->IsShown());
  EXPECT_EQ(result->RewardState(), State::None);
  EXPECT_EQ(result->DisplayedReward(), cloud::MatchProgressReward{});
}

}  // namespace
}  // namespace brasswold::match_ui::testing

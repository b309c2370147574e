// The season pass as a player meets it from the lobby: the way in and back out, the cards by
// state, single claims and Claim All with their feedback, the countdown, the Gold Pass button
// and the row's scrolling to a tier.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/text/current_culture.h"
#include "engine/ui/scroll_rect.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/lobby_season_pass.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/season_pass_controller.h"
#include "game/lobby/season_reward_card.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::platform::Preferences;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::SeasonRewardState;
using progression::SeasonTrack;

// Step length for Frames, so 60 of them make one second of game time.
constexpr double kFrame = 1.0 / 60.0;
// The season of the shipped definition ends at 2027-03-01T00:00:00Z.
constexpr double kSeasonEnd = 1803859200;

// Works on the real main menu scene. A test writes the season state and the clock first, then
// calls Open, which loads the menu and presses its season pass button. From there it acts through
// the screen's own controls and reads labels, card states and the stored profile. menu_ and
// screen_ belong to the loaded scene and are null until Open has run.
class SeasonPassScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    Preferences::DeleteAll();
    testing::StartFreshGame();
    engine::text::CurrentCulture::SetSeparatorsForTests(".", ",");
    // Starts every test exactly 20 days before the season ends; the language test relies on this
    // for its "20j 0h".
    SetUtc(kSeasonEnd - 20 * 86400);
  }
  void TearDown() override {
    // A null override gives the real clock back, so later tests in the process do not stay at the
    // fixed time.
    engine::core::Time::SetUtcNowOverride(nullptr);
    engine::text::CurrentCulture::SetSeparatorsForTests("", "");
    GameLocalization::UseForThisRun(GameLanguage::English);
    Preferences::DeleteAll();
    frontend::FrontendSessionState::Clear();
    engine::core::Runtime::Reset();
  }

  static void Frames(int n) { FrameDriver::StepFrames(n, kFrame); }
  // The lambda keeps its own copy of the value, so the clock stands still however many frames are
  // stepped, until another call replaces it.
  static void SetUtc(double seconds) {
    engine::core::Time::SetUtcNowOverride([seconds] { return seconds; });
  }
  // Replaces the whole stored season, claims included. Nothing is notified, so call it before the
  // screen opens. claimedFree goes into the JSON array as it is and has to bring its own quotes.
  // currentTier is written as 0 even when passXp is 250 and the screen then shows tier 3, so the
  // tier on display comes from the XP, at 100 per tier.
  static void SetSeason(int passXp, bool goldPass, const std::string& claimedFree = "") {
    LocalHeroProgression::EnsureUnlockSchema();
    Preferences::SetString(std::string(LocalHeroProgression::KeyPrefix) + "SeasonProgress",
                           R"({"seasonProgress": {"seasonId": "season-1", "passXp": )" +
                               std::to_string(passXp) +
                               R"(, "currentTier": 0, "claimedFreeRewardIds": [)" + claimedFree +
                               R"(], "claimedGoldRewardIds": [], "hasGoldPass": )" +
                               (goldPass ? "true" : "false") + "}, \"archivedSeasons\": []}");
  }

  // The lobby up, then the season pass opened by its button.
  SeasonPassController* Open() {
    // EXPECT is used here because GoogleTest's ASSERT macros work only in functions that return
    // void, and this one returns the screen.
    EXPECT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    Frames(1);
    menu_ = engine::core::FindFirstObjectByType<MainMenuController>();
    EXPECT_NE(menu_, nullptr);
    menu_->seasonPassButton->Press();
    // Replaced on each call, since the scene is loaded anew. Pointers to cards or widgets from an
    // earlier Open must not be kept.
    screen_ = menu_->seasonPass.get();
    EXPECT_TRUE(screen_ && screen_->IsVisible());
    return screen_;
  }
  // Searches the screen's cards, so Open has to come first. Returns null when no card matches the
  // track and tier.
  SeasonRewardCard* Card(SeasonTrack track, int tier) const {
    for (SeasonRewardCard* card : screen_->Cards())
      if (card->Track() == track && card->Tier() == tier) return card;
    return nullptr;
  }
  std::string Feedback() const { return screen_->feedbackLabel->text(); }

  MainMenuController* menu_ = nullptr;
  SeasonPassController* screen_ = nullptr;
};

TEST_F(SeasonPassScreenTest, TheLobbyButtonOpensItAndBackOrEscapeReturnsToTheLobby) {
  engine::input::ScriptedInput::AddKeyboard();
  Open();
  EXPECT_FALSE(menu_->playButton->gameObject()->activeInHierarchy());
  // A frame passes between the opening and the tap, so Escape arrives as a separate, later press.
  Frames(1);
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(screen_->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());

  menu_->seasonPassButton->Press();
  ASSERT_TRUE(screen_->IsVisible());
  screen_->backButton->Press();
  EXPECT_FALSE(screen_->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());
}

TEST_F(SeasonPassScreenTest, CardsShowTheirRewardAndStateAndClaimAllFollowsThem) {
  SetSeason(250, false, R"("free-01")");  // two tiers done, the first free reward taken
  Open();
  // 250 XP at 100 per tier is two finished tiers with 50 left over, so the player is working on
  // tier 3 and shows 50 / 100.
  EXPECT_EQ(screen_->tierLabel->text(), "TIER 3 / 50");
  EXPECT_EQ(screen_->passXpLabel->text(), "PASS XP 50 / 100");

  struct Case {
    SeasonTrack track;
    int tier;
    SeasonRewardState state;
    const char* status;
  };
  const Case cases[] = {
      {SeasonTrack::Free, 1, SeasonRewardState::Claimed, "CLAIMED"},
      {SeasonTrack::Free, 2, SeasonRewardState::Available, "AVAILABLE"},
      {SeasonTrack::Free, 3, SeasonRewardState::Locked, "LOCKED"},
      {SeasonTrack::Gold, 1, SeasonRewardState::Locked, "LOCKED"},  // no Gold Pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + std::to_string(c.tier));
    SeasonRewardCard* card = Card(c.track, c.tier);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->State(), c.state);
    EXPECT_EQ(card->statusLabel->text(), c.status);
    // The three parts exclude one another: the claim button shows for an available reward, the
    // lock for a locked one and the claimed mark for one already taken.
    const bool available = c.state == SeasonRewardState::Available;
    EXPECT_EQ(card->ClaimButton()->gameObject()->activeSelf(), available);
    EXPECT_EQ(card->lockRoot->activeSelf(), c.state == SeasonRewardState::Locked);
    EXPECT_EQ(card->claimedRoot->activeSelf(), c.state == SeasonRewardState::Claimed);
  }
  EXPECT_EQ(Card(SeasonTrack::Free, 2)->valueLabel->text(), "5");
  EXPECT_EQ(Card(SeasonTrack::Free, 2)->rewardLabel->text(), "GEMS");
  EXPECT_EQ(Card(SeasonTrack::Gold, 1)->valueLabel->text(), "620");
  EXPECT_TRUE(screen_->claimAllButton->interactable());

  Card(SeasonTrack::Free, 2)->ClaimButton()->Press();
  EXPECT_EQ(Feedback(), "CLAIMED · GEMS +5");
  EXPECT_EQ(Card(SeasonTrack::Free, 2)->State(), SeasonRewardState::Claimed);
  EXPECT_EQ(screen_->gemsLabel->text(), "5");
  // Free tiers 1 and 2 are taken, tier 3 is not reached and the Gold track is locked without the
  // pass, so Claim All has to switch itself off after a single claim as well.
  EXPECT_FALSE(screen_->claimAllButton->interactable()) << "nothing is left to claim";
}

TEST_F(SeasonPassScreenTest, ClaimAllShowsTheCountAndAClaimOfNothingLeavesTheFeedback) {
  SetSeason(450, true);  // four tiers done on both tracks
  Open();
  screen_->claimAllButton->Press();
  // 450 XP finishes four tiers, and with the Gold Pass both tracks pay: 4 × 2 = 8 rewards.
  EXPECT_EQ(Feedback(), "CLAIMED ×8");
  EXPECT_FALSE(screen_->claimAllButton->interactable());
  EXPECT_EQ(screen_->coinsLabel->text(),
            engine::text::CurrentCulture::Grouped(LocalHeroProgression::Coins()));
  // A claim that pays nothing (the button may still be pressed from code) changes nothing.
  screen_->claimAllButton->onClick().Raise();
  // The second claim finds nothing, and its empty result must not overwrite the message with a
  // count of zero.
  EXPECT_EQ(Feedback(), "CLAIMED ×8");
}

TEST_F(SeasonPassScreenTest, AHeroRewardUnlocksTheHeroOrIsConvertedWhenOwned) {
  // 1000 / 100 finishes exactly ten tiers, so the tier 10 reward is reached with no XP to spare.
  SetSeason(1000, false);  // tier 10 done: its free reward is the scout
  Open();
  SeasonRewardCard* scout = Card(SeasonTrack::Free, 10);
  ASSERT_NE(scout, nullptr);
  EXPECT_EQ(scout->rewardLabel->text(), "RARE");
  scout->ClaimButton()->Press();
  EXPECT_EQ(Feedback().rfind("HERO UNLOCKED! ", 0), 0u) << Feedback();
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));

  // Owned already: the same reward of a fresh profile pays credits instead.
  screen_->Back();
  // Read after the first claim and before the second, so the difference later on is what the
  // conversion alone paid.
  const int credits = LocalHeroProgression::HeroCredits();
  // Empties the claimed list but leaves the hero unlocked, because the unlock is not part of the
  // season value. That is what makes the same reward a duplicate.
  SetSeason(1000, false);
  menu_->seasonPassButton->Press();
  EXPECT_EQ(Feedback(), "") << "opening again clears the last claim";
  Card(SeasonTrack::Free, 10)->ClaimButton()->Press();
  const int paid = LocalHeroProgression::HeroCredits() - credits;
  EXPECT_GT(paid, 0);
  // The amount comes from the change in the balance, so the message is checked against what was
  // really credited and not against a fixed number.
  EXPECT_EQ(Feedback(), "ALREADY OWNED · CONVERTED TO HERO CREDITS +" + std::to_string(paid));
}

TEST_F(SeasonPassScreenTest, TheCountdownReadsDaysAndHoursAndTicksEverySecond) {
  // 3 days, 4 hours and 59 minutes remain. The label must drop the minutes and read "3d 4h", not
  // round up to 5 hours.
  SetUtc(kSeasonEnd - (3 * 86400 + 4 * 3600 + 59 * 60));
  Open();
  EXPECT_EQ(screen_->timerLabel->text(), "3d 4h");
  SetUtc(kSeasonEnd + 1);
  // About 90 frames, a second and a half, so a label refreshed once a second is redrawn at least
  // once. The frames drive just the refresh; the clock itself was moved by SetUtc.
  Frames(int(1.5 / kFrame));
  EXPECT_EQ(screen_->timerLabel->text(), "SEASON ENDED");
}

TEST_F(SeasonPassScreenTest, TheGoldPassButtonsSayWhetherThePassIsHeld) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "not held");
    SetSeason(0, held);
    Open();
    EXPECT_EQ(screen_->activateButton->interactable(), !held);
    EXPECT_EQ(screen_->activateLabel->text(), held ? "GOLD PASS ACTIVE" : "UNLOCK");
    screen_->Back();
    // Looked up after Back, when the lobby is active again, because this search is not asked to
    // include inactive objects.
    LobbySeasonPass* widget = engine::core::FindFirstObjectByType<LobbySeasonPass>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->premiumButton->interactable(), !held);
    EXPECT_EQ(widget->premiumLabel->text(), held ? "GOLD PASS ACTIVE" : "UNLOCK");
  }
  // The last round holds the pass but has 0 XP, so tier 1 is still locked: the pass alone does not
  // make a Gold reward available.
  EXPECT_EQ(Card(SeasonTrack::Gold, 1)->State(), SeasonRewardState::Locked);
}

TEST_F(SeasonPassScreenTest, TheLobbyWidgetShowsTheSeasonAndOpensTheScreenOrTheCheckout) {
  SetSeason(250, false);
  Open();
  screen_->Back();
  LobbySeasonPass* widget = engine::core::FindFirstObjectByType<LobbySeasonPass>();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->seasonLabel->text(), "SEASON 1");
  EXPECT_EQ(widget->tierLabel->text(), "3");
  EXPECT_EQ(widget->xpLabel->text(), "PASS XP 50/100");
  // 50 of the 100 XP in the current tier, so the bar is half full. The widget shares the screen's
  // numbers but writes them without spaces around the slash.
  EXPECT_FLOAT_EQ(widget->xpBar->value(), 0.5f);
  EXPECT_EQ(widget->goldLabel->text(), "GOLD PASS");
  EXPECT_EQ(widget->premiumHint->text(), "9.99 USDC");

  // The Gold Pass button opens the checkout over the lobby, which stays and is held still.
  widget->premiumButton->Press();
  GoldPassDialog* dialog = menu_->premiumDialog.get();
  ASSERT_TRUE(dialog && dialog->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());
  EXPECT_FALSE(menu_->playButton->IsInteractable());
  EXPECT_FALSE(widget->openButton->IsInteractable());
  dialog->Close();
  EXPECT_TRUE(menu_->playButton->IsInteractable());

  // Leaving the lobby closes a checkout the widget opened.
  widget->premiumButton->Press();
  ASSERT_TRUE(dialog->IsVisible());
  // Going to the inventory has to take the checkout with it, or it would stay open over another
  // screen. The return to the lobby afterwards makes the widget available for the next press.
  menu_->OpenInventory();
  EXPECT_FALSE(dialog->IsVisible());
  menu_->ReturnToLobbyFromCollection();

  widget->openButton->Press();
  EXPECT_TRUE(screen_->IsVisible());
  EXPECT_FALSE(menu_->playButton->gameObject()->activeInHierarchy());

  // Switched while the season pass is on screen. The lobby widget's labels must follow at once,
  // with no frame stepped and without being reopened.
  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(widget->seasonLabel->text(), "SAISON 1");
  EXPECT_EQ(widget->goldLabel->text(), "PASS OR");
  EXPECT_EQ(widget->premiumLabel->text(), "DÉBLOQUER");
}

TEST_F(SeasonPassScreenTest, FocusTierScrollsFromTheLeftEdgeToNearTheRightNeverPast) {
  Open();
  screen_->FocusTier(1);
  EXPECT_FLOAT_EQ(screen_->scroll->horizontalNormalizedPosition(), 0.f);
  // The normalized position runs from 0 at the left edge to 1 at the right. The last tier is
  // checked by a range because its exact place depends on the layout, but it must not go beyond 1.
  screen_->FocusTier(50);
  const float last = screen_->scroll->horizontalNormalizedPosition();
  EXPECT_GT(last, 0.9f);
  EXPECT_LE(last, 1.f);
}

TEST_F(SeasonPassScreenTest, ChangingTheLanguageRedrawsTheScreenAndItsCards) {
  SetSeason(150, false);
  Open();
  GameLocalization::UseForThisRun(GameLanguage::French);
  // 150 XP is one finished tier, so tier 2 is current and the free reward of tier 1 is available.
  // The change of language alone has to redraw screen, cards and countdown, since no frame is
  // stepped.
  EXPECT_EQ(screen_->tierLabel->text(), "PALIER 2 / 50");
  EXPECT_EQ(screen_->claimAllLabel->text(), "TOUT RÉCLAMER");
  EXPECT_EQ(Card(SeasonTrack::Free, 1)->statusLabel->text(), "DISPONIBLE");
  EXPECT_EQ(screen_->timerLabel->text(), "20j 0h");
}

}  // namespace
}  // namespace brasswold::lobby

// The hero collection as a player meets it in the lobby: the grid in its two groups, inspecting
// and picking heroes, unlocking with credits or gems through the dialog, upgrading to the
// maximum, and what Escape and the tabs do while the dialog is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/hero_collection_layout.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/tank_card_view.h"
#include "game/lobby/tank_selection_controller.h"
#include "game/localization/game_localization.h"
#include "game/localization/hero_name.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::platform::Preferences;
using frontend::FrontendSessionState;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::LocalHeroProgression;

// Drives the real menu scene without a window and reads the outcome from labels, button states and
// the stored profile. A test usually writes balances, unlock flags or power into the preferences
// first, then calls OpenCollection(), which loads the scene and fills menu_ and screen_; Card()
// and Panel() go through screen_ and so work only after that. A hero choice can stand in several
// places: the hero shown in the collection, the lobby's selection in the menu, the session and the
// profile. Several tests check that one of them moves while another stays.
constexpr double kFrame = 1.0 / 60.0;

// Uses the prefix that LocalHeroProgression itself publishes, so a value written under this key is
// the one the game reads.
std::string ProfileKey(const std::string& suffix) {
  return std::string(LocalHeroProgression::KeyPrefix) + suffix;
}

class HeroCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    Preferences::DeleteAll();
    testing::StartFreshGame();
    LocalHeroProgression::EnsureUnlockSchema();
  }
  // The language and the preferences outlive a single test. Without the switch back to English,
  // the tests after the French one would compare their English labels with French text.
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    Preferences::DeleteAll();
    FrontendSessionState::Clear();
    engine::core::Runtime::Reset();
  }

  static void Frames(int n) { FrameDriver::StepFrames(n, kFrame); }
  // Writes only the stored number. Call it before OpenCollection() when the first drawing has to
  // show it; a later call stands for a balance that changed behind the open screen.
  static void SetBalance(const std::string& currency, int amount) {
    Preferences::SetInt(ProfileKey(currency), amount);
  }
  static void Unlock(const std::string& hero) {
    Preferences::SetInt(ProfileKey("Hero." + hero + ".Unlocked"), 1);
  }
  static void SetPower(const std::string& hero, int power) {
    Preferences::SetInt(ProfileKey("Hero." + hero + ".Power"), power);
  }

  // The lobby up, then the collection opened from it.
  TankSelectionController* OpenCollection() {
    // A test may call this again: the scene is loaded anew, and pointers taken from the earlier
    // screen must then be fetched again. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    Frames(1);
    menu_ = engine::core::FindFirstObjectByType<MainMenuController>();
    EXPECT_NE(menu_, nullptr);
    menu_->OpenInventory();
    screen_ = menu_->tankCollection.get();
    EXPECT_TRUE(screen_ && screen_->IsVisible());
    return screen_;
  }
  // Finds the hero by id in the screen's own entries, wherever its card stands in the grid. An id
  // that is not there gives null.
  TankCardView* Card(const std::string& id) const {
    for (const TankSelectionData& entry : screen_->tanks)
      if (entry.TankId() == id) return entry.Card();
    return nullptr;
  }
  HeroUnlockPanel* Panel() const { return screen_->unlockPanel.get(); }

  MainMenuController* menu_ = nullptr;
  TankSelectionController* screen_ = nullptr;
};

// What the grid's content holds, in order: "U" and "L" for the headers, a row as the number of
// cards in it; hidden children are left out.
std::string GridOutline(const HeroCollectionLayout& layout) {
  std::string outline;
  const engine::core::Transform& content = layout.content->transform();
  for (size_t i = 0; i < content.childCount(); ++i) {
    const GameObject* child = content.GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    if (!outline.empty()) outline += ' ';
    // A header is recognised as the very object the layout points to; whatever else is active
    // counts as a row. One recruit and twenty locked heroes thus read "U 1 L 5 5 5 5".
    if (child == layout.unlockedHeader->gameObject()) {
      outline += 'U';
    } else if (child == layout.lockedHeader->gameObject()) {
      outline += 'L';
    } else {
      outline += std::to_string(child->transform().childCount());
    }
  }
  return outline;
}

// The two groups fill their rows separately. With five heroes besides the recruit, six unlocked
// make rows of 5 and 1, and the other fifteen make 5 5 5. With twenty besides the recruit nothing
// is locked, so the second header has to be hidden as well.
TEST_F(HeroCollectionTest, TheGridHoldsUnlockedRowsThenLockedRowsOfFive) {
  struct Case {
    std::vector<std::string> unlocked;  // besides the recruit
    const char* outline;
  };
  const Case cases[] = {
      {{}, "U 1 L 5 5 5 5"},
      {{"scout", "ninja", "alien", "cowboy", "veteran"}, "U 5 1 L 5 5 5"},
      {{"alien",   "bear",   "chemist", "chicken", "cowboy",   "fighter", "hoodie",
        "jester",  "knight", "ninja",   "raider",  "ranger",   "robot",   "salaryman",
        "samurai", "scout",  "sniper",  "soldier", "spaceman", "veteran"},
       "U 5 5 5 5 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline);
    // Each case starts from an empty profile, or the heroes unlocked by the case before would
    // still count.
    Preferences::DeleteAll();
    LocalHeroProgression::EnsureUnlockSchema();
    for (const std::string& hero : c.unlocked) Unlock(hero);
    OpenCollection();
    const auto* layout = screen_->heroScrollRoot->GetComponent<HeroCollectionLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(GridOutline(*layout), c.outline);
  }
}

// The heroes are unlocked in another order than the expected one, so the result cannot come from
// that. Scout stands before alien although its id is later in the alphabet: rarity decides before
// id. For the same reason bear, an Epic, does not get ahead of chicken among the locked ones.
TEST_F(HeroCollectionTest, CardsAreSortedByStateThenRarityThenId) {
  Unlock("veteran");
  Unlock("scout");
  Unlock("alien");
  OpenCollection();
  const auto* layout = screen_->heroScrollRoot->GetComponent<HeroCollectionLayout>();
  std::vector<std::string> order;
  for (const TankSelectionData& entry : layout->Ordered()) order.push_back(entry.TankId());
  ASSERT_EQ(order.size(), 21u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
            (std::vector<std::string>{"recruit", "scout", "alien", "veteran", "chicken"}));
  EXPECT_EQ(order.back(), "spaceman") << "the locked Legendary comes last";
  // The cards stand in the grid in that order.
  std::vector<std::string> shown;
  // The layout's order and the cards on screen are read separately. A row holds slots and the card
  // is the first child of its slot; rows that are switched off show nothing and are skipped.
  for (const auto& row : layout->rows) {
    if (!row->gameObject()->activeSelf()) continue;
    for (size_t i = 0; i < row->transform().childCount(); ++i)
      shown.push_back(row->transform()
                          .GetChild(i)
                          ->GetChild(0)
                          ->gameObject()
                          ->GetComponent<TankCardView>()
                          ->HeroId());
  }
  EXPECT_EQ(shown, order);
}

// Pressing a locked card moves only what the screen shows: its own SelectedTankId() becomes
// "spaceman", while the menu keeps "recruit" and SelectionChanged stays silent. The costs appear
// and the primary button goes.
TEST_F(HeroCollectionTest, ALockedCardShowsItsDetailsButIsNeverTheSelection) {
  OpenCollection();
  std::vector<std::string> changes;
  auto listening =
      screen_->SelectionChanged().Subscribe([&](const std::string& id) { changes.push_back(id); });

  Card("spaceman")->Button()->Press();
  EXPECT_EQ(screen_->SelectedTankId(), "spaceman");
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(screen_->primaryButton->gameObject()->activeSelf());
  EXPECT_TRUE(Panel()->costsRoot->activeSelf());
  EXPECT_EQ(screen_->detailsView->rarityLabel->text(), "LEGENDARY  ·  POWER 1");
  EXPECT_TRUE(Card("spaceman")->lockRoot->activeSelf());
  EXPECT_EQ(Card("spaceman")->unlockCostLabel->text(), "1500");
  // Called directly because the primary button is hidden: the request itself has to refuse a
  // locked hero.
  screen_->RequestPrimary();
  EXPECT_EQ(menu_->SelectedTankId(), "recruit");

  Card("recruit")->Button()->Press();
  EXPECT_EQ(changes, std::vector<std::string>{"recruit"}) << "at once, before any confirmation";
  EXPECT_TRUE(screen_->primaryButton->gameObject()->activeSelf());
}

TEST_F(HeroCollectionTest, UnlockingWithCreditsMakesTheHeroSelectableAndPlayedAfterARestart) {
  SetBalance("HeroCredits", 130);
  OpenCollection();
  Card("scout")->Button()->Press();
  ASSERT_TRUE(Panel()->creditsButton->interactable());
  // Each balance reads as owned / price. The missing amount stops at 0 once the credits cover the
  // price: 130 against 100 does not show as -30.
  EXPECT_EQ(Panel()->balancesLabel->text(),
            "RARE · HERO CREDITS 130 / 100\nMISSING 0 · GEMS 0 / 29");

  Panel()->creditsButton->Press();
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 30);
  ASSERT_TRUE(Panel()->IsDialogOpen());
  EXPECT_EQ(Panel()->dialogTitle->text(), "HERO UNLOCKED!");
  EXPECT_EQ(Panel()->confirmLabel->text(), "SELECT HERO");
  EXPECT_FALSE(Card("scout")->lockRoot->activeSelf()) << "the card redrew at once";
  EXPECT_FALSE(screen_->backButton->interactable()) << "held while the dialog is open";

  Panel()->confirmButton->Press();
  EXPECT_FALSE(Panel()->IsDialogOpen());
  EXPECT_TRUE(screen_->backButton->interactable());
  EXPECT_EQ(menu_->SelectedTankId(), "scout");
  EXPECT_EQ(FrontendSessionState::SelectedTankId(), "scout");

  // A restart: the profile is read back from the file, and Play takes the hero along.
  ASSERT_TRUE(Preferences::Save());
  // The session is cleared so that "scout" below can come only from the saved profile. The save
  // has to come before Unload(), or the unlock would be lost with the values in memory. menu_ is
  // looked up again after the reload, but screen_ still belongs to the former scene and needs
  // OpenCollection() before it is used again.
  FrontendSessionState::Clear();
  engine::core::Runtime::Reset();
  Preferences::Unload();
  testing::StartFreshGame();
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(
      match_ui::MatchLoadingController::kMainMenuScenePath));
  Frames(1);
  menu_ = engine::core::FindFirstObjectByType<MainMenuController>();
  EXPECT_EQ(menu_->SelectedTankId(), "scout");
  menu_->playButton->Press();
  EXPECT_EQ(menu_->matchLoading->tankLabel->text(),
            "HERO\n" + localization::UpperHeroName("scout"));
  EXPECT_EQ(FrontendSessionState::SelectedTankId(), "scout");
}

TEST_F(HeroCollectionTest, TooFewCreditsDisableTheButtonAndTheBalancesSayWhatIsMissing) {
  SetBalance("HeroCredits", 120);
  SetBalance("Gems", 50);
  OpenCollection();
  Card("bear")->Button()->Press();
  EXPECT_FALSE(Panel()->creditsButton->interactable());
  EXPECT_FALSE(Panel()->gemsButton->interactable());
  EXPECT_EQ(Panel()->balancesLabel->text(),
            "EPIC · HERO CREDITS 120 / 400\nMISSING 280 · GEMS 50 / 129");
  // A stale enabled button still unlocks nothing.
  Panel()->gemsButton->SetInteractable(true);
  Panel()->gemsButton->Press();
  EXPECT_FALSE(Panel()->IsDialogOpen());
  // This goes past the button, which is still disabled: with 120 credits against 400 the unlock
  // itself has to refuse.
  Panel()->UnlockCredits();
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("bear"));
  EXPECT_FALSE(Panel()->IsDialogOpen());
}

// Gems are spent in two presses: gemsButton only opens the question, and confirmButton pays, 200 -
// 129 = 71. The same dialog then turns to the unlocked message, so it is still open after paying
// and the cancel button closes that message.
TEST_F(HeroCollectionTest, AGemUnlockIsConfirmedFirstAndEscapeClosesOnlyTheDialog) {
  engine::input::ScriptedInput::AddKeyboard();
  SetBalance("Gems", 200);
  OpenCollection();
  Card("bear")->Button()->Press();
  Panel()->gemsButton->Press();
  ASSERT_TRUE(Panel()->IsDialogOpen());
  EXPECT_TRUE(Panel()->IsGemConfirmation());
  EXPECT_EQ(Panel()->dialogTitle->text(), "CONFIRM GEM UNLOCK");
  EXPECT_EQ(Panel()->dialogBody->text(), "129 GEMS\nLOCAL GEMS · NO REAL PURCHASE");
  EXPECT_EQ(Panel()->dialogName->text(), localization::UpperHeroName("bear") + " · EPIC");

  // The tabs stay still while the dialog is open and in the frame it closes.
  auto* tabs = screen_->GetComponent<InventoryTabs>();
  tabs->tabButtons[1]->onClick().Raise();
  EXPECT_EQ(tabs->Current(), InventoryTab::Heroes);
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(Panel()->IsDialogOpen());
  EXPECT_TRUE(screen_->IsVisible()) << "the same Escape does not also leave the collection";
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("bear"));

  Panel()->gemsButton->Press();
  Panel()->confirmButton->Press();
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("bear"));
  EXPECT_EQ(LocalHeroProgression::Gems(), 71);
  ASSERT_TRUE(Panel()->IsDialogOpen());
  EXPECT_EQ(Panel()->dialogTitle->text(), "HERO UNLOCKED!");
  Panel()->cancelButton->Press();
  EXPECT_EQ(menu_->SelectedTankId(), "recruit") << "CLOSE leaves the selection";

  // A frame passes so that the dialog's closing is over before Escape comes again; this time the
  // key leaves the collection.
  Frames(1);
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(screen_->IsVisible());
}

// No local gems are set, so the 500 in the snapshot are what cover the price of 129. With the
// account in use the body is the price alone; in the gem test above, without an account, a second
// line says that the gems are local.
TEST_F(HeroCollectionTest, TheGemConfirmationCallsGemsLocalOnlyWhileNoAccountHoldsThem) {
  cloud::CloudAccountService::Bootstrap();
  auto snapshot = testing::AcceptableSnapshot();
  snapshot->profile->gems = 500;
  cloud::CloudAccountService::Current()->Apply(snapshot);
  ASSERT_TRUE(cloud::CloudAccountService::UsesCloud());
  OpenCollection();
  Card("bear")->Button()->Press();
  Panel()->gemsButton->Press();
  ASSERT_TRUE(Panel()->IsGemConfirmation());
  EXPECT_EQ(Panel()->dialogBody->text(), "129 GEMS");
}

TEST_F(HeroCollectionTest, AControlHeldByTheDialogComesBackOnlyIfItsReasonStillHolds) {
  SetBalance("HeroCredits", 100);
  SetBalance("Coins", 10000);
  OpenCollection();
  Card("scout")->Button()->Press();
  Panel()->creditsButton->Press();
  ASSERT_TRUE(Panel()->IsDialogOpen());
  ASSERT_TRUE(screen_->upgradeButton->gameObject()->activeSelf());
  EXPECT_FALSE(screen_->upgradeButton->interactable());
  // The coins go elsewhere while the dialog stands.
  SetBalance("Coins", 0);
  // Closing has to judge each held button by the present state instead of restoring the earlier
  // one. With the coins at 0 the upgrade stays off, while the back button, which does not depend
  // on coins, comes on again.
  Panel()->cancelButton->Press();
  EXPECT_FALSE(screen_->upgradeButton->interactable());
  EXPECT_TRUE(screen_->backButton->interactable());
}

// Starting one level below the top lets a single press cover both drawings: the price and "10 >
// 11" before it, and the maximum after it in the button, the upgrade view, the details and the
// card.
TEST_F(HeroCollectionTest, UpgradesRunUpToTheMaximum) {
  SetBalance("Coins", 1000000);
  SetPower("recruit", 10);
  OpenCollection();
  auto* view = screen_->upgradeView.get();
  EXPECT_EQ(view->powerLabel->text(), "POWER 10 > 11");
  EXPECT_TRUE(view->costRoot->activeSelf());
  ASSERT_TRUE(screen_->upgradeButton->interactable());
  const int price = LocalHeroProgression::CoinsForNextPower("recruit", 10);
  EXPECT_EQ(screen_->upgradeLabel->text(), "UPGRADE\n" + std::to_string(price) + " COINS");

  screen_->upgradeButton->Press();
  EXPECT_EQ(LocalHeroProgression::PowerLevel("recruit"), 11);
  EXPECT_FALSE(screen_->upgradeButton->interactable());
  EXPECT_EQ(screen_->upgradeLabel->text(), "POWER 11 · MAX");
  EXPECT_EQ(view->buttonLabel->text(), "MAX");
  EXPECT_EQ(view->powerLabel->text(), "POWER 11 · MAX");
  EXPECT_FALSE(view->costRoot->activeSelf());
  EXPECT_EQ(screen_->detailsView->powerSummaryLabel->text(), "POWER 11 · MAX");
  TankCardView* card = Card("recruit");
  EXPECT_EQ(card->powerProgressLabel->text(), "POWER 11 / 11");
  // The fill shows progress by its right anchor, a fraction of the bar's width: 11 / 11 gives 1.
  EXPECT_FLOAT_EQ(card->powerProgressFill->rectTransform()->anchorMax().x, 1.0f);
  int stars = 0;
  // A lit star has its "Active" child switched on, and each such bool adds 1 to the sum.
  for (size_t i = 0; i < card->starsRoot->transform().childCount(); ++i)
    stars += card->starsRoot->transform().GetChild(i)->Find("Active")->gameObject()->activeSelf();
  EXPECT_EQ(stars, 5);
}

TEST_F(HeroCollectionTest, AnUpgradeTheCoinsDoNotCoverIsRefusedAtTheButton) {
  SetPower("recruit", 3);
  const int price = LocalHeroProgression::CoinsForNextPower("recruit", 3);
  // The lower amount has to come first, because the power is not reset between the passes: at
  // price - 1 nothing is bought, so the second pass still starts at power 3 and ends at 4.
  for (const int coins : {price - 1, price}) {
    SCOPED_TRACE(coins);
    SetBalance("Coins", coins);
    OpenCollection();
    const bool enough = coins >= price;
    EXPECT_EQ(screen_->upgradeButton->interactable(), enough);
    screen_->upgradeButton->Press();
    EXPECT_EQ(LocalHeroProgression::PowerLevel("recruit"), enough ? 4 : 3);
  }
}

// The route only shows a hero on offer and does not select it: the collection moves to scout while
// the menu keeps the recruit. The scene is not loaded again, so screen_ stays valid.
TEST_F(HeroCollectionTest, TheHeroUnlockRouteFocusesTheCheapestLockedHero) {
  OpenCollection();
  menu_->ReturnToLobbyFromCollection();
  menu_->OpenHeroUnlocks();
  EXPECT_EQ(screen_->SelectedTankId(), "scout") << "a Rare, the first of them in the catalog";
  EXPECT_EQ(menu_->SelectedTankId(), "recruit");
}

TEST_F(HeroCollectionTest, BringingAHeroIntoViewScrollsNoFurtherThanTheContent) {
  OpenCollection();
  auto* scroll = screen_->heroScrollRoot->GetComponent<engine::ui::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  const auto scrolled = [&] { return scroll->content()->anchoredPosition().y; };
  Frames(3);
  // The furthest scroll that still fills the view: content 1000 high in a view of 600 can move by
  // 400.
  const float end = scroll->content()->rect().height - scroll->viewRect()->rect().height;
  ASSERT_GT(end, 0) << "the grid is taller than its view";

  screen_->Show("spaceman", "");  // the last row
  Frames(2);
  EXPECT_NEAR(scrolled(), end, 0.5f);
  // The first row: its top edge stands 16 units below the top of the view.
  screen_->Show("recruit", "");
  Frames(2);
  const auto* row = Card("recruit")
                        ->transform()
                        .parent()
                        ->parent()
                        ->gameObject()
                        ->GetComponent<engine::ui::RectTransform>();
  // Up is positive, so a row further down has a more negative y. The pivot's depth less the part
  // of the row above the pivot gives the top edge: y -300, height 200 and pivot 0.5 give 300 - 100
  // = 200, and a margin of 16 makes the expected scroll 184.
  const float rowTop = -row->anchoredPosition().y - row->rect().height * (1 - row->pivot().y);
  ASSERT_GT(rowTop, TankSelectionController::kRevealMargin);
  EXPECT_NEAR(scrolled(), rowTop - TankSelectionController::kRevealMargin, 0.5f);
}

TEST_F(HeroCollectionTest, OtherTabsShowThePlaceholderAndTheHeroesTabRedraws) {
  OpenCollection();
  auto* tabs = screen_->GetComponent<InventoryTabs>();
  GameLocalization::UseForThisRun(GameLanguage::French);
  GameLocalization::Changed().Raise();
  tabs->ShowSkins();
  EXPECT_TRUE(tabs->placeholder->activeSelf());
  EXPECT_EQ(tabs->placeholderTitle->text(), "APPARENCES");
  EXPECT_EQ(tabs->comingSoon->text(), "BIENTÔT");
  EXPECT_FALSE(screen_->heroScrollRoot->activeSelf());
  EXPECT_FALSE(screen_->primaryButton->gameObject()->activeSelf());
  // Coming back has to undo what the other tab hid, the grid and the primary button, and the count
  // is now drawn in French.
  tabs->ShowHeroes();
  EXPECT_FALSE(tabs->placeholder->activeSelf());
  EXPECT_TRUE(screen_->heroScrollRoot->activeSelf());
  EXPECT_TRUE(screen_->primaryButton->gameObject()->activeSelf());
  EXPECT_EQ(screen_->unlockedCountLabel->text(), "1 / 21 · DÉBLOQUÉ");
}

// An id outside the catalog must not leave the recruit looking chosen: the index becomes -1, the
// id empty, the card's frame goes out, and the mode label carries the message instead.
TEST_F(HeroCollectionTest, AnUnknownHeroSelectsNothingAndSaysSo) {
  OpenCollection();
  screen_->Show("nobody", "");
  EXPECT_EQ(screen_->selectedIndex, -1);
  EXPECT_EQ(screen_->SelectedTankId(), "");
  EXPECT_FALSE(screen_->primaryButton->interactable());
  EXPECT_EQ(screen_->selectedModeLabel->text(), TankSelectionController::kUnknownHero);
  EXPECT_FALSE(Card("recruit")->selectionFrame->gameObject()->activeSelf());
}

}  // namespace
}  // namespace brasswold::lobby

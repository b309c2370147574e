// The shop as a player meets it from the lobby: the way in and back out, the tabs over the
// page, the purchase dialog for coin packs and chests (balance check, confirmation, the result,
// the chest that is opened instead of bought), the in-flight request and the offers sold for
// USDC.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/ui/scroll_rect.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_offer_card.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/fakes/fresh_game.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::lobby {
namespace {

using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::platform::Preferences;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::ShopPurchaseResult;
using progression::ShopReward;
using progression::ShopSection;

// The step for one frame at 60 a second; the pulse test counts on it when it turns frames into
// time.
constexpr double kFrame = 1.0 / 60.0;

// Runs the shop inside the real main menu scene. Balances are written first, Open loads the scene
// and presses the lobby's button, and the tests then press cards, tabs and dialog buttons and
// compare the labels with LocalHeroProgression. The pointers belong to the loaded scene, so they
// are valid only after Open and until the runtime is reset.
class ShopScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    Preferences::DeleteAll();
    testing::StartFreshGame();
  }
  // Language, preferences and session state outlive a scene, so they are cleared here as well as
  // the runtime.
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    Preferences::DeleteAll();
    frontend::FrontendSessionState::Clear();
    engine::core::Runtime::Reset();
  }

  static void Frames(int n) { FrameDriver::StepFrames(n, kFrame); }
  // Writes straight into preferences under the progression prefix without telling an open shop, so
  // the tests call it before Open. The field may have several parts, as in "Shop.LuckyChest".
  static void SetBalance(const std::string& field, int value) {
    // Runs before the write, so whatever the schema step does to the store is finished when the
    // balance goes in.
    LocalHeroProgression::EnsureUnlockSchema();
    Preferences::SetInt(std::string(LocalHeroProgression::KeyPrefix) + field, value);
  }

  // The lobby up, then the shop opened by its button.
  ShopController* Open() {
    // EXPECT is used because the fatal ASSERT macros only work in functions that return void.
    EXPECT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    // Gives the loaded scene one frame before its menu is looked up and used.
    Frames(1);
    menu_ = engine::core::FindFirstObjectByType<MainMenuController>();
    EXPECT_NE(menu_, nullptr);
    menu_->shopButton->Press();
    shop_ = menu_->shop.get();
    EXPECT_TRUE(shop_ && shop_->IsVisible());
    return shop_;
  }
  // Searches by the current offer id. An unknown id is reported as a failure and returns null, so
  // callers that use the result directly must name an offer that has a card.
  ShopOfferCard* Card(const std::string& id) const {
    for (ShopOfferCard* card : shop_->Cards())
      if (card->OfferId() == id) return card;
    ADD_FAILURE() << "no card for " << id;
    return nullptr;
  }
  void Click(const std::string& id) const { Card(id)->button->Press(); }
  std::string Body() const { return shop_->dialogBody->text(); }
  bool ConfirmEnabled() const { return shop_->confirmButton->interactable(); }
  // Covers the shop's own purchase dialog only. The checkout for USDC offers is a separate object,
  // and IsDialogOpen counts both.
  bool DialogShown() const { return shop_->dialog->activeSelf(); }

  MainMenuController* menu_ = nullptr;
  ShopController* shop_ = nullptr;
};

// Leaves the shop once by key and once by button. The second round also shows that it can be
// opened again.
TEST_F(ShopScreenTest, TheLobbyButtonOpensItOnTheDailySectionAndBackOrEscapeReturns) {
  engine::input::ScriptedInput::AddKeyboard();
  Open();
  EXPECT_EQ(shop_->SelectedSection(), ShopSection::Daily);
  // Checked through the hierarchy, since a parent page may be what hides the button while its own
  // flag stays on.
  EXPECT_FALSE(menu_->playButton->gameObject()->activeInHierarchy());
  EXPECT_EQ(shop_->titleLabel->text(), "SHOP");
  Frames(1);
  // The tap is only queued input until a frame runs, hence the step after it.
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(shop_->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());

  menu_->shopButton->Press();
  ASSERT_TRUE(shop_->IsVisible());
  shop_->backButton->Press();
  EXPECT_FALSE(shop_->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());
}

// The menu is given neither reference and has to search its children for both.
TEST_F(ShopScreenTest, TheLobbyRootFindsAShopAndItsButtonWhenTheSceneGaveNone) {
  MainMenuController* menu = nullptr;
  ShopController* shop = nullptr;
  engine::ui::Button* button = nullptr;
  {
    // The braces end this scope before the checks, so the menu is complete by the time its
    // references are read.
    engine::core::ConstructionScope scope;
    auto* canvas = engine::ui::controls::CreateCanvas("Canvas");
    GameObject* root = canvas->gameObject();
    // A decoy: taking the first button found would pick this one.
    engine::ui::controls::CreateButton("Button_Other", root, "");
    GameObject* page = engine::ui::CreateUiObject("Shop", root);
    shop = page->AddComponent<ShopController>();
    button = engine::ui::controls::CreateButton("Button_Shop", page, "");
    // The shop and its button are inactive when the menu looks, so a search limited to active
    // objects would miss them.
    page->SetActive(false);
    menu = root->AddComponent<MainMenuController>();
  }
  EXPECT_EQ(menu->shop.get(), shop);
  EXPECT_EQ(menu->shopButton.get(), button);
}

TEST_F(ShopScreenTest, EscapeClosesThePurchaseDialogFirstAndTabsWaitForIt) {
  engine::input::ScriptedInput::AddKeyboard();
  Open();
  Click("chest-epic");
  ASSERT_TRUE(DialogShown());
  // Tried through the tab and through the method, so the refusal cannot rest on a disabled button
  // alone.
  shop_->tabs[3]->Press();
  shop_->SelectSection(ShopSection::GemPack);
  EXPECT_EQ(shop_->SelectedSection(), ShopSection::Daily) << "a tab does nothing under a dialog";
  Click("chest-lucky");
  EXPECT_EQ(shop_->dialogTitle->text(), "EPIC CHEST") << "a second offer waits for the first";

  Frames(1);
  // One press closes one layer. The same key reaching both the dialog and the shop would leave the
  // lobby showing after this first tap.
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(DialogShown());
  EXPECT_TRUE(shop_->IsVisible());
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  Frames(1);
  EXPECT_FALSE(shop_->IsVisible());
}

TEST_F(ShopScreenTest, ACoinPackIsCheckedAgainstTheGemsThenBoughtAndTheBalancesRedraw) {
  // 20 gems lie between the two prices used below: too few for the pack at 30, enough for the one
  // at 10.
  SetBalance("Gems", 20);
  Open();
  EXPECT_EQ(shop_->gemsLabel->text(), "20");
  EXPECT_EQ(Card("gold-pack-small")->statusLabel->text(), "LOCAL EXCHANGE");
  EXPECT_EQ(Card("gold-pack-small")->amountLabel->text(), "2,000");

  Click("gold-pack-small");  // 2,000 coins for 30 gems
  EXPECT_EQ(shop_->dialogTitle->text(), "CONFIRM PURCHASE");
  EXPECT_EQ(shop_->dialogPrice->text(), "PRICE · 30 GEMS");
  // For coin packs the body has two lines, the reward and below it the state of the purchase.
  EXPECT_EQ(Body(), "2,000 COINS\nNOT ENOUGH GEMS");
  EXPECT_FALSE(ConfirmEnabled());
  EXPECT_EQ(shop_->cancelLabel->text(), "CANCEL");
  EXPECT_FALSE(shop_->backButton->interactable()) << "the dialog holds the screen";
  EXPECT_FALSE(Card("chest-epic")->button->interactable());
  // Cancelling must release everything the dialog had locked, both the Back button and the other
  // cards.
  shop_->cancelButton->Press();
  EXPECT_FALSE(DialogShown());
  EXPECT_TRUE(shop_->backButton->interactable());
  EXPECT_TRUE(Card("chest-epic")->button->interactable());

  Click("daily-coins-small");  // 500 coins for 10 gems
  EXPECT_EQ(Body(), "500 COINS\nLOCAL EXCHANGE");
  EXPECT_EQ(shop_->confirmLabel->text(), "CONFIRM");
  ASSERT_TRUE(ConfirmEnabled());
  shop_->confirmButton->Press();
  EXPECT_EQ(shop_->LastResult(), ShopPurchaseResult::Purchased);
  EXPECT_EQ(shop_->dialogTitle->text(), "PURCHASE COMPLETE");
  EXPECT_EQ(Body(), "500 COINS\nPURCHASE COMPLETE");
  EXPECT_FALSE(ConfirmEnabled());
  EXPECT_EQ(shop_->cancelLabel->text(), "CLOSE");
  // 20 - 10 = 10 gems and 0 + 500 coins. The header labels must show the same figures without the
  // shop being reopened.
  EXPECT_EQ(LocalHeroProgression::Gems(), 10);
  EXPECT_EQ(LocalHeroProgression::Coins(), 500);
  EXPECT_EQ(shop_->gemsLabel->text(), "10");
  EXPECT_EQ(shop_->coinsLabel->text(), "500");
  // A second purchase would be affordable and would take the last 10 gems, so the unchanged
  // balance proves that the press was ignored.
  shop_->confirmButton->Press();
  EXPECT_EQ(LocalHeroProgression::Gems(), 10) << "one purchase per opening";
}

TEST_F(ShopScreenTest, ACoinPackThatWouldOverflowTheWalletSaysSoAndTakesNoGems) {
  SetBalance("Gems", 20);
  // 2,147,483,547 coins plus 500 would pass the 32-bit maximum by 400.
  SetBalance("Coins", std::numeric_limits<int32_t>::max() - 100);
  Open();
  Click("daily-coins-small");
  // Confirm is offered because the gems suffice. The lack of room is found only when the purchase
  // is attempted.
  ASSERT_TRUE(ConfirmEnabled());
  shop_->confirmButton->Press();
  EXPECT_EQ(shop_->LastResult(), ShopPurchaseResult::CapacityReached);
  // The title stays as it was because nothing was bought, yet the button reads CLOSE since this
  // attempt is over.
  EXPECT_EQ(shop_->dialogTitle->text(), "CONFIRM PURCHASE");
  EXPECT_EQ(Body(), "500 COINS\nWALLET FULL");
  EXPECT_FALSE(ConfirmEnabled());
  EXPECT_EQ(shop_->cancelLabel->text(), "CLOSE");
  // The capacity check has to come before the gems are taken.
  EXPECT_EQ(LocalHeroProgression::Gems(), 20);
}

TEST_F(ShopScreenTest, ACardForAnOfferTheCatalogueLacksKeepsItsTextsAndCannotBeClicked) {
  Open();
  ShopOfferCard* card = Card("chest-epic");
  // The id is changed while the shop is hidden, and the next Show binds the card to it again.
  shop_->Hide();
  card->offerId = "chest-retired";
  card->nameLabel->SetText("AUTHORED");
  shop_->Show([] {});
  EXPECT_EQ(card->Offer(), nullptr);
  EXPECT_FALSE(card->button->interactable());
  EXPECT_EQ(card->nameLabel->text(), "AUTHORED");
  // Calls the shop directly, past the disabled button, so the unknown id must be refused here too.
  shop_->OpenOffer("chest-retired");
  EXPECT_FALSE(DialogShown());
}

TEST_F(ShopScreenTest, AStoredChestIsOpenedInsteadOfBoughtAndPulses) {
  // One chest in store and no gems, so the opening below cannot be paid for in any way but with
  // the chest.
  SetBalance("Shop.LuckyChest", 1);
  Open();
  EXPECT_EQ(Card("chest-lucky")->statusLabel->text(), "OWNED 1");
  EXPECT_EQ(Card("chest-epic")->statusLabel->text(), "CONTAINS");
  EXPECT_EQ(Card("chest-lucky")->coinsRewardLabel->text(), "900 COINS");

  Click("chest-lucky");
  EXPECT_EQ(shop_->dialogTitle->text(), "LUCKY CHEST");
  EXPECT_EQ(shop_->dialogPrice->text(), "ALREADY PURCHASED");
  // An owned chest has no price to show, so the currency icon goes while the text line stays.
  EXPECT_FALSE(shop_->dialogPriceIcon->gameObject()->activeSelf());
  EXPECT_TRUE(shop_->dialogRewards->activeSelf());
  EXPECT_EQ(shop_->dialogCredits->text(), "60 HERO CREDITS");
  EXPECT_EQ(Body(), "CONTAINS");
  EXPECT_EQ(shop_->confirmLabel->text(), "OPEN");
  ASSERT_TRUE(ConfirmEnabled()) << "no gems needed for a chest already owned";
  shop_->confirmButton->Press();
  EXPECT_EQ(Body(), "REWARDS RECEIVED");
  // The count falls from 1 to 0 and the promised 900 coins and 60 credits arrive, with the gems
  // untouched.
  EXPECT_EQ(LocalHeroProgression::ShopChestCount(ShopReward::LuckyChest), 0);
  EXPECT_EQ(LocalHeroProgression::Coins(), 900);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 60);
  EXPECT_EQ(LocalHeroProgression::Gems(), 0);

  // The icon swells and comes back within 0.6 s.
  float largest = 1;
  // 45 frames of 1/60 s make 0.75 s, enough for the whole pulse to finish before the final size is
  // checked.
  for (int i = 0; i < 45; ++i) {
    Frames(1);
    largest = std::max(largest, shop_->dialogIcon->transform().localScale().x);
  }
  // Sizes are sampled once a frame and can miss the exact peak, so the lower bound is looser than
  // the upper one of 1.08.
  EXPECT_GT(largest, 1.05f);
  EXPECT_LE(largest, 1.08f + 1e-4f);
  EXPECT_FLOAT_EQ(shop_->dialogIcon->transform().localScale().x, 1);

  shop_->cancelButton->Press();
  // Opening the dialog again decides afresh from the stored count, now 0, so the same card turns
  // into a purchase.
  Click("chest-lucky");
  EXPECT_EQ(shop_->dialogPrice->text(), "PRICE · 40 GEMS") << "none left: bought again";
  EXPECT_EQ(Body(), "NOT ENOUGH GEMS");
  EXPECT_FALSE(ConfirmEnabled());
}

TEST_F(ShopScreenTest, TabsBringTheirSectionToTheLeftOfThePage) {
  Open();
  engine::ui::ScrollRect* page = shop_->scroll.get();
  const float viewport = page->viewRect()->rect().width;
  // The distance the page can travel, which turns a position in units into the scroll value from 0
  // to 1.
  const float range = page->content()->rect().width - viewport;
  // Fatal, because the expected value below divides by this.
  ASSERT_GT(range, 0);
  // Each section's left edge lands 44 units right of the viewport's, as far as the page goes.
  for (int i : {1, 2, 3, 0}) {
    shop_->tabs[i]->Press();
    EXPECT_EQ(shop_->SelectedSection(), ShopSection(i));
    const float left = shop_->sections[i]->transform().localPosition().x;
    // With a range of 2000, a left edge at 1044 gives (1044 - 44) / 2000 = 0.5. An edge at 30
    // gives a negative value and is held at 0.
    EXPECT_NEAR(page->horizontalNormalizedPosition(), std::clamp((left - 44) / range, 0.f, 1.f),
                1e-4f)
        << i;
    // The focus marker lines up with the label of the chosen tab, not with the section.
    EXPECT_FLOAT_EQ(shop_->focus->anchoredPosition().x,
                    shop_->tabLabels[i]->rectTransform()->anchoredPosition().x);
    for (int tab = 0; tab < 4; ++tab)
      EXPECT_EQ(shop_->tabLabels[tab]->color(),
                tab == i ? engine::ui::kWhite : engine::ui::UiTheme::Default().shopTabIdle);
  }
  EXPECT_FLOAT_EQ(page->horizontalNormalizedPosition(), 0) << "the first section starts the page";

  // A page that fits its viewport does not move.
  page->content()->SetSizeDelta({viewport / 2, 0});
  for (int i = 3; i >= 0; --i) {
    shop_->SelectSection(ShopSection(i));
    EXPECT_FLOAT_EQ(page->horizontalNormalizedPosition(), 0) << i;
  }
  // There are four sections, 0 to 3. The value 7 is ignored and the selection stays where the loop
  // above left it.
  shop_->SelectSection(ShopSection(7));
  EXPECT_EQ(shop_->SelectedSection(), ShopSection::Daily) << "no such section";
}

// The desktop build names no backend and reaches no wallet app: the checkout opens for the
// pack and says the connection did not happen.
TEST_F(ShopScreenTest, AnOfferSoldForUsdcOpensTheCheckoutWhichFindsNoWallet) {
  // Gives CloudAccountService::Current() a service to return before the checkout asks for a
  // connection.
  cloud::CloudAccountService::Bootstrap();
  engine::input::ScriptedInput::AddKeyboard();
  Open();
  EXPECT_EQ(Card("gems-220")->priceLabel->text(), "BUY 4.99 USDC");
  EXPECT_FALSE(Card("gems-220")->statusLabel->gameObject()->activeSelf());
  EXPECT_EQ(shop_->dailyComparison->text(), "VS THE 220 GEM PACK AT 4.99 USDC");

  Click("gems-220");
  GoldPassDialog* checkout = shop_->premiumDialog.get();
  ASSERT_TRUE(checkout && checkout->IsVisible());
  EXPECT_FALSE(DialogShown()) << "no purchase dialog of the shop's own";
  // The shop counts the checkout as its own open dialog, which is why cards and sections are
  // locked below.
  EXPECT_TRUE(shop_->IsDialogOpen());
  EXPECT_EQ(checkout->OfferId(), "gems-220");
  EXPECT_EQ(checkout->PriceLabel(), "4.99 USDC");
  EXPECT_EQ(checkout->primaryLabel->text(), "CONNECT WALLET");
  EXPECT_FALSE(Card("chest-epic")->button->interactable());
  shop_->SelectSection(ShopSection::GemPack);
  EXPECT_EQ(shop_->SelectedSection(), ShopSection::Daily);

  // The opening animation has to end before the button is pressed. The limit of 120 keeps a stuck
  // transition from hanging the test.
  engine::core::RunUntilComplete([&] { return !checkout->InTransition(); }, 120);
  checkout->PrimaryButton()->Press();
  // The connection attempt runs over several frames, so the error is read only once the service is
  // idle.
  engine::core::RunUntilComplete([] { return !cloud::CloudAccountService::Current()->Busy(); },
                                 600);
  EXPECT_EQ(cloud::CloudAccountService::Current()->LastError(), "WALLET_NOT_AVAILABLE");
  EXPECT_EQ(checkout->previewNotice->text(), "WALLET CONNECTION NOT COMPLETED");
  EXPECT_EQ(LocalHeroProgression::Gems(), 0);

  // Escape dismisses the checkout only; the shop and its cards are back.
  Frames(1);
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  // Dismissal by Escape is animated too, so the test waits for it instead of stepping a single
  // frame.
  engine::core::RunUntilComplete([&] { return !checkout->IsVisible(); }, 120);
  EXPECT_FALSE(checkout->IsVisible());
  EXPECT_TRUE(shop_->IsVisible());
  EXPECT_FALSE(shop_->IsDialogOpen());
  EXPECT_TRUE(Card("chest-epic")->button->interactable());
  EXPECT_TRUE(Card("gems-220")->button->interactable());

  // Back with the checkout over the shop closes the checkout and stays.
  Click("daily-450");
  ASSERT_TRUE(checkout->IsVisible());
  // No waiting here: Back hides the checkout within the call.
  shop_->Back();
  EXPECT_FALSE(checkout->IsVisible());
  EXPECT_TRUE(shop_->IsVisible());
}

TEST_F(ShopScreenTest, WithoutACheckoutAnOfferSoldForUsdcOpensNothing) {
  Open();
  // Without a checkout the click must stop before the shop locks itself, or the cards would stay
  // disabled with nothing to close.
  shop_->premiumDialog = nullptr;
  Click("gems-220");
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(shop_->IsDialogOpen());
  EXPECT_TRUE(Card("chest-epic")->button->interactable());
}

TEST_F(ShopScreenTest, ALanguageChangeRedrawsTheScreenAndItsDialog) {
  Open();
  // The dialog is opened before the language changes and is not reopened, so its texts have to be
  // redrawn in place.
  Click("chest-epic");
  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(shop_->titleLabel->text(), "BOUTIQUE");
  EXPECT_EQ(shop_->tabLabels[0]->text(), "QUOTIDIEN");
  // The price keeps its decimal point in French; only the words around it change.
  EXPECT_EQ(shop_->dailyComparison->text(), "VS LE PACK 220 GEMMES À 4.99 USDC");
  EXPECT_EQ(Card("gems-220")->priceLabel->text(), "ACHETER 4.99 USDC");
  EXPECT_EQ(shop_->dialogTitle->text(), "COFFRE ÉPIQUE");
  EXPECT_EQ(shop_->confirmLabel->text(), "OUVRIR");
  EXPECT_EQ(Body(), "PAS ASSEZ DE GEMMES");
}

// While an account holds the profile the purchase goes to the server and takes a while.
class ShopOnAccountTest : public ShopScreenTest {
 protected:
  // The shop is already open when the account arrives, so it has to pick up the new balance from
  // the applied snapshot.
  void SetUp() override {
    ShopScreenTest::SetUp();
    Open();
    cloud::CloudAccountService::Bootstrap();
    client_ = std::make_shared<testing::ScriptedAccountClient>();
    // An answer that is not yet given: a purchase stays in flight until Answer completes it.
    client_->pendingAction = std::make_shared<
        engine::core::TaskCompletionSource<std::optional<cloud::CloudActionResult>>>();
    cloud::CloudAccountService::Current()->SetClient(client_);
    auto snapshot = testing::AcceptableSnapshot();
    // Enough gems for the chest and for the 30-gem pack, so a disabled confirm button cannot be
    // blamed on the balance.
    snapshot->profile->gems = 500;
    cloud::CloudAccountService::Current()->Apply(snapshot);
  }
  void Answer(bool success) {
    cloud::CloudActionResult result;
    result.success = success;
    // Moved out of the client before it completes, so it can be answered once per test. The frame
    // after it lets the waiting purchase continue.
    auto pending = std::move(client_->pendingAction);
    pending->TrySetResult(result);
    Frames(1);
  }
  std::shared_ptr<testing::ScriptedAccountClient> client_;
};

TEST_F(ShopOnAccountTest, ASecondConfirmationWhileTheFirstIsInFlightSendsNothing) {
  ASSERT_TRUE(cloud::CloudAccountService::UsesCloud());
  Click("chest-epic");
  ASSERT_TRUE(ConfirmEnabled());
  shop_->confirmButton->Press();
  // Goes round the disabled button, so only a check for the running request can stop the second
  // press.
  shop_->confirmButton->SetInteractable(true);  // even if something turned it back on
  shop_->confirmButton->Press();
  // Fatal, since the next lines read the first element.
  ASSERT_EQ(client_->actions.size(), 1u);
  EXPECT_EQ(client_->actions[0].type, "shop");
  EXPECT_EQ(client_->actions[0].input.offerId, "chest-epic");
  // Refresh works out the button's state again and must undo the forced change while the request
  // is open.
  shop_->Refresh();
  EXPECT_FALSE(ConfirmEnabled()) << "in flight";
  EXPECT_EQ(shop_->cancelLabel->text(), "CLOSE");
  Answer(true);
  EXPECT_EQ(shop_->LastResult(), ShopPurchaseResult::Purchased);
  EXPECT_EQ(Body(), "REWARDS RECEIVED");
}

TEST_F(ShopOnAccountTest, AnAnswerForAClosedDialogDoesNotReachTheNextOne) {
  Click("chest-epic");
  shop_->confirmButton->Press();
  // Closing the dialog does not withdraw the request, which is still answered below.
  shop_->cancelButton->Press();
  Click("gold-pack-small");
  Answer(true);
  // The late result belongs to the chest and must not mark the coin pack as bought. The pack can
  // still be confirmed, so the finished request no longer blocks it either.
  EXPECT_FALSE(shop_->LastResult().has_value());
  EXPECT_EQ(shop_->dialogTitle->text(), "CONFIRM PURCHASE");
  EXPECT_EQ(Body(), "2,000 COINS\nLOCAL EXCHANGE");
  EXPECT_TRUE(ConfirmEnabled());
}

}  // namespace
}  // namespace brasswold::lobby

namespace brasswold::lobby {
namespace {

// A player logged in to an account whose server prices the packs itself.
class ShopWithServerPrices : public testing::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    // The amount counts millionths: 1990000 / 1000000 is the 1.99 expected after the login. It
    // differs from the catalogue's 4.99 so the source of a price can be told.
    backend_.AddProduct("GEMS_220", "1990000", 220);
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    FrameDriver::Step(kFrame);
    auto* menu = engine::core::FindFirstObjectByType<MainMenuController>();
    // A fatal failure in SetUp keeps the test body from running with a null shop.
    ASSERT_NE(menu, nullptr);
    menu->shopButton->Press();
    shop_ = menu->shop.get();
  }
  // The session state goes first, then the wallet fixture's own teardown runs.
  void TearDown() override {
    frontend::FrontendSessionState::Clear();
    WalletTest::TearDown();
  }
  // A missing card yields a text instead of a null pointer, so the comparison fails with a
  // readable message.
  std::string Price(const std::string& id) const {
    for (ShopOfferCard* card : shop_->Cards())
      if (card->OfferId() == id) return card->priceLabel->text();
    return "(no card)";
  }
  ShopController* shop_ = nullptr;
};

TEST_F(ShopWithServerPrices, TheServersPriceReplacesTheCataloguesOnceKnown) {
  EXPECT_EQ(Price("gems-220"), "BUY 4.99 USDC");
  EXPECT_EQ(shop_->dailyComparison->text(), "VS THE 220 GEM PACK AT 4.99 USDC");
  // The shop stays open through the login, so the card and the comparison line must both be
  // redrawn when the server's products arrive.
  LogIn();
  EXPECT_EQ(Price("gems-220"), "BUY 1.99 USDC");
  EXPECT_EQ(shop_->dailyComparison->text(), "VS THE 220 GEM PACK AT 1.99 USDC");
  // Only the 220 pack was added to the server, so this one falls back to the catalogue price.
  EXPECT_EQ(Price("gems-480"), "BUY 9.99 USDC") << "a product the server did not list";
  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(shop_->dailyComparison->text(), "VS LE PACK 220 GEMMES À 1.99 USDC");
  // Puts English back here, as the teardown above does not do it itself.
  GameLocalization::UseForThisRun(GameLanguage::English);
}

}  // namespace
}  // namespace brasswold::lobby

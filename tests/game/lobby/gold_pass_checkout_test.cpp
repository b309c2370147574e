// The Gold Pass checkout dialog as a player meets it in the lobby: opened from the season pass,
// the wallet connected and the guest question settled through it, the purchase run against the
// fake backend with the test wallet signing, each outcome as the dialog words it, and the
// lobby beneath held still while it shows and redrawn from the state of now once it closes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/net/curl_http_client.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/lobby_season_pass.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/season_pass_controller.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/shop_offer.h"
#include "tests/fakes/fake_backend_https.h"
#include "tests/fakes/real_time_frames.h"
#include "tests/game/lobby/checkout_lobby_fixture.h"

namespace brasswold::lobby {
namespace {

using cloud::CloudAccountService;
using cloud::CloudConnectionState;
using cloud::PurchaseStage;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::ShopCurrency;
using progression::ShopOffer;
using progression::ShopReward;
using progression::ShopSection;
using testing::BackendAnswer;

// Builds a gem offer priced in USDC, with the price in cents: 499 is shown as 4.99 USDC until a
// server price replaces it.
ShopOffer UsdcOffer(const std::string& id, ShopSection section, int amount, int cents) {
  return ShopOffer(id, section, ShopReward::Gems, ShopCurrency::UsdComingSoon, amount, cents,
                   "GEM PACK", nullptr, 0, 0);
}

// Starts each test in an open lobby and gives it the steps a player takes. The press helpers do
// not wait, so a test can look at the state between a press and its result, then call Settle to
// let the flow finish. The text getters read what the dialog shows at that moment, so they must be
// called again after each step.
class GoldPassCheckout : public testing::CheckoutLobbyTest {
 protected:
  void SetUp() override {
    CheckoutLobbyTest::SetUp();
    OpenLobby();
  }

  // The season pass by its lobby button, then the dialog by the Gold Pass button.
  void OpenFromSeasonPass() {
    menu_->seasonPassButton->Press();
    ASSERT_TRUE(pass_->IsVisible());
    pass_->activateButton->Press();
    ASSERT_TRUE(dialog_->IsVisible());
    Settle();
  }
  // Frames until the dialog's transition and every flow it started have ended.
  void Settle(int frames = kFrames) {
    // Three things must be over together: the fade, the dialog's own connect flow and the
    // account's work. Waiting for the fade alone would return while a purchase still ran. With no
    // account service there is nothing to be busy, so that part counts as done.
    engine::core::RunUntilComplete(
        [&] {
          const CloudAccountService* a = CloudAccountService::Current();
          return !dialog_->InTransition() && !dialog_->Connecting() && !(a && a->Busy());
        },
        frames);
  }
  void Primary() {
    // The button is checked before it is pressed, so a step attempted at the wrong moment fails
    // here and names the label that was showing.
    ASSERT_TRUE(dialog_->PrimaryButton()->IsInteractable()) << Label();
    dialog_->PrimaryButton()->Press();
  }
  void Secondary() {
    ASSERT_TRUE(dialog_->SecondaryButton()->IsInteractable());
    dialog_->SecondaryButton()->Press();
  }
  // Connects through the dialog and settles the guest question with START FRESH.
  void ConnectThroughDialog() {
    // Expects the product view of a guest, where the primary button connects. A fatal assertion in
    // a helper returns from the helper alone, which is why callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    Primary();
    Settle();
    ASSERT_EQ(dialog_->Step(), PremiumDialogStep::Confirmation);
    Secondary();
    Settle();
    // Synced is the state from which a purchase can start, and the tests that buy something rely
    // on it.
    ASSERT_EQ(account_->State(), CloudConnectionState::Synced)
        << account_->LastError().value_or("");
  }

  std::string Title() const { return dialog_->title->text(); }
  std::string Label() const { return dialog_->primaryLabel->text(); }
  std::string Body() const { return dialog_->messageBody->text(); }
  std::string Notice() const { return dialog_->previewNotice->text(); }
};

TEST_F(GoldPassCheckout, TheProductViewOfAGuestOffersTheWalletAndTheFixedPrice) {
  OpenFromSeasonPass();
  EXPECT_EQ(dialog_->Step(), PremiumDialogStep::Product);
  EXPECT_EQ(Title(), "GOLD PASS");
  EXPECT_EQ(Label(), "CONNECT WALLET");
  EXPECT_EQ(dialog_->price->text(), "9.99 USDC");
  // The default notice is the baseline for the connection tests, which expect it replaced after a
  // failure and back again on the next opening.
  EXPECT_EQ(Notice(), GoldPassDialog::kNotice);
  EXPECT_EQ(dialog_->secondaryLabel->text(), "LATER");
  EXPECT_TRUE(dialog_->productRoot->activeSelf());
  EXPECT_TRUE(dialog_->goldContent->activeSelf());
  EXPECT_FALSE(dialog_->shopContent->activeSelf());
  EXPECT_FALSE(dialog_->messageRoot->activeSelf());
  // The season's Gold track: its gems, coins and hero credits summed, then its heroes in order.
  EXPECT_EQ(dialog_->currencyAmounts[0]->text(), "240");
  EXPECT_EQ(dialog_->currencyAmounts[1]->text(), "18,700");
  EXPECT_EQ(dialog_->currencyAmounts[2]->text(), "1,234");
  EXPECT_EQ(dialog_->currencyLabels[2]->text(), "EXTRA HERO CREDITS");
  EXPECT_NE(dialog_->heroBadges[0]->text().find("\nTIER 20"), std::string::npos);
  EXPECT_NE(dialog_->heroBadges[2]->text().find("\nTIER 50"), std::string::npos);
}

// Season pass, its Gold Pass button, the dialog: connect, start fresh, buy, OK. The pass is
// then active and both the dialog's and the screen's buttons say so, disabled.
TEST_F(GoldPassCheckout, TheGoldPassIsBoughtThroughTheScreensAndStaysActiveBeneath) {
  // USDC has six decimals, so 7490000 atomic units are 7.49. The differing price shows which
  // source a label uses: 9.99 is the built-in one, 7.49 the server's.
  backend_.capabilities["products"][0]["amountAtomic"] = "7490000";  // not the fixed price
  OpenFromSeasonPass();
  EXPECT_EQ(pass_->activateLabel->text(), "UNLOCK");
  ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
  EXPECT_EQ(dialog_->Step(), PremiumDialogStep::Product);
  EXPECT_EQ(Label(), "BUY\n7.49 USDC");
  EXPECT_EQ(dialog_->price->text(), "7.49 USDC");
  // The season pass screen beneath takes up the server's price while the dialog is still open over
  // it.
  EXPECT_EQ(pass_->premiumPrice->text(), "7.49 USDC");
  EXPECT_EQ(pass_->activateLabel->text(), "UNLOCK");

  Primary();
  // This step serves the running payment and its outcome alike. Only the texts and the buttons
  // tell the two apart, so the step by itself does not show whether a purchase has ended.
  EXPECT_EQ(dialog_->Step(), PremiumDialogStep::ComingSoon);
  EXPECT_EQ(Title(), "PROCESSING PAYMENT...");
  EXPECT_EQ(Label(), "PLEASE WAIT");
  EXPECT_FALSE(dialog_->PrimaryButton()->IsInteractable());
  Settle();
  ASSERT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  EXPECT_EQ(Title(), "PURCHASE SUCCESSFUL");
  EXPECT_EQ(Body(), "GOLD PASS ACTIVATED");
  EXPECT_EQ(dialog_->messageTitle->text(), "GOLD PASS");
  EXPECT_EQ(Label(), "OK");
  // The backend counts what it granted, so this catches a purchase that the dialog reports once
  // but the server granted twice.
  EXPECT_EQ(backend_.grants, 1);

  Primary();
  Settle();
  EXPECT_FALSE(dialog_->IsVisible());
  EXPECT_TRUE(pass_->IsVisible());
  // The local progression is checked as well as the labels, because the pass has to be active in
  // the state the screens are drawn from.
  EXPECT_TRUE(progression::LocalHeroProgression::Season(pass_->Definition()).hasGoldPass);
  EXPECT_EQ(pass_->activateLabel->text(), "GOLD PASS ACTIVE");
  EXPECT_FALSE(pass_->activateButton->IsInteractable());
  EXPECT_TRUE(pass_->backButton->IsInteractable());  // the rest given back

  // Opened again, the pass is owned.
  menu_->premiumDialog->Show();
  // A fresh opening reads ownership again and does not return to the success message of the last
  // purchase.
  Settle();
  EXPECT_EQ(Label(), "OWNED");
  EXPECT_FALSE(dialog_->PrimaryButton()->IsInteractable());
}

// The same from the lobby's widget: the lobby stays beneath and redraws once the dialog closes.
TEST_F(GoldPassCheckout, TheLobbyWidgetBuysTheGoldPassAndShowsTheServersPrice) {
  backend_.capabilities["products"][0]["amountAtomic"] = "7490000";
  auto* widget = engine::core::FindFirstObjectByType<LobbySeasonPass>();
  ASSERT_NE(widget, nullptr);
  // The server's 7.49 is already set, but a guest has not asked for it yet, so the widget still
  // shows the built-in price.
  EXPECT_EQ(widget->premiumHint->text(), "9.99 USDC");
  widget->premiumButton->Press();
  Settle();
  ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
  // Connecting is enough to change the hint beneath the open dialog. The label and the button
  // below are checked after the dialog has closed.
  EXPECT_EQ(widget->premiumHint->text(), "7.49 USDC");
  Primary();
  Settle();
  ASSERT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  Primary();
  Settle();
  EXPECT_FALSE(dialog_->IsVisible());
  EXPECT_EQ(widget->premiumLabel->text(), "GOLD PASS ACTIVE");
  EXPECT_FALSE(widget->premiumButton->IsInteractable());
  // Owning the pass disables the widget's buy button alone. The other lobby controls must come
  // back once the dialog has closed.
  EXPECT_TRUE(widget->openButton->IsInteractable());
  EXPECT_TRUE(menu_->playButton->IsInteractable());
}

TEST_F(GoldPassCheckout, TheFirstConnectionAsksOnceWhetherToImportTheGuestSave) {
  for (const bool import : {true, false}) {
    SCOPED_TRACE(import ? "import" : "fresh");
    // Both rounds share one backend, so its memory of a finished migration and its list of
    // requests are cleared. Otherwise the second round would not be asked, or index 0 would still
    // be the first answer.
    backend_.localMigrationCompleted = false;
    backend_.migrations.clear();
    OpenFromSeasonPass();
    Primary();
    EXPECT_EQ(Label(), "CONNECTING...");
    // While the wallet is being connected the player cannot close the dialog, which would leave
    // the flow without anyone to answer the guest question.
    EXPECT_FALSE(dialog_->CloseButton()->IsInteractable());
    Settle();
    ASSERT_EQ(dialog_->Step(), PremiumDialogStep::Confirmation);
    EXPECT_EQ(Title(), "CHOOSE CLOUD PROFILE");
    EXPECT_EQ(Label(), "IMPORT GUEST SAVE");
    EXPECT_EQ(dialog_->secondaryLabel->text(), "START FRESH");
    EXPECT_EQ(dialog_->messageTitle->text(), "FIRST CONNECTION");
    EXPECT_FALSE(dialog_->price->gameObject()->activeSelf());
    EXPECT_FALSE(dialog_->productRoot->activeSelf());
    // The question uses a smaller panel than the product view, which is 1760 x 1120.
    EXPECT_EQ(dialog_->panel->size(), engine::Vector2(1240, 760));

    import ? Primary() : Secondary();
    Settle();
    // Exactly one request must arrive whichever button was pressed. Starting fresh is also sent to
    // the server, with importLocal false and a null profile.
    ASSERT_EQ(backend_.migrations.size(), 1u);
    EXPECT_EQ(backend_.migrations[0].importLocal, import);
    EXPECT_EQ(backend_.migrations[0].profile.is_null(), !import);
    EXPECT_EQ(dialog_->Step(), PremiumDialogStep::Product);
    EXPECT_EQ(Label(), "BUY\n9.99 USDC");

    dialog_->Close();
    // Disconnecting returns the account to a guest, which the next round needs in order to see
    // CONNECT WALLET again.
    Finish(account_->DisconnectAsync());
  }
}

TEST_F(GoldPassCheckout, EachEndOfAPurchaseIsWordedAndOffersItsNextStep) {
  struct Case {
    const char* name;
    // Runs just before the press and prepares one failure for the coming attempt. The cases share
    // a dialog and an account, so a failure must be used up by its own case: the last one needs a
    // signature that succeeds.
    std::function<void()> arrange;
    PurchaseStage stage;
    const char* title;
    const char* body;
    const char* button;
  };
  // The failures sit at different points of the purchase: the wallet's signature, the preparation
  // of the payment, the creation of the order and the confirmation by the network. The last case
  // must stay last, because it leaves a paid order open that the end of the test settles.
  const Case cases[] = {
      {"rejected in the wallet", [&] { wallet_->failNext["sign"] = "WALLET_REJECTED"; },
       PurchaseStage::Cancelled, "PAYMENT CANCELLED", "No reward was granted.", "TRY AGAIN"},
      {"no SOL for the fee",
       [&] { backend_.Script("payments/prepare", BackendAnswer::Error(400, "INSUFFICIENT_SOL")); },
       PurchaseStage::Failed, "INSUFFICIENT SOL",
       "A small amount of SOL is needed for network fees.", "TRY AGAIN"},
      {"refused by the service",
       [&] { backend_.Script("payments/orders", BackendAnswer::Error(409, "PAYMENTS_DISABLED")); },
       PurchaseStage::Failed, "PAYMENT FAILED",
       "Purchase could not be completed. Please try again.", "TRY AGAIN"},
      {"never confirmed", [] {}, PurchaseStage::RecoveryRequired, "VERIFY PAYMENT",
       "We are checking your purchase. Do not pay again.", "VERIFY PAYMENT"},
  };
  // Every attempt names the same order (its request id is kept); once one is paid the network
  // never confirms it.
  backend_.confirmationsBeforeGrant = 100;
  OpenFromSeasonPass();
  ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // The first press is BUY and the following ones are TRY AGAIN, so this also shows that the
    // retry button starts a new attempt from each failed state.
    Primary();
    Settle();
    EXPECT_EQ(account_->PurchaseState(), c.stage) << account_->LastError().value_or("");
    EXPECT_EQ(dialog_->Step(), PremiumDialogStep::ComingSoon);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Body(), c.body);
    EXPECT_EQ(Label(), c.button);
    // An outcome leaves one way on, the primary button, so the secondary one is hidden and not
    // merely disabled.
    EXPECT_FALSE(dialog_->SecondaryButton()->gameObject()->activeSelf());
  }
  // VERIFY PAYMENT settles the interrupted payment once the network has confirmed it.
  EXPECT_EQ(backend_.grants, 0);
  // The order is still held by the account after RecoveryRequired, and its id is what connects the
  // confirmation to the payment already made.
  backend_.ConfirmNow(account_->PaymentOrder()->orderId);
  Primary();
  Settle();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  EXPECT_EQ(Title(), "PURCHASE SUCCESSFUL");
  EXPECT_EQ(Label(), "OK");
}

TEST_F(GoldPassCheckout, WhileThePaymentRunsNothingClosesTheDialog) {
  engine::input::ScriptedInput::AddKeyboard();
  OpenFromSeasonPass();
  ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
  // The delay is set after connecting, so it slows the signature and not the login.
  wallet_->replyFrames = 120;  // the player takes a while in the wallet app
  Primary();
  // Stops in the middle of the purchase, at the moment the wallet has been asked. Settle would run
  // past it to the result.
  engine::core::RunUntilComplete(
      [&] { return account_->PurchaseState() == PurchaseStage::OpeningWallet; }, kFrames);
  EXPECT_EQ(Body(), "Approve or cancel in your wallet.");
  EXPECT_FALSE(dialog_->CloseButton()->IsInteractable());
  // The close button, Dismiss and the Escape key are separate ways out, and each has to be refused
  // while money may be moving.
  dialog_->Dismiss();
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  engine::core::FrameDriver::StepFrames(2);
  EXPECT_TRUE(dialog_->IsVisible());
  // A dialog that fades out is still visible for a while, so visibility alone would not show that
  // closing was refused.
  EXPECT_FALSE(dialog_->Closing());
  // The refused attempts must not have disturbed the payment either, which goes on to its normal
  // end.
  Settle();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
}

TEST_F(GoldPassCheckout, AFailedConnectionSaysHowUntilTheNextOpening) {
  struct Case {
    const char* code;
    const char* notice;
  };
  // Three codes lead to three notices: a refusal counts as failed, a closed session as cancelled
  // and a time-out as not completed.
  const Case cases[] = {{"PHANTOM_CONNECT_REJECTED", "WALLET CONNECTION FAILED"},
                        {"WALLET_SESSION_CLOSED", "WALLET CONNECTION CANCELLED"},
                        {"WALLET_TIMEOUT", "WALLET CONNECTION NOT COMPLETED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OpenFromSeasonPass();
    wallet_->failNext["login"] = c.code;
    Primary();
    Settle();
    EXPECT_EQ(account_->LastError(), c.code);
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(Label(), "CONNECT WALLET");
    // Dismiss fades the dialog out, so it needs Settle before it is gone. Close, used further
    // down, takes effect at once.
    dialog_->Dismiss();
    Settle();
    ASSERT_FALSE(dialog_->IsVisible());
    pass_->activateButton->Press();
    // Read right after the press, without waiting: the old notice must be gone from the first
    // frame of the new opening.
    EXPECT_EQ(Notice(), GoldPassDialog::kNotice);
    dialog_->Close();
    // Leaves the season pass too, so that the next case can open it again from its lobby button.
    pass_->Back();
  }
}

// A connection still running when the host closes the dialog must not reach the next opening.
TEST_F(GoldPassCheckout, AConnectLeftRunningByAClosedDialogIsNotAppliedToTheNextOpening) {
  OpenFromSeasonPass();
  // Thirty frames keep the login unanswered long enough to close and reopen the dialog in between.
  // The failure makes a late result visible, since it would change the notice.
  wallet_->replyFrames = 30;
  wallet_->failNext["login"] = "WALLET_SESSION_CLOSED";
  Primary();
  ASSERT_TRUE(dialog_->Connecting());
  pass_->Back();  // refused: a connection runs
  EXPECT_TRUE(dialog_->IsVisible());
  // Close works even while a connection runs, unlike Back, and that is how a flow can outlive the
  // opening that started it.
  dialog_->Close();
  pass_->activateButton->Press();
  ASSERT_TRUE(dialog_->IsVisible());
  // The new opening starts with a clean flag although the account is still busy with the old
  // login.
  EXPECT_FALSE(dialog_->Connecting());
  // The wait is for the account, because the reopened dialog does not count the old login as its
  // own.
  engine::core::RunUntilComplete([&] { return !account_->Busy(); }, kFrames);
  // Proves that the old login really ended in failure. Without this the unchanged notice below
  // could merely mean that nothing had happened yet.
  EXPECT_EQ(account_->LastError(), "WALLET_SESSION_CLOSED");
  EXPECT_EQ(Notice(), GoldPassDialog::kNotice);
  EXPECT_EQ(dialog_->Step(), PremiumDialogStep::Product);
  EXPECT_EQ(Label(), "CONNECT WALLET");
}

TEST_F(GoldPassCheckout, EscapeDismissesOnlyTheDialogAndTheScreenBeneathWaitsForTheNext) {
  engine::input::ScriptedInput::AddKeyboard();
  OpenFromSeasonPass();
  EXPECT_FALSE(pass_->backButton->IsInteractable());
  // The dialog hangs outside the season pass in the hierarchy, so holding that screen's controls
  // still does not reach the dialog's own buttons.
  EXPECT_FALSE(dialog_->PrimaryButton()->gameObject()->IsUnder(pass_->gameObject()));
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  // One frame passes the key on. Had both layers listened, this single tap would have closed the
  // season pass as well.
  engine::core::FrameDriver::Step();
  EXPECT_TRUE(dialog_->Closing());
  Settle();
  EXPECT_FALSE(dialog_->IsVisible());
  EXPECT_TRUE(pass_->IsVisible());
  EXPECT_TRUE(pass_->backButton->IsInteractable());
  // With the dialog gone, the same key now goes to the season pass and leads back to the lobby.
  engine::input::ScriptedInput::Tap(engine::input::Key::Escape);
  engine::core::FrameDriver::Step();
  EXPECT_FALSE(pass_->IsVisible());
  EXPECT_TRUE(menu_->playButton->gameObject()->activeInHierarchy());
}

TEST_F(GoldPassCheckout, OffersInUsdcShowTheirOwnContentAndPrice) {
  struct Case {
    ShopOffer offer;
    const char* title;
    const char* quantity;
    const char* bonus;
    bool badge;
    const char* guestPrice;   // before the account knows the server's prices
    const char* serverPrice;  // after
  };
  const Case cases[] = {
      {UsdcOffer("daily-450", ShopSection::Daily, 450, 299), "OFFER OF THE DAY", "450\nGEMS",
       "BONUS +230 GEMS", true, "2.99 USDC", "2.99 USDC"},
      {UsdcOffer("gems-220", ShopSection::GemPack, 220, 499), "GEM PACK", "220\nGEMS",
       GoldPassDialog::kNotice, false, "4.99 USDC", "4.99 USDC"},
      {UsdcOffer("gems-1200", ShopSection::GemPack, 1200, 999), "GEM PACK", "1,200\nGEMS",
       GoldPassDialog::kNotice, false, "9.99 USDC", "8.49 USDC"},
  };
  // The server sells the 1,200 gems at 8.49 while the offer itself says 999 cents, so this product
  // shows the price change when the account connects.
  backend_.AddProduct("GEMS_1200", "8490000", 1200);
  // The guest round has to come first, because the login made for the second one lasts until the
  // test ends.
  for (const bool connected : {false, true}) {
    if (connected) LogIn();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.offer.Id());
      // The offer is passed by address and lives in the array for the whole loop, so it outlasts
      // each opening.
      dialog_->ShowOfferAndBuy(&c.offer);
      ASSERT_TRUE(dialog_->IsVisible());
      EXPECT_EQ(dialog_->Step(), PremiumDialogStep::Product);
      EXPECT_EQ(Title(), c.title);
      EXPECT_EQ(dialog_->seasonLabel->text(), "PREMIUM");
      EXPECT_EQ(dialog_->bonus->text(), c.bonus);
      // The badge's text sits inside a parent object, and that parent is what gets shown or
      // hidden.
      EXPECT_EQ(dialog_->valueBadge->gameObject()->parent()->activeSelf(), c.badge);
      EXPECT_EQ(dialog_->quantity->text(), c.quantity);
      EXPECT_EQ(dialog_->price->text(), connected ? c.serverPrice : c.guestPrice);
      EXPECT_EQ(dialog_->secondaryLabel->text(), "CANCEL");
      EXPECT_TRUE(dialog_->shopContent->activeSelf());
      EXPECT_FALSE(dialog_->goldContent->activeSelf());
      // Closing without a fade lets the next offer open in the same frame.
      dialog_->Close();
    }
  }
  // Gems are not sold through the checkout.
  const ShopOffer gems("chest-lucky", ShopSection::Chest, ShopReward::LuckyChest,
                       ShopCurrency::Gems, 1, 40, "LUCKY CHEST", nullptr, 0, 0);
  // An offer priced in gems is turned away by both entry points, and a null offer is ignored. One
  // check at the end covers all three, since any of them would have left the dialog open.
  dialog_->ShowOfferAndBuy(&gems);
  dialog_->ShowOffer(gems);
  dialog_->ShowOfferAndBuy(nullptr);
  EXPECT_FALSE(dialog_->IsVisible());
}

TEST_F(GoldPassCheckout, AGemPackBoughtThroughTheDialogAddsItsGems) {
  // The amount is 1220 although the id says 220, so the result text also shows the thousands
  // separator.
  const ShopOffer pack = UsdcOffer("gems-220", ShopSection::GemPack, 1220, 499);
  LogIn();
  dialog_->ShowOfferAndBuy(&pack);
  Settle();
  // The product view quotes the price after login, and for this pack it is the same 4.99 as in the
  // offer.
  EXPECT_EQ(Label(), "BUY\n4.99 USDC");
  Primary();
  Settle();
  ASSERT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  EXPECT_EQ(dialog_->messageTitle->text(), "GEMS");
  EXPECT_EQ(Body(), "+1,220 GEMS");
}

TEST_F(GoldPassCheckout, ThePanelShrinksToFitASmallScreenButNeverBelowATenth) {
  // The helper waits for the opening animation, which also scales the panel and would otherwise
  // blur the comparison with the fitted scale.
  OpenFromSeasonPass();
  auto* area = dialog_->gameObject()->GetComponent<engine::ui::RectTransform>();
  struct Case {
    engine::Vector2 size;
    float scale;
  };
  // The product view's panel is 1760 x 1120; the fit keeps 96 x 80 around it.
  const Case cases[] = {{{4000, 3000}, 1},
                        {{1856, 1200}, 1},
                        {{976, 1200}, 0.5f},
                        {{1856, 640}, 0.5f},
                        {{100, 100}, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.x);
    // With both anchors on the same point the size delta is the size itself. Stretched anchors
    // would add the parent's size to it.
    area->SetAnchorMin({0.5f, 0.5f});
    area->SetAnchorMax({0.5f, 0.5f});
    area->SetSizeDelta(c.size);
    // The fit is worked out again as frames run, so the new size needs one before it shows.
    engine::core::FrameDriver::Step();
    EXPECT_NEAR(dialog_->FittedScale().x, c.scale, 1e-4);
    EXPECT_NEAR(dialog_->panel->transform().localScale().y, c.scale, 1e-4);
  }
}

TEST_F(GoldPassCheckout, OpeningFadesInOverAFifthOfASecondAndClosingFadesOut) {
  // The buttons are pressed directly because the opening helper waits for the transition, which is
  // the very thing to be watched here.
  menu_->seasonPassButton->Press();
  pass_->activateButton->Press();
  engine::ui::CanvasGroup* fade = dialog_->fade.get();
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(dialog_->InTransition());
  // Input stays off during the fade, so a quick second tap cannot hit a button that is still
  // appearing.
  EXPECT_FALSE(fade->interactable());
  // Six frames of 0.1 / 6 seconds make 0.1 seconds. The bounds on the opacity are wide, so the
  // exact easing curve is left open.
  engine::core::FrameDriver::StepFrames(6, 0.1 / 6);  // half way
  EXPECT_GT(fade->alpha(), 0.2f);
  EXPECT_LT(fade->alpha(), 0.8f);
  // Dividing by the fitted scale removes the screen's share, which leaves the animation's own
  // factor whatever the screen size.
  const float halfWay = dialog_->panel->transform().localScale().x / dialog_->FittedScale().x;
  EXPECT_NEAR(halfWay, 0.97f, 0.01f);
  // Eight more frames bring the total to about 0.23 seconds, a little past the 0.2 of the fade, so
  // rounding cannot leave it one frame short.
  engine::core::FrameDriver::StepFrames(8, 0.1 / 6);
  EXPECT_FALSE(dialog_->InTransition());
  EXPECT_FLOAT_EQ(fade->alpha(), 1);
  EXPECT_TRUE(fade->interactable());

  dialog_->Dismiss();
  EXPECT_TRUE(dialog_->Closing());
  engine::core::FrameDriver::StepFrames(6, 0.1 / 6);
  // Half way through closing the dialog is still there and merely fainter. It disappears when the
  // fade ends.
  EXPECT_TRUE(dialog_->IsVisible());
  EXPECT_LT(fade->alpha(), 0.8f);
  engine::core::FrameDriver::StepFrames(8, 0.1 / 6);
  EXPECT_FALSE(dialog_->IsVisible());
  EXPECT_FALSE(dialog_->Closing());
}

// Over real HTTPS: the same purchase through libcurl and TLS to the fake backend on 127.0.0.1.
class GoldPassCheckoutOverHttps : public GoldPassCheckout {
 protected:
  void SetUp() override {
    // The inherited setup runs first and the network parts are replaced afterwards, so the real
    // client and the server's address are what remain in force.
    GoldPassCheckout::SetUp();
    engine::net::Http::SetClient(nullptr);  // the real client
    // The server's certificate comes from an authority made for the test, which the client has to
    // be told about or the TLS handshake would fail.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    Configure(server_.origin());
  }
  void TearDown() override {
    // The extra authority is static client state, so it is cleared here to keep it out of the
    // tests that follow.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    GoldPassCheckout::TearDown();
  }
  // The server answers in real time: frames are paced to it, so the client's time-outs keep
  // their real length, with a generous limit.
  void Settle(int = 0) {
    testing::StepFramesUntil(
        [this] {
          const CloudAccountService* a = CloudAccountService::Current();
          return !dialog_->InTransition() && !dialog_->Connecting() && !(a && a->Busy());
        },
        {.limit = std::chrono::seconds(60), .nap = std::chrono::milliseconds(16)});
  }

  // Serves the same fake backend that the fixture holds. As a member of the derived class it is
  // built after that backend and destroyed before it, so its reference stays valid.
  testing::FakeBackendHttpsServer server_{backend_};
};

TEST_F(GoldPassCheckoutOverHttps, TheGoldPassIsBoughtFromTheSeasonPassOverTls) {
  // The steps are written out with this class's own Settle after each press. They are the same as
  // in the plain test: connect, start fresh, buy, OK.
  menu_->seasonPassButton->Press();
  pass_->activateButton->Press();
  Settle();
  Primary();
  Settle();
  ASSERT_EQ(dialog_->Step(), PremiumDialogStep::Confirmation) << account_->LastError().value_or("");
  Secondary();
  Settle();
  ASSERT_EQ(Label(), "BUY\n9.99 USDC") << account_->LastError().value_or("");
  Primary();
  Settle();
  ASSERT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  Primary();
  Settle();
  EXPECT_FALSE(dialog_->IsVisible());
  EXPECT_EQ(pass_->activateLabel->text(), "GOLD PASS ACTIVE");
  EXPECT_FALSE(pass_->activateButton->IsInteractable());
}

// The desktop build reaches no wallet app and names no backend.
class GoldPassWithoutWallet : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    // Stored preferences are wiped before and after, so a wallet session saved by another test
    // cannot make this player look connected.
    engine::platform::Preferences::DeleteAll();
  }
  void TearDown() override {
    engine::platform::Preferences::DeleteAll();
    frontend::FrontendSessionState::Clear();
    engine::core::Runtime::Reset();
  }
  GoldPassDialog* OpenFromSeasonPass() {
    // The helper returns a value, so a fatal assertion is not possible here, and the callers check
    // the returned dialog themselves.
    EXPECT_TRUE(engine::core::SceneManager::LoadImmediate(
        match_ui::MatchLoadingController::kMainMenuScenePath));
    // One frame lets the loaded scene's components start before the menu is looked up and its
    // buttons are pressed.
    engine::core::FrameDriver::Step();
    auto* menu = engine::core::FindFirstObjectByType<MainMenuController>();
    menu->seasonPassButton->Press();
    menu->seasonPass->activateButton->Press();
    // Thirty frames are enough for the opening fade to end, after which the buttons take input.
    engine::core::FrameDriver::StepFrames(30);
    return menu->premiumDialog.get();
  }
};

TEST_F(GoldPassWithoutWallet, ConnectingSaysTheWalletConnectionDidNotHappen) {
  // Creates the account service before the scene loads. The next test leaves this call out, and
  // that is the whole difference between the two arrangements.
  CloudAccountService::Bootstrap();
  GoldPassDialog* dialog = OpenFromSeasonPass();
  ASSERT_TRUE(dialog && dialog->IsVisible());
  EXPECT_EQ(dialog->primaryLabel->text(), "CONNECT WALLET");
  dialog->PrimaryButton()->Press();
  // The attempt ends by itself with an error, and waiting for the account to be idle makes sure
  // the notice has had its cause.
  engine::core::RunUntilComplete([] { return !CloudAccountService::Current()->Busy(); }, 600);
  EXPECT_EQ(CloudAccountService::Current()->LastError(), "WALLET_NOT_AVAILABLE");
  EXPECT_EQ(dialog->previewNotice->text(), "WALLET CONNECTION NOT COMPLETED");
  // The failure leaves the dialog ready for another try, with the built-in price still in place.
  EXPECT_EQ(dialog->primaryLabel->text(), "CONNECT WALLET");
  EXPECT_EQ(dialog->price->text(), "9.99 USDC");
}

TEST_F(GoldPassWithoutWallet, WithoutAnAccountClientConnectDoesNothing) {
  GoldPassDialog* dialog = OpenFromSeasonPass();
  ASSERT_TRUE(dialog && dialog->IsVisible());
  // Confirms the precondition: without the bootstrap there is no service, and the dialog has to
  // cope with the null.
  ASSERT_EQ(CloudAccountService::Current(), nullptr);
  dialog->PrimaryButton()->Press();
  // A few frames give a wrongly started flow time to show itself before the unchanged state is
  // checked.
  engine::core::FrameDriver::StepFrames(5);
  EXPECT_FALSE(dialog->Connecting());
  EXPECT_EQ(dialog->primaryLabel->text(), "CONNECT WALLET");
  EXPECT_EQ(dialog->previewNotice->text(), GoldPassDialog::kNotice);
}

}  // namespace
}  // namespace brasswold::lobby

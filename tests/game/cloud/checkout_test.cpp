// The USDC checkout end to end: the test wallet signs real wire transactions, the fake
// backend checks them and answers every payment path. A process kill is simulated by keeping
// the preference file as it was at that moment, cutting the old process off the network and
// rebuilding the account client from the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/base64.h"
#include "game/cloud/payment_transaction.h"
#include "tests/fakes/solana_wire.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::cloud {
namespace {

using engine::platform::Preferences;
using testing::BackendAnswer;
using testing::BackendJson;
using testing::TestWalletApp;

const std::string kGoldPass = "GOLD_PASS_SEASON_1";
// Five pauses of 3 seconds are 15 seconds, or 900 frames. The 3000 allowed are 50 seconds, which
// leaves room for the steps around the pauses.
constexpr int kFrames = 3000;  // room for five 3-second pauses at 60 frames a second

class Checkout : public testing::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    backend_.treasury = kRecipient;
    backend_.capabilities["paymentsEnabled"] = true;
    backend_.capabilities["paymentRecoveryEnabled"] = true;
    backend_.AddProduct(kGoldPass, "9990000");
    backend_.AddProduct("GEMS_220", "1990000", 220);
    LogIn();
    // A change can be announced several times within one stage, so a stage is noted only when it
    // differs from the last one noted. The list then shows the path through the stages without
    // repeats.
    stages_ = CloudAccountService::Changed().Subscribe([this] {
      if (seen_.empty() || seen_.back() != account_->PurchaseState())
        seen_.push_back(account_->PurchaseState());
    });
    // Comes last so that the requests of the login do not count in what the tests expect.
    backend_.ClearLog();
  }

  void Buy(const std::string& product = kGoldPass) { Finish(account_->BuyAsync(product), kFrames); }

  std::string Player() const { return wallet_->PublicKey(); }
  std::string ProofKey() const { return CloudAccountService::PendingPaymentKey(Player()); }
  // The key names both the player and the product, so each product has a request id of its own,
  // while the proof above is kept once per player.
  std::string RequestKey(const std::string& product = kGoldPass) const {
    return CloudAccountService::PaymentRequestKey(Player(), product);
  }
  std::optional<CloudPaymentRecovery> StoredProof() const {
    // A missing proof is an ordinary answer and gives nullopt. A stored text that cannot be read
    // throws instead and fails the test.
    if (!Preferences::HasKey(ProofKey())) return std::nullopt;
    return common::FromJsonText<CloudPaymentRecovery>(Preferences::GetString(ProofKey()), "proof");
  }
  size_t SignRequests() const {
    const auto actions = wallet_->Actions();
    return static_cast<size_t>(std::count(actions.begin(), actions.end(), "sign"));
  }
  bool HasGoldPass() const {
    const auto& snapshot = account_->Snapshot();
    // Each level may be absent, so a missing snapshot, profile or season counts as having no pass.
    return snapshot && snapshot->profile && snapshot->profile->season &&
           snapshot->profile->season->hasGoldPass;
  }

  // The process dies: what it saved is what remains, and it never reaches the network again.
  // A new process reads the same preference file and logs in again.
  void Restart(const std::string& fileAtKill) {
    // Let go before the reset, as the subscription belongs to the old process. It is not made
    // again, so seen_ records nothing after a restart.
    stages_ = {};
    engine::core::Runtime::Reset();
    // What the old process holds in memory has to be dropped before the file is replaced, or the
    // new process could see values saved after the kill.
    Preferences::Unload();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read again.
    std::ofstream(dir_ / "preferences.json", std::ios::binary | std::ios::trunc) << fileAtKill;
    testing::StartFreshGame();
    Preferences::SetFilePath((dir_ / "preferences.json").string());
    engine::core::Runtime::SetDevMode(true);
    engine::net::Http::SetClient(&client_);
    // The kill left the backend offline and the wallet silent. Both have to be undone before
    // LogIn, which needs an answer from each.
    backend_.offline = false;
    wallet_->delivery = TestWalletApp::Delivery::Message;
    BuildClient();
    LogIn();
    backend_.ClearLog();
  }

  // Starts a purchase and kills the process when it first reaches the stage; the purchase of
  // the dead process then runs out against a network it cannot reach. The preference file as
  // it was at that moment.
  enum class AfterKill {
    Offline,      // nothing the dead process sends arrives
    WalletSigns,  // the wallet app still signs; then nothing arrives
    AnswerLost,   // the broadcast in flight arrives, its answer is lost
  };
  std::string BuyAndKillAt(PurchaseStage stage, AfterKill after = AfterKill::Offline) {
    const bool walletSignsAfterKill = after == AfterKill::WalletSigns;
    std::string fileAtKill;
    bool killed = false;
    // The listener holds references to the locals above. It is dropped when this function returns,
    // so it does not outlive them.
    auto kill = CloudAccountService::Changed().Subscribe([&] {
      // Only the first arrival counts. A later pass through the same stage must not overwrite the
      // file kept from the moment of the kill.
      if (killed || account_->PurchaseState() != stage) return;
      killed = true;
      // Read inside the notification, so it holds just what was saved before the stage was
      // announced. A step that announces first and saves afterwards would lose its data here.
      fileAtKill = PreferenceFile();
      wallet_->delivery = TestWalletApp::Delivery::Never;
      // In the other two cases the network stays up for now, so that the wallet can still sign or
      // the broadcast can still arrive.
      if (after == AfterKill::Offline) backend_.offline = true;
    });
    auto purchase = account_->BuyAsync(kGoldPass);
    if (walletSignsAfterKill) {
      // The player approves in the wallet app after the game died; its answer has nowhere
      // to go, so the old request times out.
      engine::core::RunUntilComplete([&] { return !wallet_->signedTransactions.empty(); }, 600);
      backend_.offline = true;
      // Eleven minutes ahead, 660 seconds, is past the time the wallet request waits, so the test
      // does not have to sit through it.
      const double later = engine::core::Time::UtcNow() + 11 * 60;
      engine::core::Time::SetUtcNowOverride([later] { return later; });
    }
    Finish(std::move(purchase), kFrames);
    engine::core::Time::SetUtcNowOverride(nullptr);
    backend_.offline = true;  // whatever the dead process would still send
    // If the stage was never reached, the returned text is empty and the restart would prove
    // nothing.
    EXPECT_TRUE(killed);
    return fileAtKill;
  }

  void ExpectPaidOnce() {
    EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
        << account_->LastError().value_or("");
    EXPECT_TRUE(HasGoldPass());
    EXPECT_EQ(backend_.grants, 1);
    // Orders are numbered as they are made, so a missing order-2 means that the restarted purchase
    // went on with order-1.
    EXPECT_TRUE(backend_.Order("order-2").is_null()) << "a second order was made";
    EXPECT_EQ(wallet_->signedTransactions.size(), 1u) << "the wallet signed twice";
    // Both keys have to be gone: a proof left behind would start another recovery, and a request
    // id left behind would name the finished order again.
    EXPECT_FALSE(Preferences::HasKey(ProofKey()));
    EXPECT_FALSE(Preferences::HasKey(RequestKey()));
  }

  std::vector<PurchaseStage> seen_;
  engine::core::Subscription stages_;
};

TEST_F(Checkout, AGoldPassPurchaseIsSignedSentVerifiedAndGranted) {
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  // The complete path of a purchase without trouble. A skipped, repeated or reordered stage
  // changes this list.
  EXPECT_EQ(seen_,
            (std::vector<PurchaseStage>{PurchaseStage::Preparing, PurchaseStage::AwaitingApproval,
                                        PurchaseStage::OpeningWallet, PurchaseStage::Signed,
                                        PurchaseStage::Broadcasting, PurchaseStage::Confirming,
                                        PurchaseStage::Granted}));
  EXPECT_TRUE(HasGoldPass());
  EXPECT_TRUE(account_->OwnsProduct(kGoldPass));
  ASSERT_FALSE(account_->PurchaseHistory().empty());
  EXPECT_EQ(account_->PurchaseHistory().front().orderId, "order-1");
  EXPECT_EQ(account_->ActivePurchaseProduct(), kGoldPass);
  EXPECT_FALSE(account_->Busy());
  // The wallet was asked once, with the prepared bytes, and the service saw its signature.
  EXPECT_EQ(SignRequests(), 1u);
  EXPECT_EQ(backend_.broadcasts, 1);
  EXPECT_EQ(Received("payments/verify").size(), 1u);
  ASSERT_EQ(wallet_->prepared.size(), 1u);
  EXPECT_EQ(wallet_->prepared[0].orderId, "order-1");
  // Settled: the proof, the wallet's copy and the request id are gone.
  EXPECT_FALSE(Preferences::HasKey(ProofKey()));
  EXPECT_FALSE(Preferences::HasKey(RequestKey()));
  EXPECT_TRUE(wallet_->purchases.empty());

  // Owned now: buying again orders nothing.
  backend_.ClearLog();
  // The backend grants a pass only once, so the client must see from its snapshot that the pass is
  // owned and stop before making an order.
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  EXPECT_TRUE(Received("payments/orders").empty());
}

TEST_F(Checkout, GemsAreGrantedFromTheBroadcastAnswerWithoutVerification) {
  // With this setting the answer to the broadcast already carries the grant. The purchase must
  // take it from there and send no verify request.
  backend_.confirmationsBeforeGrant = -1;
  const int gems = account_->Snapshot()->profile->gems;
  Buy("GEMS_220");
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  EXPECT_EQ(account_->Snapshot()->profile->gems, gems + 220);
  EXPECT_TRUE(Received("payments/verify").empty());
}

TEST_F(Checkout, APreparedPaymentThatDoesNotMatchTheOrderNeverOpensTheWallet) {
  const std::string player = Player();
  auto wire = [&](const std::function<void(testing::TestWireTransaction&)>& change) {
    // Captures by value because the returned function runs later, during Buy, when the argument
    // bound to the change parameter is gone.
    return [=, this](BackendJson& p) {
      auto tx = testing::UsdcPayment(player, kRecipient, backend_.usdcMint, 9990000);
      change(tx);
      p["transaction"] = engine::net::Base64Encode(tx.Bytes());
    };
  };
  const std::string stranger = testing::TestWalletKey(55).PublicKey();
  struct Case {
    const char* name;
    std::function<void(BackendJson&)> tamper;
  };
  const std::vector<Case> cases = {
      {"the treasury pays the fee", [&](BackendJson& p) { p["feePayer"] = kRecipient; }},
      {"another mint", [&](BackendJson& p) { p["mint"] = p["order"]["mint"] = stranger; }},
      {"a failed simulation", [](BackendJson& p) { p["simulation"] = "failed"; }},
      {"no transaction", [](BackendJson& p) { p["transaction"] = ""; }},
      {"another recipient",
       [&](BackendJson& p) { p["recipient"] = p["order"]["recipient"] = stranger; }},
      {"another order", [](BackendJson& p) { p["order"]["orderId"] = "order-9"; }},
      {"another cluster", [](BackendJson& p) { p["cluster"] = "devnet"; }},
      {"bytes sending more", wire([&](auto& tx) {
         // Replaces the transfer instruction only. It moves 99,990,000 units, ten times the price
         // of 9,990,000, while the JSON fields still state the right amount, so only reading the
         // bytes can reveal it.
         tx.instructions[2] = testing::TokenTransferChecked(
             testing::TokenAccount(player, backend_.usdcMint), backend_.usdcMint,
             testing::TokenAccount(kRecipient, backend_.usdcMint), player, 99'990'000);
       })},
      {"bytes paying someone else", wire([&](auto& tx) {
         // The amount and the mint are right, but the receiving token account is the stranger's.
         tx.instructions[2] = testing::TokenTransferChecked(
             testing::TokenAccount(player, backend_.usdcMint), backend_.usdcMint,
             testing::TokenAccount(stranger, backend_.usdcMint), player, 9'990'000);
       })},
      {"bytes of another token", wire([&](auto& tx) {
         // Both token accounts and the mint are changed together, so the transfer is consistent in
         // itself and wrong only against the order.
         tx.instructions[2] = testing::TokenTransferChecked(
             testing::TokenAccount(player, stranger), stranger,
             testing::TokenAccount(kRecipient, stranger), player, 9'990'000);
       })},
      {"bytes that are not Base64", [](BackendJson& p) { p["transaction"] = "%%%"; }},
  };
  for (const Case& c : cases) {
    backend_.tamperPrepared = c.tamper;
    Buy();
    EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Failed) << c.name;
    EXPECT_EQ(account_->LastError(), "INVALID_PAYMENT_SUMMARY") << c.name;
    // A refused payment is not kept, so it cannot be submitted later.
    EXPECT_FALSE(account_->PreparedPayment()) << c.name;
  }
  EXPECT_EQ(SignRequests(), 0u);
  EXPECT_TRUE(Received("payments/broadcast").empty());
  // The request id stays, so a later attempt names the same order.
  EXPECT_TRUE(Preferences::HasKey(RequestKey()));
  backend_.tamperPrepared = nullptr;
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  // Eleven refused attempts and the one that succeeds all belong to a single order, because they
  // share the stored request id.
  EXPECT_TRUE(backend_.Order("order-2").is_null());
}

// The summary rules one by one, on a prepared payment the bytes check accepts.
TEST(PaymentSummary, EachFieldMustNameTheOrderThePlayerAndTheTreasury) {
  const std::string player = testing::TestWalletKey(7).PublicKey();
  const std::string treasury = testing::TestWalletKey(99).PublicKey();
  const std::string mint(CloudAccountService::kMainnetUsdcMint);
  CloudOrder order;
  order.orderId = "order-1";
  order.playerId = player;
  order.productId = "GOLD_PASS_SEASON_1";
  order.currency = "USDC";
  order.amountAtomic = "9990000";
  order.mint = mint;
  order.recipient = treasury;
  order.cluster = "mainnet-beta";
  CloudPreparedPayment good;
  good.order = order;
  good.transaction =
      engine::net::Base64Encode(testing::UsdcPayment(player, treasury, mint, 9'990'000).Bytes());
  good.simulation = "passed";
  good.feePayer = player;
  good.recipient = treasury;
  good.mint = mint;
  good.amountAtomic = "9990000";
  good.cluster = "mainnet-beta";
  // The untouched payment has to pass first; otherwise each refusal below could come from a fault
  // in the set-up and not from the changed field.
  ASSERT_TRUE(CloudAccountService::ValidPaymentSummary(&good, &order, player, treasury));

  struct Case {
    const char* name;
    // Gets all three inputs, since some rules compare the payment with the order and others
    // compare it with the configured recipient.
    std::function<void(CloudPreparedPayment&, CloudOrder&, std::string& recipient)> change;
  };
  const std::vector<Case> cases = {
      {"an order of another currency", [](auto&, auto& o, auto&) { o.currency = "USDT"; }},
      {"an order of another player",
       [](auto& p, auto& o, auto&) { o.playerId = p.order.playerId = "someone"; }},
      {"a prepared order of another product",
       [](auto& p, auto&, auto&) { p.order.productId = "GEMS_40"; }},
      {"a prepared order on another cluster",
       [](auto& p, auto&, auto&) { p.order.cluster = "devnet"; }},
      {"another amount than the order's", [](auto& p, auto&, auto&) { p.amountAtomic = "1000"; }},
      {"a prepared order with another mint",
       [](auto& p, auto&, auto&) { p.order.mint = "elsewhere"; }},
      {"a prepared order with another amount",
       [](auto& p, auto&, auto&) { p.order.amountAtomic = "1000"; }},
      {"an order amount of zero",
       [](auto& p, auto& o, auto&) {
         // All three amounts are set alike, so they still agree with one another and the case does
         // not rest on a mismatch between them.
         o.amountAtomic = p.amountAtomic = p.order.amountAtomic = "0";
       }},
      {"an order amount that is not digits",
       [](auto& p, auto& o, auto&) {
         o.amountAtomic = p.amountAtomic = p.order.amountAtomic = "9.99";
       }},
      {"no treasury configured", [](auto&, auto&, auto& r) { r.clear(); }},
      {"another treasury configured", [](auto&, auto&, auto& r) { r = "elsewhere"; }},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so one change does not carry over into the next.
    CloudPreparedPayment payment = good;
    CloudOrder expected = order;
    std::string recipient = treasury;
    c.change(payment, expected, recipient);
    EXPECT_FALSE(CloudAccountService::ValidPaymentSummary(&payment, &expected, player, recipient))
        << c.name;
  }
  // A missing payment or order counts as invalid; the check accepts null pointers and returns
  // false.
  EXPECT_FALSE(CloudAccountService::ValidPaymentSummary(nullptr, &order, player, treasury));
  EXPECT_FALSE(CloudAccountService::ValidPaymentSummary(&good, nullptr, player, treasury));
}

TEST_F(Checkout, AnOrderForAnotherWalletOrAmountIsRefusedBeforePreparing) {
  const std::vector<std::function<void(BackendJson&)>> tampers = {
      [](BackendJson& o) { o["playerId"] = testing::TestWalletKey(55).PublicKey(); },
      [](BackendJson& o) { o["amountAtomic"] = "1"; },
      [](BackendJson& o) { o["productId"] = "GEMS_220"; }};
  for (const auto& tamper : tampers) {
    backend_.tamperOrder = tamper;
    Buy();
    EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Failed);
    EXPECT_EQ(account_->LastError(), "INVALID_PAYMENT_RESULT");
  }
  // The order is checked as soon as it arrives, so no payment is prepared for one that is wrong.
  // The request id stays for the next attempt.
  EXPECT_TRUE(Received("payments/prepare").empty());
  EXPECT_TRUE(Preferences::HasKey(RequestKey()));
}

TEST_F(Checkout, AnExpiredOrderIsRetriedOnceWithANewRequestId) {
  backend_.expiredOrdersAhead = 1;
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  const auto orders = Received("payments/orders");
  ASSERT_EQ(orders.size(), 2u);
  // A new id is what makes the retry ask for a new order; with the old one it would name the
  // expired order again.
  EXPECT_NE(orders[0].Json()["requestId"], orders[1].Json()["requestId"]);

  backend_.ClearLog();
  // Now the retry expires too. Two order requests and no third show that there is one retry per
  // purchase.
  backend_.expiredOrdersAhead = 2;
  Buy("GEMS_220");
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Failed);
  EXPECT_EQ(account_->LastError(), "ORDER_EXPIRED");
  EXPECT_EQ(Received("payments/orders").size(), 2u);
  // The id of the expired order is dropped, so the next purchase starts with a new one.
  EXPECT_FALSE(Preferences::HasKey(RequestKey("GEMS_220")));
}

TEST_F(Checkout, SixConfirmingAnswersLeaveTheProofForRecovery) {
  // Far more than the client will wait for: it stops after six verify requests, with the five
  // pauses between them.
  backend_.confirmationsBeforeGrant = 100;
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::RecoveryRequired);
  EXPECT_EQ(Received("payments/verify").size(), 6u);
  const auto proof = StoredProof();
  ASSERT_TRUE(proof);
  EXPECT_EQ(proof->orderId, "order-1");
  // The proof has both the signature and the signed bytes, so a later recovery can ask about the
  // payment without going back to the wallet.
  EXPECT_EQ(proof->signature, backend_.Order("order-1")["signature"]);
  EXPECT_FALSE(proof->signedTransactionBase64.empty());

  // VERIFY PAYMENT once the network has confirmed it.
  backend_.ConfirmNow("order-1");
  backend_.ClearLog();
  Finish(account_->RecoverPaymentsAsync(), kFrames);
  // The payment was already sent, so recovery needs just one verify request once the network has
  // confirmed it.
  EXPECT_EQ(Received("payments/verify").size(), 1u);
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted);
  EXPECT_FALSE(StoredProof());
  EXPECT_EQ(backend_.grants, 1);
}

TEST_F(Checkout, AnExpiredAnswerEndsVerificationAtOnceAndClearsTheProof) {
  backend_.expireOnNextVerify = true;
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Failed);
  EXPECT_EQ(account_->LastError(), "ORDER_EXPIRED");
  // An expired answer is final. The other five attempts are not made, and neither the proof nor
  // the request id is kept.
  EXPECT_EQ(Received("payments/verify").size(), 1u);
  EXPECT_FALSE(StoredProof());
  EXPECT_FALSE(Preferences::HasKey(RequestKey()));
}

TEST_F(Checkout, ARejectionInTheWalletEndsCancelled) {
  // A refusal by the player ends as Cancelled and not as Failed. Nothing was signed, so nothing is
  // broadcast and no proof stays behind.
  wallet_->failNext["sign"] = "WALLET_REJECTED";
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Cancelled);
  EXPECT_EQ(account_->LastError(), "WALLET_REJECTED");
  EXPECT_TRUE(Received("payments/broadcast").empty());
  EXPECT_FALSE(StoredProof());
}

TEST_F(Checkout, ALostWalletAnswerIsRecoveredFromTheWalletsCopy) {
  wallet_->delivery = TestWalletApp::Delivery::Never;
  auto purchase = account_->BuyAsync(kGoldPass);
  // Waits until the wallet has signed and kept its copy. Moving the clock before that would end
  // the request with nothing to recover.
  engine::core::RunUntilComplete([&] { return !wallet_->signedTransactions.empty(); }, 600);
  const double later = engine::core::Time::UtcNow() + 11 * 60;
  engine::core::Time::SetUtcNowOverride([later] { return later; });
  Finish(std::move(purchase), kFrames);
  // The bridge timed out, and recovery broadcast what the wallet kept.
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  EXPECT_EQ(Received("payments/broadcast").size(), 1u);
  EXPECT_TRUE(HasGoldPass());
}

TEST_F(Checkout, TheTwoStepPurchaseRefusesAPreparedPaymentOlderThanTheSigningWindow) {
  double now = engine::core::Time::UtcNow();
  // The clock reads this variable by reference, so adding to it moves the time for the game as
  // well.
  engine::core::Time::SetUtcNowOverride([&now] { return now; });
  Finish(account_->PreparePaymentAsync(kGoldPass));
  ASSERT_EQ(account_->PurchaseState(), PurchaseStage::AwaitingApproval);
  ASSERT_TRUE(account_->PreparedPayment());
  // 46 seconds is past the time a prepared payment may wait before signing. The refusal comes
  // before the wallet is asked.
  now += 46;
  Finish(account_->SubmitPreparedPaymentAsync());
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Failed);
  EXPECT_EQ(account_->LastError(), "PAYMENT_PREPARATION_EXPIRED");
  EXPECT_EQ(SignRequests(), 0u);
  // Offered at most once: a second submission finds nothing to submit.
  Finish(account_->SubmitPreparedPaymentAsync());
  EXPECT_EQ(SignRequests(), 0u);
}

TEST_F(Checkout, AnUnreadablePendingPaymentIsSetAsideAndPurchasesStillWork) {
  Preferences::SetString(ProofKey(), "{not json");
  Preferences::Save();
  Buy();
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
      << account_->LastError().value_or("");
  // The unreadable text is moved to a key of its own instead of being deleted, which frees the
  // normal key for the new purchase.
  EXPECT_EQ(Preferences::GetString(ProofKey() + ".Unreadable"), "{not json");
}

// A signed payment that never reached the service is finished on each of the three
// occasions after a restart: a purchase, VERIFY PAYMENT and a resume.
TEST_F(Checkout, ASignedButUnsentPaymentIsFinishedAfterARestart) {
  const std::vector<std::pair<const char*, std::function<void()>>> occasions = {
      {"a purchase", [&] { Buy(); }},
      {"VERIFY PAYMENT", [&] { Finish(account_->RecoverPaymentsAsync(), kFrames); }},
      {"a resume",
       [&] {
         engine::core::Runtime::BroadcastPause(true);
         engine::core::Runtime::BroadcastPause(false);
         // The resume's recovery runs detached: wait until it has let go of the account.
         engine::core::RunUntilComplete(
             [&] {
               // Granted can show while the recovery still holds the account, so both are awaited;
               // otherwise the next round could start on a busy account.
               return account_->PurchaseState() == PurchaseStage::Granted && !account_->Busy();
             },
             kFrames);
       }},
  };
  for (const auto& [name, occasion] : occasions) {
    SCOPED_TRACE(name);
    backend_.ClearLog();
    const std::string file = BuyAndKillAt(PurchaseStage::Signed);
    EXPECT_TRUE(Received("payments/broadcast").empty());
    Restart(file);
    ASSERT_TRUE(StoredProof());
    // The proof is saved with the signed bytes before anything is sent. The empty signature marks
    // a payment that the service has not yet answered for.
    EXPECT_TRUE(StoredProof()->signature.empty());
    occasion();
    EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Granted)
        << account_->LastError().value_or("");
    EXPECT_EQ(Received("payments/broadcast").size(), 1u);
    EXPECT_FALSE(StoredProof());
    // The next round buys the pass again from a fresh account.
    backend_.profile["season"]["hasGoldPass"] = false;
    backend_.grants = 0;
    wallet_->signedTransactions.clear();
    // The client's snapshot still shows the pass, and a purchase of an owned product orders
    // nothing. The refresh brings in the profile just reset above, so the next round really buys.
    Finish(account_->RefreshAsync());
  }
}

// One moment of death. At most one of the two flags is set in a case; with neither, the network is
// cut at the moment of the kill.
struct KillCase {
  const char* name;
  PurchaseStage at;
  bool walletSignsAfterKill = false;
  bool broadcastAnswerLost = false;
};

class KilledCheckout : public Checkout, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledCheckout, NeverLosesTheSignedPaymentAndNeverPaysTwice) {
  const KillCase& c = GetParam();
  // Scripted before the purchase starts. The broadcast reaches the backend and is carried out, but
  // the client sees a connection failure.
  if (c.broadcastAnswerLost)
    backend_.Script("payments/broadcast",
                    BackendAnswer::Failure(engine::net::HttpFailure::Connect, true));
  const auto after = c.walletSignsAfterKill  ? AfterKill::WalletSigns
                     : c.broadcastAnswerLost ? AfterKill::AnswerLost
                                             : AfterKill::Offline;
  // The inner call is evaluated first, so the old process has run out completely before the new
  // one starts from the saved file.
  Restart(BuyAndKillAt(c.at, after));
  // An ordinary purchase has to pick up whatever the dead process left, be it a request id, a
  // wallet copy or a stored proof, and finish that payment instead of making another.
  Buy();
  ExpectPaidOnce();
}

// Two stages appear twice: OpeningWallet with and without a signature after the kill, and
// Broadcasting with the request cut off or only its answer lost. The names become part of the test
// names, so they have to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    EachStage, KilledCheckout,
    ::testing::Values(KillCase{"prepared", PurchaseStage::AwaitingApproval},
                      KillCase{"opening", PurchaseStage::OpeningWallet},
                      KillCase{"walletOpen", PurchaseStage::OpeningWallet, true},
                      KillCase{"signed", PurchaseStage::Signed},
                      KillCase{"broadcasting", PurchaseStage::Broadcasting},
                      KillCase{"answerLost", PurchaseStage::Broadcasting, false, true},
                      KillCase{"confirming", PurchaseStage::Confirming}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckoutPrices, UsdcPricesAndOfferIds) {
  // A USDC is 1,000,000 units, shown with two decimals and halves rounded up: 1,235,000 is 1.235
  // and shows 1.24, 5000 shows 0.01 and 4999 shows 0.00. Zero, a missing amount, anything but
  // plain digits and a number too large for 64 bits show a dash, written here as its UTF-8 bytes.
  const std::vector<std::pair<std::optional<std::string>, std::string>> prices = {
      {"9990000", "9.99 USDC"},
      {"1000000", "1.00 USDC"},
      {"1234567", "1.23 USDC"},
      {"1235000", "1.24 USDC"},
      {"5000", "0.01 USDC"},
      {"4999", "0.00 USDC"},
      {"0", "\xE2\x80\x94 USDC"},
      {"", "\xE2\x80\x94 USDC"},
      {std::nullopt, "\xE2\x80\x94 USDC"},
      {"-5", "\xE2\x80\x94 USDC"},
      {"1,000", "\xE2\x80\x94 USDC"},
      {"12.5", "\xE2\x80\x94 USDC"},
      {" 5", "\xE2\x80\x94 USDC"},
      {"99999999999999999999", "\xE2\x80\x94 USDC"}};
  for (const auto& [atomic, text] : prices)
    EXPECT_EQ(CloudAccountService::UsdcPrice(atomic), text) << atomic.value_or("none");

  EXPECT_EQ(CloudAccountService::ProductId("gold-pass"), "GOLD_PASS_SEASON_1");
  EXPECT_EQ(CloudAccountService::ProductId("daily-450"), "DAILY_GEMS_450");
  // Ids match exactly: another case, an underscore for the hyphen or a trailing space gives no
  // product.
  for (const char* other : {"GEMS-40", "gold_pass", "gems-40 ", ""})
    EXPECT_EQ(CloudAccountService::ProductId(other), std::nullopt) << other;
  EXPECT_EQ(CloudAccountService::ProductId(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace brasswold::cloud

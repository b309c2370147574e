// The USDC checkout of CloudAccountService: products and prices, the order and its prepared
// payment, the wallet's signature, the broadcast and the verification of the payment.
//
// Nothing goes to the wallet before the order and the prepared payment pass every check, and
// the signed transaction is saved on the device before anything else happens to it, so a
// payment that was signed can always be finished (see cloud_account_service_recovery.cpp).

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/time.h"
#include "engine/net/base64.h"
#include "engine/net/secure_random.h"
#include "engine/platform/preferences.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/cloud/payment_transaction.h"
#include "game/cloud/stored_record.h"

namespace brasswold::cloud {

namespace {

using engine::core::Task;
using engine::platform::Preferences;

// Used both by the offer table and by OwnsProduct, so the two cannot drift apart; it must equal
// the id under which the backend lists the pass.
constexpr std::string_view kGoldPass = "GOLD_PASS_SEASON_1";
constexpr std::string_view kGoldPassSeason = "season-1";

// A positive or zero amount written with digits only; none for anything else, and for an
// amount beyond 64 bits, which no price reaches.
std::optional<uint64_t> AtomicAmount(std::optional<std::string_view> text) {
  // Nineteen digits is the longest text that cannot overflow: 9999999999999999999 is still below
  // 2^64. Longer text is refused whatever its value, even when it only has leading zeros.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : *text) {
    // A sign, a space or a decimal point refuses the whole text; there is no partial result.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// Records successful steps only; PurchaseFailure records the failed ones with their error code.
void Trace(std::string_view stage) {
  PaymentDiagnostics::Record(stage, "OK");
}

}  // namespace

// ---- products and prices

std::string CloudAccountService::MainnetRecipient() const {
  // Without a configuration the result is empty, which ValidPaymentSummary refuses, so no payment
  // can be prepared then.
  return configuration_ ? configuration_->paymentRecipient() : std::string();
}

// Maps a shop offer to the backend's product by exact, case-sensitive match. An unknown offer
// gives none, which BuyAsync turns into PRODUCT_UNAVAILABLE.
std::optional<std::string> CloudAccountService::ProductId(std::optional<std::string_view> offerId) {
  static constexpr std::pair<std::string_view, std::string_view> kProducts[] = {
      {"gems-40", "GEMS_40"},          {"gems-220", "GEMS_220"},   {"gems-480", "GEMS_480"},
      {"daily-450", "DAILY_GEMS_450"}, {"gems-1200", "GEMS_1200"}, {"gems-2100", "GEMS_2100"},
      {"gold-pass", kGoldPass}};
  if (!offerId) return std::nullopt;
  for (const auto& [offer, product] : kProducts)
    if (offer == *offerId) return std::string(product);
  return std::nullopt;
}

// The pointer leads into capabilities_, so it is valid only until RequirePayments or a login
// replaces them. Copy what is needed before the next suspension.
const CloudProduct* CloudAccountService::Product(std::string_view productId) const {
  if (!capabilities_) return nullptr;
  for (const CloudProduct& product : capabilities_->products)
    if (product.id == productId) return &product;
  return nullptr;
}

// Only the gold pass can be owned; gem packs give false and can be bought again. A pass of another
// season does not count either.
bool CloudAccountService::OwnsProduct(std::string_view productId) const {
  if (productId != kGoldPass || !snapshot_ || !snapshot_->profile || !snapshot_->profile->season)
    return false;
  const SeasonProgress& season = *snapshot_->profile->season;
  return season.hasGoldPass && season.seasonId == kGoldPassSeason;
}

// 10000 atomic units make one cent: "1990000" becomes 199 cents and "1.99 USDC", "5000" rounds up
// to "0.01 USDC" and "4999" down to "0.00 USDC". A missing, malformed or zero price shows the
// dash.
std::string CloudAccountService::UsdcPrice(std::optional<std::string_view> atomic) {
  const std::optional<uint64_t> amount = AtomicAmount(atomic);
  if (!amount || *amount == 0) return "\xE2\x80\x94 USDC";  // an em dash
  // Cents, half away from zero; 128 bits so the rounding cannot overflow.
  const auto cents =
      static_cast<uint64_t>((static_cast<unsigned __int128>(*amount) + 5000) / 10000);
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%02llu USDC", static_cast<unsigned long long>(cents / 100),
                static_cast<unsigned long long>(cents % 100));
  return text;
}

// Notifies on every call, even for an unchanged stage, and usually while busy_ is still set, so
// listeners must expect to be called in the middle of an operation.
void CloudAccountService::SetPurchaseState(PurchaseStage stage) {
  purchaseState_ = stage;
  Notify();
}

// ---- the purchase operations

Task<void> CloudAccountService::BuyAsync(std::optional<std::string> productId) {
  // A refused call changes nothing and reports nothing. No suspension lies between this check and
  // setting busy_, so a second call on the same thread cannot slip in.
  if (busy_ || !CheckoutReady()) co_return;
  PaymentDiagnostics::Begin();
  activePurchaseProduct_ = productId;
  busy_ = true;
  preparedPayment_.reset();
  lastError_.reset();
  SetPurchaseState(PurchaseStage::Preparing);
  // A catch block may not contain co_await, so the exception is carried out of it and handled by
  // EndPurchase below.
  std::exception_ptr failure;
  try {
    // Checked inside the try, so that a missing product ends as a visible purchase failure and
    // busy_ is released.
    if (!productId || productId->empty()) throw CloudException("PRODUCT_UNAVAILABLE");
    bool settled = false;
    // A signed payment still saved is finished before anything new is ordered.
    if (ReadRecovery()) {
      co_await RecoverPaymentsCore();
      // If the recovered payment has just granted this very product, the player has what was asked
      // for and must not pay twice. If it was for another product and its record is gone, the new
      // purchase goes on. A record that remains blocks new orders.
      if (paymentOrder_ && paymentOrder_->Granted() && paymentOrder_->productId == *productId) {
        settled = true;
      } else if (ReadRecovery()) {
        SetPurchaseState(PurchaseStage::RecoveryRequired);
        settled = true;
      }
    }
    if (!settled) {
      const std::string product = *productId;
      co_await PreparePaymentCore(product, false);
      // PreparePaymentCore can return without an error and without a prepared payment, when the
      // pass is owned already or the order turned out to be paid. There is nothing to sign then.
      if (preparedPayment_) co_await SubmitPaymentCore();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  co_await EndPurchase(failure);
}

// The first half of BuyAsync on its own: it stops at AwaitingApproval and leaves the wallet to
// SubmitPreparedPaymentAsync. Nothing is handed to the wallet for signing here, so a failure needs
// no EndPurchase with its search for a lost wallet answer.
Task<void> CloudAccountService::PreparePaymentAsync(std::string productId) {
  if (busy_) co_return;
  preparedPayment_.reset();
  busy_ = true;
  lastError_.reset();
  SetPurchaseState(PurchaseStage::Preparing);
  std::exception_ptr failure;
  try {
    co_await PreparePaymentCore(productId, false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) PurchaseFailure(failure);
  busy_ = false;
  Notify();
}

Task<void> CloudAccountService::SubmitPreparedPaymentAsync() {
  // SubmitPaymentCore reads preparedPayment_ without a check of its own, so every caller has to
  // make sure that it is set.
  if (busy_ || !preparedPayment_) co_return;
  lastError_.reset();
  busy_ = true;
  std::exception_ptr failure;
  try {
    co_await SubmitPaymentCore();
  } catch (...) {
    failure = std::current_exception();
  }
  co_await EndPurchase(failure);
}

// The last step of a purchase that may have reached the wallet: a failure sets the final
// stage and may start recovery at once (a lost wallet answer), then Busy is released.
Task<void> CloudAccountService::EndPurchase(std::exception_ptr failure) {
  if (failure) {
    // The stage is set first, and recovery runs while busy_ is still true, so no other purchase
    // can start beside it.
    PurchaseFailure(failure);
    co_await RecoverLostWalletCallback(failure);
  }
  busy_ = false;
  Notify();
}

// ---- the order and its prepared payment

Task<void> CloudAccountService::RequirePayments() {
  // Fetched anew on each call instead of reusing the stored copy. A purchase passes here before
  // the order and again before signing, so payments switched off in between stop it.
  capabilities_ =
      co_await Request<CloudCapabilities>(std::string(routes::Config), std::nullopt, false);
  if (!capabilities_->paymentsEnabled || capabilities_->cluster != kMainnetCluster)
    throw CloudException("PAYMENTS_DISABLED");
}

// Leaves its result in preparedPayment_, set only on the last path through the function.
// retriedExpired tells whether an expired order has already been replaced once during this
// purchase.
Task<void> CloudAccountService::PreparePaymentCore(std::string productId, bool retriedExpired) {
  if (state_ != CloudConnectionState::Synced || !snapshot_) throw CloudException("CLOUD_READ_ONLY");
  // Copied because snapshot_ can be replaced while the function is suspended; the answers below
  // are checked against the wallet that started the purchase.
  const std::string wallet = snapshot_->wallet;
  co_await RequirePayments();
  const CloudProduct* product = Product(productId);
  if (!product || !product->available || product->currency != "USDC")
    throw CloudException("PRODUCT_UNAVAILABLE");
  // Copied out of capabilities_, since the product pointer should not be used after the next
  // co_await.
  const std::string price = product->amountAtomic;
  // Comes before CreateOrder, so an owned pass never produces an order.
  if (OwnsProduct(productId)) {
    SetPurchaseState(PurchaseStage::Granted);
    co_return;
  }

  const CloudOrder order = co_await CreateOrder(productId);
  // The order must name the same product, the same wallet and the price just listed. Amounts are
  // compared as text, so a differently written equal number is refused too.
  if (order.productId != productId || order.playerId != wallet || order.amountAtomic != price)
    throw CloudException("INVALID_PAYMENT_RESULT");
  // CreateOrder may return an order from an earlier attempt, because it repeats the saved request
  // id. A signature or the confirming status means that its payment is already under way, and
  // preparing another could charge the player twice.
  if (order.Granted() || order.status == "confirming" || !order.signature.empty()) {
    // Paid already: settle that payment; nothing new is prepared for this order.
    co_await RecoverPaymentCore(order);
    co_return;
  }
  if (order.status == "expired") {
    // The saved request id would name the same expired order again. Without it the repeated call
    // makes a new id and so a new order; if that one is expired as well, the purchase fails
    // instead of looping.
    Preferences::DeleteKey(PaymentRequestKey(wallet, productId));
    Preferences::Save();
    if (retriedExpired) throw CloudException("ORDER_EXPIRED");
    co_await PreparePaymentCore(productId, true);
    co_return;
  }

  const CloudOrderId id{order.orderId};
  CloudPreparedPayment prepared =
      co_await Post<CloudPreparedPayment>(std::string(routes::PaymentsPrepare), id);
  if (!ValidPaymentSummary(&prepared, paymentOrder_ ? &*paymentOrder_ : nullptr, wallet,
                           MainnetRecipient()))
    throw CloudException("INVALID_PAYMENT_SUMMARY");
  // Stored only after every check, because a set preparedPayment_ is what allows signing.
  // preparedAt_ starts the signing window that SubmitPaymentCore enforces.
  preparedPayment_ = std::move(prepared);
  preparedAt_ = engine::core::Time::UtcNow();
  Trace("QM_PAY_03_PREPARED");
  Trace("TRANSACTION_PREPARED");
  LogDiagnostic("purchase_created", 0, "OK", "None");
  SetPurchaseState(PurchaseStage::AwaitingApproval);
}

Task<CloudOrder> CloudAccountService::CreateOrder(const std::string& productId) {
  // One request id per wallet and product until its order is settled: a repeated order
  // request names the same order, so a lost answer never orders twice.
  const std::string key = PaymentRequestKey(snapshot_->wallet, productId);
  std::string requestId = Preferences::GetString(key, "");
  if (requestId.empty()) {
    requestId = engine::net::NewGuid();
    Preferences::SetString(key, requestId);
    // Written to the device before the request goes out, so that the id outlives an app that is
    // closed while waiting for the answer.
    Preferences::Save();
  }
  const CloudOrderRequest body{requestId, productId};
  CloudOrder order = co_await Post<CloudOrder>(std::string(routes::PaymentsOrders), body);
  // ValidPaymentSummary later compares the prepared payment with this stored order.
  paymentOrder_ = order;
  Trace("QM_PAY_02_ORDER_CREATED");
  Trace("PURCHASE_CREATED");
  co_return order;
}

// Holds three accounts of the payment against each other: the summary's own fields, the order
// inside it and the order created earlier. Then the transaction bytes are checked too. A mismatch
// gives false, never an exception, and the caller throws.
bool CloudAccountService::ValidPaymentSummary(const CloudPreparedPayment* payment,
                                              const CloudOrder* order, const std::string& wallet,
                                              const std::string& recipient) {
  if (!payment || !order) return false;
  const CloudOrder& paid = payment->order;
  if (payment->simulation != "passed") return false;
  if (payment->cluster != kMainnetCluster || order->cluster != kMainnetCluster) return false;
  if (order->currency != "USDC" || order->playerId != wallet) return false;
  if (paid.orderId != order->orderId || paid.productId != order->productId ||
      paid.currency != order->currency || paid.cluster != order->cluster || paid.playerId != wallet)
    return false;
  if (payment->feePayer != wallet) return false;
  if (payment->recipient != order->recipient || payment->amountAtomic != order->amountAtomic)
    return false;
  if (payment->mint != kMainnetUsdcMint || order->mint != payment->mint) return false;
  // The configured recipient is the one value here that does not come from the order or the
  // summary, so both agreeing with each other is not enough.
  if (recipient.empty() || payment->recipient != recipient) return false;
  if (paid.mint != payment->mint || paid.recipient != payment->recipient ||
      paid.amountAtomic != payment->amountAtomic)
    return false;
  if (payment->transaction.empty()) return false;
  const std::optional<uint64_t> amount = AtomicAmount(order->amountAtomic);
  if (!amount || *amount == 0) return false;
  // The summary is the backend's word; the bytes are what the wallet would sign.
  const auto bytes = engine::net::Base64Decode(payment->transaction);
  // Text that is not Base64 yields no bytes and ends as false. The expected values are the ones
  // verified above, so the bytes must match the order and not merely the summary.
  return bytes && PaymentTransaction::MakesExactly(
                      *bytes, {wallet, recipient, std::string(kMainnetUsdcMint), *amount, 6});
}

// ---- signature, broadcast and verification

Task<void> CloudAccountService::SubmitPaymentCore() {
  // A prepared payment is offered to the wallet at most once.
  const CloudPreparedPayment prepared = std::move(*preparedPayment_);
  // Moving out of an optional leaves it engaged, so it has to be emptied explicitly; otherwise the
  // same payment could be submitted again.
  preparedPayment_.reset();
  SetPurchaseState(PurchaseStage::OpeningWallet);
  const IWalletService* wallet = Wallet();
  // The player may have switched wallets or lost the session between preparing and approving, so
  // the account is compared once more right before signing.
  if (state_ != CloudConnectionState::Synced || !snapshot_ || !wallet ||
      wallet->GetPublicKey() != snapshot_->wallet)
    throw CloudException("WALLET_CHANGED");
  // A payment exactly as old as the window is still accepted. An older one fails before the wallet
  // opens and has to be prepared again.
  if (engine::core::Time::UtcNow() - preparedAt_ > kSigningWindowSeconds)
    throw CloudException("PAYMENT_PREPARATION_EXPIRED");
  co_await RequirePayments();

  CloudPaymentRecovery proof = co_await SignPayment(prepared);
  SetPurchaseState(PurchaseStage::Signed);
  Trace("QM_PAY_11_SIGNED_WIRE_READY_FOR_BACKEND");
  LogDiagnostic("transaction_signed", 0, "OK", "None");

  SetPurchaseState(PurchaseStage::Broadcasting);
  Trace("BROADCAST_STARTED");
  const CloudSignedPayment body{proof.orderId, proof.signedTransactionBase64};
  const CloudPaymentResult result =
      co_await Post<CloudPaymentResult>(std::string(routes::PaymentsBroadcast), body);
  proof.signature = result.order.signature;
  if (result.broadcastRpcReturned) Trace("BROADCAST_OK");
  // Adds the signature to the record that SignPayment saved. It must come before AcceptPayment,
  // which can throw, leaving the record for recovery, or clear the record of a granted order,
  // which a later save would bring back.
  SaveProof(proof);
  AcceptPayment(result, proof.orderId);
  LogDiagnostic("transaction_submitted", 0, "OK", "None");
  // Also called when the broadcast already granted the order; the loop is then skipped and the
  // stage stays Granted.
  co_await VerifyPayment(proof);
}

// Returns the proof without a signature field; the caller fills that in from the broadcast answer.
Task<CloudPaymentRecovery> CloudAccountService::SignPayment(const CloudPreparedPayment& prepared) {
  CloudPaymentRecovery proof;
  proof.orderId = prepared.order.orderId;
  // The store is optional. It learns of the order, wallet and expiry before the wallet is asked to
  // sign.
  if (IWalletPurchaseStore* store = PurchaseStore())
    store->PreparePurchase(proof.orderId, snapshot_->wallet, prepared.order.expiresAt);
  LogDiagnostic("wallet_request_started", 0, "OK", "None");
  Trace("QM_PAY_04_WALLET_OPEN_REQUESTED");
  std::optional<std::vector<uint8_t>> unsignedBytes =
      engine::net::Base64Decode(prepared.transaction);
  if (!unsignedBytes) throw std::runtime_error("the prepared transaction is not Base64");
  std::vector<uint8_t> transaction = std::move(*unsignedBytes);
  const std::vector<uint8_t> signedBytes =
      co_await Wallet()->SignTransactionAsync(std::move(transaction));
  proof.signedTransactionBase64 = engine::net::Base64Encode(signedBytes);
  // Saved before it is sent: from here on the payment can always be finished.
  SaveProof(proof);
  Trace("SIGNED_WIRE_SAVED");
  co_return proof;
}

// Needs paymentOrder_ to be set, which AcceptPayment has done before this call and does again
// after each answer.
Task<void> CloudAccountService::VerifyPayment(const CloudPaymentRecovery& proof) {
  // An expired order cannot be paid any more: verifying it on would only end in a recovery
  // with nothing left to recover.
  auto stopWhenExpired = [this] {
    if (paymentOrder_->status == "expired") throw CloudException("ORDER_EXPIRED");
  };
  stopWhenExpired();
  if (!paymentOrder_->Granted()) SetPurchaseState(PurchaseStage::Confirming);
  for (int attempt = 0; attempt < kVerifyAttempts && !paymentOrder_->Granted(); ++attempt) {
    const CloudPaymentProof body{proof.orderId, proof.signature};
    const CloudPaymentResult result =
        co_await Post<CloudPaymentResult>(std::string(routes::PaymentsVerify), body);
    AcceptPayment(result, proof.orderId);
    if (paymentOrder_->Granted()) break;
    stopWhenExpired();
    // Pauses only between attempts: with n attempts there are at most n - 1 pauses, and the last
    // answer is acted on at once.
    if (attempt + 1 < kVerifyAttempts) co_await engine::core::Delay(kVerifyPauseSeconds);
  }
  // Running out of attempts is not an error. The payment may still confirm, so the stage asks for
  // recovery instead of reporting a failure.
  SetPurchaseState(paymentOrder_->Granted() ? PurchaseStage::Granted
                                            : PurchaseStage::RecoveryRequired);
}

void CloudAccountService::AcceptPayment(const CloudPaymentResult& result,
                                        const std::string& expectedOrderId) {
  // Everything is checked before any state changes, so an answer for another wallet or order
  // leaves the account untouched.
  if (!snapshot_ || result.wallet != snapshot_->wallet ||
      result.order.playerId != snapshot_->wallet || result.order.orderId != expectedOrderId ||
      expectedOrderId.empty())
    throw CloudException("INVALID_PAYMENT_RESULT");
  paymentOrder_ = result.order;
  // Copies only the snapshot part of the result; the order has been stored separately above.
  Apply(std::make_shared<CloudSnapshot>(static_cast<const CloudSnapshot&>(result)));
  const CloudOrder order = result.order;
  if (order.Granted()) {
    AddToHistory(order);
    ClearPaymentRecovery(order);
    LogDiagnostic("payment_verified", 0, "OK", "None");
    LogDiagnostic("grant_completed", 0, "OK", "None");
    SetPurchaseState(PurchaseStage::Granted);
    Trace("QM_PAY_18_GRANT_OK");
    Trace("VERIFY_OK");
    Trace("GRANT_OK");
  } else if (order.status == "expired") {
    ClearPaymentRecovery(order);
    SetPurchaseState(PurchaseStage::Ready);
  } else if (order.signature.empty() && order.status == "pending") {
    // A pending order without a signature has no known payment. It goes back to Ready, unless a
    // saved record shows that something was signed.
    SetPurchaseState(ReadRecovery() ? PurchaseStage::RecoveryRequired : PurchaseStage::Ready);
  } else {
    SetPurchaseState(PurchaseStage::Confirming);
  }
}

// Puts the newest order first, lists each order id once and keeps at most kHistoryLimit entries.
// With B, A stored, granting A again gives A, B.
void CloudAccountService::AddToHistory(const CloudOrder& granted) {
  std::vector<CloudOrder> history{granted};
  for (const CloudOrder& older : purchaseHistory_) {
    if (history.size() >= kHistoryLimit) break;
    if (older.orderId != granted.orderId) history.push_back(older);
  }
  purchaseHistory_ = std::move(history);
}

void CloudAccountService::PurchaseFailure(std::exception_ptr failure) {
  PaymentDiagnostics::Record("QM_PAY_19_FAILED", PaymentDiagnostics::ErrorCode(failure));
  preparedPayment_.reset();
  const std::string code = CloudException::CodeOf(failure);
  const bool cancelled = code == "WALLET_REJECTED";
  // purchaseState_ must still hold the stage in which the failure happened, so this runs before
  // SetPurchaseState below. A rejection at OpeningWallet means nothing was signed, and only a
  // record for this same order is deleted; another order's proof stays.
  if (cancelled && snapshot_ && purchaseState_ == PurchaseStage::OpeningWallet && paymentOrder_) {
    const std::string key = PendingPaymentKey(snapshot_->wallet);
    const auto stored = ReadStoredRecord<CloudPaymentRecovery>(key);
    if (stored && stored->orderId == paymentOrder_->orderId) {
      Preferences::DeleteKey(key);
      Preferences::Save();
    }
  }
  bool proofSaved = false;
  if (snapshot_ && !cancelled) {
    try {
      proofSaved = ReadRecovery().has_value();
    } catch (...) {
      // The wallet side cannot say: keep the purchase open for recovery rather than lose it.
      proofSaved = true;
    }
  }
  PurchaseStage stage = PurchaseStage::Failed;
  // A cancellation wins over everything else. Otherwise a saved proof or one of the two order
  // codes keeps the purchase recoverable, and only what remains counts as failed.
  if (cancelled)
    stage = PurchaseStage::Cancelled;
  else if (proofSaved || code == "ORDER_AWAITING_RECOVERY" || code == "ORDER_ALREADY_SENT")
    stage = PurchaseStage::RecoveryRequired;
  SetPurchaseState(stage);
  LogDiagnostic(cancelled ? "purchase_cancelled" : "purchase_failed", 0, "OK", "None");
  Report(failure);
}

}  // namespace brasswold::cloud

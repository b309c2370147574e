// Payment recovery of CloudAccountService: a payment interrupted between the wallet's
// signature and the server's grant (the app killed, the wallet's answer lost, a failed
// broadcast or verification) is finished from the proof saved on the device.
//
// The proof lives under the wallet's pending-payment key from the signature until the order is
// granted or expired; it survives restarts, logout and login, and is read only while an
// account of its wallet is held.

#include <set>
#include <string>
#include <utility>

#include "engine/platform/preferences.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/stored_record.h"

namespace brasswold::cloud {

namespace {

using engine::core::Task;
using engine::platform::Preferences;

// The failures after which the wallet may have signed although its answer never arrived.
bool MayHaveLostTheWalletAnswer(const std::string& code) {
  static const std::set<std::string, std::less<>> kCodes = {
      "WALLET_TIMEOUT", "WALLET_SESSION_CLOSED", "WALLET_CANCELLED",
      "WALLET_REJECTED_OR_UNAVAILABLE", "INVALID_TRANSACTION"};
  return kCodes.count(code) > 0;
}

}  // namespace

// ---- the saved proof

IWalletPurchaseStore* CloudAccountService::PurchaseStore() const {
  return dynamic_cast<IWalletPurchaseStore*>(Wallet());
}

bool CloudAccountService::PaymentRecoveryEnabled() const {
  return capabilities_ && capabilities_->paymentRecoveryEnabled;
}

std::optional<CloudPaymentRecovery> CloudAccountService::ReadRecovery() {
  if (!snapshot_) return std::nullopt;
  const std::string wallet = snapshot_->wallet;
  const std::string key = PendingPaymentKey(wallet);
  // An unreadable record is set aside (ReadStoredRecord), so it cannot block every later
  // purchase of this wallet.
  std::optional<CloudPaymentRecovery> stored = ReadStoredRecord<CloudPaymentRecovery>(key);
  if (stored && stored->signature.empty() && stored->signedTransactionBase64.empty()) {
    Preferences::DeleteKey(key);
    Preferences::Save();
    stored.reset();
  }
  if (IWalletPurchaseStore* store = PurchaseStore()) {
    std::optional<CloudPaymentRecovery> copy = store->ReadSignedPurchase(wallet);
    if (copy && (!stored || stored->orderId != copy->orderId)) return copy;
  }
  return stored;
}

void CloudAccountService::SaveProof(const CloudPaymentRecovery& proof) {
  Preferences::SetString(PendingPaymentKey(snapshot_->wallet), common::ToJsonText(proof));
  Preferences::Save();
}

void CloudAccountService::ClearPaymentRecovery(const CloudOrder& order) {
  if (!snapshot_) return;
  const std::string key = PendingPaymentKey(snapshot_->wallet);
  if (Preferences::HasKey(key) && Preferences::GetString(key, kNotText).empty()) {
    Preferences::DeleteKey(key);
  } else if (const auto stored = ReadStoredRecord<CloudPaymentRecovery>(key)) {
    // The proof of another order stays until that order is settled.
    if (stored->orderId == order.orderId) Preferences::DeleteKey(key);
  }
  if (IWalletPurchaseStore* store = PurchaseStore()) store->ClearSignedPurchase(order.orderId);
  Preferences::DeleteKey(PaymentRequestKey(snapshot_->wallet, order.productId));
  Preferences::Save();
}

// ---- recovery

Task<void> CloudAccountService::RecoverPaymentsAsync() {
  if (busy_ || !UsesCloud()) co_return;
  preparedPayment_.reset();
  busy_ = true;
  lastError_.reset();
  SetPurchaseState(PurchaseStage::Confirming);
  std::exception_ptr failure;
  try {
    if (state_ != CloudConnectionState::Synced) throw CloudException("CLOUD_READ_ONLY");
    co_await RecoverPaymentsCore();
    if (purchaseState_ == PurchaseStage::Confirming)
      SetPurchaseState(PurchaseStage::RecoveryRequired);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    SetPurchaseState(PurchaseStage::RecoveryRequired);
    Report(failure);
  }
  busy_ = false;
  Notify();
}

Task<void> CloudAccountService::RecoverPaymentsCore() {
  if (const std::optional<CloudPaymentRecovery> proof = ReadRecovery()) {
    const CloudPaymentRecovery saved = *proof;
    const CloudPaymentResult answer = co_await SettleProof(saved);
    AcceptPayment(answer, saved.orderId);
  }
  const CloudOrders pending =
      co_await Request<CloudOrders>(std::string(routes::PaymentsPending), std::nullopt, true);
  for (const CloudOrder& order : pending.orders)
    if (!order.signature.empty()) co_await RecoverPaymentCore(order);
  CloudOrders history =
      co_await Request<CloudOrders>(std::string(routes::PaymentsHistory), std::nullopt, true);
  purchaseHistory_ = std::move(history.orders);
  if (!ReadRecovery() && pending.orders.empty() && purchaseState_ == PurchaseStage::Confirming)
    SetPurchaseState(PurchaseStage::Ready);
}

// One request for the saved proof: the broadcast that never answered, the recovery of a
// payment the server may hold, or the verification of a sent one.
Task<CloudPaymentResult> CloudAccountService::SettleProof(const CloudPaymentRecovery& proof) {
  try {
    if (!proof.signedTransactionBase64.empty() && proof.signature.empty()) {
      const CloudSignedPayment body{proof.orderId, proof.signedTransactionBase64};
      co_return co_await Post<CloudPaymentResult>(std::string(routes::PaymentsBroadcast), body);
    }
    if (proof.signature.empty()) {
      const CloudOrderId body{proof.orderId};
      co_return co_await Post<CloudPaymentResult>(std::string(routes::PaymentsRecover), body);
    }
    const CloudPaymentProof body{proof.orderId, proof.signature};
    co_return co_await Post<CloudPaymentResult>(std::string(routes::PaymentsVerify), body);
  } catch (const CloudException& e) {
    if (e.Code() != "ORDER_EXPIRED") throw;
  }
  // An expired order is recovered instead, which clears the proof when it stays expired.
  const CloudOrderId body{proof.orderId};
  co_return co_await Post<CloudPaymentResult>(std::string(routes::PaymentsRecover), body);
}

Task<void> CloudAccountService::RecoverPaymentCore(CloudOrder order) {
  const CloudOrderId body{order.orderId};
  const CloudPaymentResult answer =
      co_await Post<CloudPaymentResult>(std::string(routes::PaymentsRecover), body);
  AcceptPayment(answer, order.orderId);
}

Task<void> CloudAccountService::RecoverLostWalletCallback(std::exception_ptr failure) {
  if (!snapshot_ || !PaymentRecoveryEnabled() ||
      !MayHaveLostTheWalletAnswer(CloudException::CodeOf(failure)))
    co_return;
  std::exception_ptr recoveryFailure;
  try {
    if (ReadRecovery()) co_await RecoverPaymentsCore();
  } catch (...) {
    recoveryFailure = std::current_exception();
  }
  if (recoveryFailure) {
    SetPurchaseState(PurchaseStage::RecoveryRequired);
    Report(recoveryFailure);
  }
}

void CloudAccountService::OnApplicationPause(bool paused) {
  if (!paused) RecoverOnResume().Detach("payment recovery on resume");
}

Task<void> CloudAccountService::RecoverOnResume() {
  // While a purchase waits for the wallet it holds Busy; the wallet bridge decides then.
  if (busy_ || !UsesCloud() || !PaymentRecoveryEnabled() || state_ == CloudConnectionState::Expired)
    co_return;
  std::exception_ptr failure;
  try {
    if (ReadRecovery()) {
      co_await RefreshAsync();
      if (state_ == CloudConnectionState::Synced) co_await RecoverPaymentsAsync();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Report(failure);
}

}  // namespace brasswold::cloud

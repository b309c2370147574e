// The login operations of CloudAccountService: connect and log in with the wallet, settle the
// guest profile, log out and delete the server profile.

#include <string>
#include <utility>

#include "engine/core/time.h"
#include "engine/net/base64.h"
#include "engine/platform/preferences.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/login_challenge.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/cloud/stored_record.h"
#include "game/updates/update_bootstrap.h"

namespace brasswold::cloud {

namespace {

using engine::core::Task;

// Copies the bytes unchanged, because the signature has to cover exactly the message that was
// checked.
std::vector<uint8_t> Utf8Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

// Shared by the native login and by Challenge, so both paths hold a challenge to the same domain
// and message prefix.
WalletLoginExpectations CloudAccountService::LoginExpectations() const {
  return {configuration_ ? configuration_->challengeDomain() : std::string(),
          std::string(LoginChallenge::kMessagePrefix)};
}

// True only when the session and the connected wallet belong to the same account. The empty check
// matters: an empty account wallet would otherwise equal an empty public key.
bool CloudAccountService::CheckoutReady() const {
  const IWalletService* wallet = Wallet();
  return state_ == CloudConnectionState::Synced && wallet &&
         wallet->ConnectionState() == WalletConnectionState::Connected && snapshot_ &&
         !snapshot_->wallet.empty() && wallet->GetPublicKey() == snapshot_->wallet;
}

// One entry per wallet and product. Changing the format would cut installed apps off from the ids
// they have saved, and a repeated order would no longer name the same one.
std::string CloudAccountService::PaymentRequestKey(const std::string& wallet,
                                                   const std::string& productId) {
  return "Quellmark.PaymentRequest." + wallet + "." + productId;
}

// One entry per wallet, whatever the product, so a wallet has a single pending payment at a time.
std::string CloudAccountService::PendingPaymentKey(const std::string& wallet) {
  return "Quellmark.PendingPayment." + wallet;
}

// Clears the checkout in memory and sets the stage without notifying; the callers notify when they
// finish. ConnectAsync runs it before the login, and ConnectCore again afterwards, when a first
// login has made the wallet known.
void CloudAccountService::ResetCheckoutForWallet() {
  preparedPayment_.reset();
  paymentOrder_.reset();
  activePurchaseProduct_.reset();
  purchaseState_ = PurchaseStage::Ready;
  if (!snapshot_) return;
  // A record without a proof is a leftover; a real proof stays for the wallet it belongs to.
  const std::string key = PendingPaymentKey(snapshot_->wallet);
  const std::optional<CloudPaymentRecovery> stored = ReadStoredRecord<CloudPaymentRecovery>(key);
  // Either a signature or a signed transaction is enough to keep the record, since each can be
  // used to finish the payment.
  if (stored && stored->signature.empty() && stored->signedTransactionBase64.empty()) {
    engine::platform::Preferences::DeleteKey(key);
    engine::platform::Preferences::Save();
  }
}

// ---- connect and log in

Task<void> CloudAccountService::ConnectAsync() {
  if (busy_) co_return;
  ResetCheckoutForWallet();
  PaymentDiagnostics::BeginWallet();
  lastError_.reset();
  busy_ = true;
  state_ = CloudConnectionState::Connecting;
  Notify();
  std::exception_ptr failure;
  try {
    co_await ConnectCore();
  } catch (...) {
    failure = std::current_exception();
  }
  // The token is dropped in either case. A snapshot from an earlier login is kept and the state
  // becomes Expired; without one the player is a guest again.
  if (failure) {
    token_.clear();
    state_ = snapshot_ ? CloudConnectionState::Expired : CloudConnectionState::Guest;
    Report(failure);
  }
  busy_ = false;
  Notify();
}

Task<void> CloudAccountService::ConnectCore() {
  IWalletService* wallet = Wallet();
  // Nothing is exported or sent for a device without a wallet app.
  if (!wallet || wallet->ConnectionState() == WalletConnectionState::Unavailable)
    throw CloudException("WALLET_NOT_AVAILABLE");
  // Taken only when no account is loaded, and before Apply puts the server's profile in place, so
  // that MigrateCore can offer it later.
  if (!snapshot_) guestImport_ = ExportGuestProfile();
  capabilities_ =
      co_await Request<CloudCapabilities>(std::string(routes::Config), std::nullopt, false);
  if (!capabilities_->cloudEnabled) throw CloudException("CLOUD_NOT_CONFIGURED");

  WalletLoginProof proof;
  // Gives null for a wallet that does not offer native login, which then takes the signed-message
  // path below.
  auto* native = dynamic_cast<IWalletLoginService*>(wallet);
  if (native && native->UsesNativeLogin()) {
    // The wallet plug-in fetches and signs the challenge itself, with the same checks.
    const std::optional<std::string> updaterOrigin = updates::UpdateBootstrap::AndroidApiOrigin();
    std::string origin = updaterOrigin ? *updaterOrigin : configuration_->apiOrigin();
    std::string expectedWallet = snapshot_ ? snapshot_->wallet : std::string();
    proof = co_await native->LoginAsync(std::move(origin), std::move(expectedWallet),
                                        LoginExpectations());
  } else {
    if (wallet->ConnectionState() != WalletConnectionState::Connected ||
        wallet->GetPublicKey().empty())
      co_await wallet->ConnectAsync();
    // Checked before a challenge is fetched, so a different wallet is never asked to sign for the
    // loaded account.
    if (snapshot_ && wallet->GetPublicKey() != snapshot_->wallet)
      throw CloudException("DISCONNECT_BEFORE_SWITCHING_WALLET");
    const CloudChallenge challenge = co_await Challenge("login");
    std::string signature = co_await SignedChallenge(challenge);
    proof = {challenge.challengeId, wallet->GetPublicKey(), std::move(signature)};
  }
  LogDiagnostic("wallet_authorized", 0, "OK", "None");
  // Repeated for both paths, because a native login reports its wallet only with the finished
  // proof.
  if (proof.wallet != wallet->GetPublicKey() || (snapshot_ && proof.wallet != snapshot_->wallet))
    throw CloudException("DISCONNECT_BEFORE_SWITCHING_WALLET");
  LogDiagnostic("login_signature_received", 0, "OK", "None");

  const CloudProof verify{proof.challengeId, proof.wallet, proof.signature};
  auto login = std::make_shared<CloudLogin>(
      co_await Post<CloudLogin>(std::string(routes::AuthVerify), verify, false));
  token_ = std::move(login->accessToken);
  // A moved-from string has no guaranteed content, so it is cleared to make sure that the object
  // handed to Apply carries no token.
  login->accessToken.clear();
  Apply(login);
  // A finished migration makes the guest export useless. Otherwise it is kept until the player
  // answers through MigrateAsync.
  if (snapshot_->localMigrationCompleted) {
    guestImport_.reset();
    LogDiagnostic("login_synced", 0, "OK", "None");
  } else {
    LogDiagnostic("login_migration_required", 0, "OK", "None");
  }
  ResetCheckoutForWallet();
  PaymentDiagnostics::WalletConnected();
}

// Reads the wallet key once and uses it for both the request and the check, so the answer is held
// to the key it was asked for. Callers sign only what this returns.
Task<CloudChallenge> CloudAccountService::Challenge(std::string purpose) {
  const IWalletService* wallet = Wallet();
  const std::string key = wallet ? wallet->GetPublicKey() : std::string();
  CloudChallenge challenge =
      co_await Request<CloudChallenge>(ChallengePath(key, purpose), std::nullopt, false);
  if (!LoginChallenge::Acceptable(challenge, key, LoginExpectations(),
                                  engine::core::Time::UtcNow()))
    throw CloudException("INVALID_CHALLENGE");
  co_return challenge;
}

Task<std::string> CloudAccountService::SignedChallenge(const CloudChallenge& challenge) {
  IWalletService* wallet = Wallet();
  if (!wallet) throw CloudException("WALLET_NOT_AVAILABLE");
  const std::vector<uint8_t> signature =
      co_await wallet->SignMessageAsync(Utf8Bytes(challenge.message));
  co_return engine::net::Base64Encode(signature);
}

// ---- the guest question

Task<void> CloudAccountService::MigrateAsync(bool importLocal) {
  // Runs only while the guest question is open, so a repeated answer after a successful migration
  // is ignored.
  if (busy_ || state_ != CloudConnectionState::MigrationRequired) co_return;
  busy_ = true;
  Notify();
  try {
    co_await MigrateCore(importLocal);
  } catch (...) {
    Report(std::current_exception());
  }
  busy_ = false;
  Notify();
}

// The guest export is dropped only after the server's answer has been applied, so a failed request
// can be repeated with the same data. When the import is declined, no profile is filled in.
Task<void> CloudAccountService::MigrateCore(bool importLocal) {
  CloudMigration migration;
  migration.importLocal = importLocal;
  migration.revision = snapshot_->revision;
  if (importLocal) migration.profile = guestImport_;
  CloudSnapshot answered =
      co_await Post<CloudSnapshot>(std::string(routes::ProfileMigrate), migration);
  Apply(std::make_shared<CloudSnapshot>(std::move(answered)));
  guestImport_.reset();
  ResetCheckoutForWallet();
}

// ---- logout and deletion

Task<void> CloudAccountService::DisconnectAsync() {
  if (busy_) co_return;
  busy_ = true;
  // Without a token there is no session to end on the server, so the request is skipped;
  // DeleteAsync relies on this.
  if (!token_.empty()) {
    try {
      const CloudError empty;
      co_await Post<void>(std::string(routes::AuthLogout), empty);
    } catch (...) {
      // The session ends here whatever the server heard.
    }
  }
  token_.clear();
  ++generation_;
  snapshot_.reset();
  match_.reset();
  pendingAction_.reset();
  pendingType_.clear();
  guestImport_.reset();
  // A completion or an abandonment kept for the next launch belongs to this session too.
  pendingCompletion_.reset();
  unabandonedMatchId_.clear();
  // Only the checkout in memory is dropped. A signed payment saved under PendingPaymentKey stays
  // on the device for its wallet.
  preparedPayment_.reset();
  paymentOrder_.reset();
  purchaseHistory_.clear();
  purchaseState_ = PurchaseStage::Ready;
  if (IWalletService* wallet = Wallet()) {
    try {
      co_await wallet->DisconnectAsync();
    } catch (...) {
      // A wallet that cannot hear the disconnect keeps nothing of the account.
    }
  }
  lastError_.reset();
  state_ = CloudConnectionState::Guest;
  busy_ = false;
  Notify();
}

Task<void> CloudAccountService::DeleteAsync() {
  if (busy_ || !snapshot_) co_return;
  busy_ = true;
  std::exception_ptr failure;
  try {
    // A fresh signature over a deletion challenge, also where logins are native.
    const CloudChallenge challenge = co_await Challenge("delete");
    std::string signature = co_await SignedChallenge(challenge);
    const CloudProof proof{challenge.challengeId, Wallet()->GetPublicKey(), std::move(signature)};
    co_await Post<void>(std::string(routes::ProfileDelete), proof);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A failed deletion leaves the token and the snapshot in place, so the player stays logged in
    // and can try again.
    Report(failure);
  } else {
    // The account is gone, so clearing the token makes DisconnectAsync skip the server logout.
    // busy_ must be released first, because DisconnectAsync returns at once while it is set and
    // would leave the local session behind.
    token_.clear();
    busy_ = false;
    co_await DisconnectAsync();
  }
  busy_ = false;
  Notify();
}

}  // namespace brasswold::cloud

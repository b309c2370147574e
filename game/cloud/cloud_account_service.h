#pragma once
// The run-wide account client, on the persistent object "QuellmarkCloudAccount": the account
// state machine, the last accepted server snapshot, the busy flag of user operations, the last
// error code and the change notification.
//
// While a snapshot is held (UsesCloud) the snapshot's profile is the player's progression: the
// profile store reads it and refuses local changes. Every change here raises Changed first and
// then the profile-change hook (the profile store's own Changed), so a view that listens to the
// account always hears of a change before a view that listens to the profile.
//
// Every exchange with the backend goes through Request: refusals before anything is sent, the
// URL, headers and JSON body, one completion check per frame, the answer read as its record or
// a CloudException with the machine code, and one diagnostic line. The operations offered to
// other areas (economy actions, match registration and completion, refresh, presentation,
// hero selection) never throw: a failure goes through Report and gives the empty result.
//
// The wallet stands beside the account on the same object (PlatformWalletService); the login
// operations (connect, migration, logout, deletion) sign with it, and every challenge passes
// LoginChallenge before anything is signed.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/cloud/account_client.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/cloud_configuration.h"
#include "game/cloud/cloud_connection_state.h"
#include "game/cloud/cloud_snapshot.h"
#include "game/cloud/purchase_stage.h"
#include "game/cloud/wallet_interfaces.h"
#include "game/common/match_types.h"
#include "game/common/wire_json.h"

namespace brasswold::cloud {

class CloudAccountService : public engine::core::Component {
 public:
  static constexpr const char* kObjectName = "QuellmarkCloudAccount";
  // The number of heroes an accepted profile lists: the size of the hero catalog.
  static constexpr size_t kProfileHeroCount = 21;

  // The one instance; none before start-up and after reset.
  static CloudAccountService* Current();
  // The account client exists and holds a server snapshot, whatever its state.
  static bool UsesCloud();
  // Raised after every change of state, snapshot, busy flag, last error or checkout state.
  static engine::core::Event<>& Changed();

  // Reset stage of program load: no instance, no subscriber of Changed.
  static void ResetState();
  // Before the first scene: creates the persistent object once and reads the configuration.
  static void Bootstrap();

  // Called after Changed on every change; the profile store installs its own notification.
  static void SetProfileChangedHook(std::function<void()> hook);
  // The guest profile a login exports; the profile store installs it.
  static void SetGuestProfileSource(std::function<CloudProfile()> source);
  static CloudProfile ExportGuestProfile();

  CloudConnectionState State() const { return state_; }
  const std::shared_ptr<CloudSnapshot>& Snapshot() const { return snapshot_; }
  const std::optional<CloudCapabilities>& Capabilities() const { return capabilities_; }
  const std::optional<std::string>& LastError() const { return lastError_; }
  bool Busy() const { return busy_; }
  const std::shared_ptr<CloudConfiguration>& Configuration() const { return configuration_; }
  void SetConfiguration(std::shared_ptr<CloudConfiguration> configuration) {
    configuration_ = std::move(configuration);
  }

  // The wallet the account logs in and pays with; the bridge on the account's object.
  IWalletService* Wallet() const { return wallet_.get(); }
  void SetWallet(IWalletService* wallet) { wallet_ = wallet; }
  // The checks a login or deletion challenge must pass before it is signed.
  WalletLoginExpectations LoginExpectations() const;
  // Synced, and the wallet connected with exactly the account's wallet key: every purchase
  // needs it.
  bool CheckoutReady() const;

  // "" without a snapshot; a wallet key longer than 12 units as its first five, "…" and its
  // last five; otherwise "".
  std::string WalletLabel() const;

  // Accepts a server snapshot: it must hold a profile listing exactly kProfileHeroCount heroes
  // with "recruit" unlocked, and a season. A refused one throws CloudException
  // "INVALID_SERVER_PROFILE" and changes nothing. On acceptance: the snapshot is kept, the last
  // error cleared, the state becomes Synced (guest question settled) or MigrationRequired, and
  // the notifications run.
  void Apply(std::shared_ptr<CloudSnapshot> snapshot);
  // Validation alone; the code of the refusal or none.
  static std::optional<std::string> RefusalOf(const CloudSnapshot* snapshot);

  // The common end of a failed user operation: the failure's code (a non-coded failure reads
  // "SERVICE_UNAVAILABLE") becomes the last error, one diagnostic line is written, and with a
  // snapshot held "SESSION_EXPIRED" makes the account Expired and the connectivity codes make
  // it ReadOnly. Then the notifications run.
  void Report(std::exception_ptr failure);
  void Report(const std::exception& failure);

  // The diagnostic line "[QuellmarkCloud] stage={0} http={1} code={2} exception={3}", written in
  // development builds only; a value that is not 1 to 64 letters or underscores is "REDACTED".
  static void LogDiagnostic(const std::string& stage, int64_t status, const std::string& code,
                            const std::string& exception);
  static std::string SafeDiagnosticValue(const std::string& value);

  // ---- the backend request pipeline
  static constexpr double kRequestTimeoutSeconds = 25;

  // One exchange: GET without a body, POST with one (a JSON text). Refused before sending with
  // "CLIENT_UPDATE_REQUIRED" while the updater forbids online use, "CLOUD_NOT_CONFIGURED"
  // without a valid configured origin, "SESSION_EXPIRED" for an authenticated request without
  // a token. Every refused or failed exchange throws CloudException; a 2xx answer that does not
  // read as T throws the JSON reader's error. Request<void> does not read the answer.
  template <class T>
  engine::core::Task<T> Request(std::string path, std::optional<std::string> body,
                                bool authenticated);
  template <class T, engine::assets::DescribedRecord B>
  engine::core::Task<T> Post(std::string path, const B& body, bool authenticated = true) {
    return Request<T>(std::move(path), common::ToJsonText(body), authenticated);
  }
  // The machine code of a failure answer: the server's `error` when it is 3 to 64 characters
  // of A to Z and underscore, else by status (404, 401, anything else).
  static std::string ResponseError(int64_t status, std::string_view text);
  // The diagnostic stage of a path: up to its first "?", every "/" made "_".
  static std::string StageOf(std::string_view path);

  // ---- login and the account (user operations: busy rule, failures go through Report)
  // Logs in with the wallet: a first login ends MigrationRequired or Synced, a reconnect (a
  // snapshot held) must use the account's wallet. Without a reachable wallet app it fails
  // "WALLET_NOT_AVAILABLE" before anything is sent or exported.
  engine::core::Task<void> ConnectAsync();
  // Settles the guest question: true imports the guest profile exported at connect, false
  // starts fresh and sends no profile at all. Only in MigrationRequired.
  engine::core::Task<void> MigrateAsync(bool importLocal);
  // Logout: every session field is dropped (requests in flight then fail "SESSION_CHANGED"),
  // the wallet is disconnected, the state becomes Guest. The failures of the logout request
  // and of the wallet are ignored.
  engine::core::Task<void> DisconnectAsync();
  // Deletes the server profile with a fresh signature over a "delete" challenge, then logs
  // out. A refusal keeps the account as it was.
  engine::core::Task<void> DeleteAsync();

  // ---- the USDC checkout (user operations: busy rule, failures end in a purchase stage and
  // the last error)
  // The public USDC mint of Solana mainnet: every payment must move this token.
  static constexpr std::string_view kMainnetUsdcMint =
      "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v";
  static constexpr std::string_view kMainnetCluster = "mainnet-beta";
  // A prepared payment is offered to the wallet only this long after it was accepted.
  static constexpr double kSigningWindowSeconds = 45;
  static constexpr int kVerifyAttempts = 6;
  static constexpr double kVerifyPauseSeconds = 3;
  static constexpr size_t kHistoryLimit = 50;

  // The treasury account every payment goes to: the configuration's `paymentRecipient`.
  std::string MainnetRecipient() const;
  // The product of a shop offer priced in USDC; none for any other id.
  static std::optional<std::string> ProductId(std::optional<std::string_view> offerId);
  // The "config" answer's product of this id; none without one.
  const CloudProduct* Product(std::string_view productId) const;
  // Only the season's Gold Pass can be owned, and only by the profile's season "season-1".
  bool OwnsProduct(std::string_view productId) const;
  // "9.99 USDC" for 9990000 atomic units (two decimals, half away from zero); "— USDC" for
  // anything that is not a positive number of digits.
  static std::string UsdcPrice(std::optional<std::string_view> atomic);
  // The one-tap purchase: order, prepared payment, signature, broadcast and verification.
  engine::core::Task<void> BuyAsync(std::optional<std::string> productId);
  // The two-step purchase: the prepared payment, then its submission.
  engine::core::Task<void> PreparePaymentAsync(std::string productId);
  engine::core::Task<void> SubmitPreparedPaymentAsync();
  void CancelPreparedPayment() { preparedPayment_.reset(); }
  // The prepared payment's summary names this order, the player as payer and fee payer, the
  // USDC mint, the treasury and the order's amount; and its bytes do exactly that (see
  // PaymentTransaction), so the wallet never signs anything else.
  static bool ValidPaymentSummary(const CloudPreparedPayment* payment, const CloudOrder* order,
                                  const std::string& wallet, const std::string& recipient);
  // The player asks to settle an interrupted payment ("VERIFY PAYMENT").
  engine::core::Task<void> RecoverPaymentsAsync();

  // ---- the checkout's state, read by the checkout dialog and the account panel
  const std::optional<CloudOrder>& PaymentOrder() const { return paymentOrder_; }
  const std::optional<CloudPreparedPayment>& PreparedPayment() const { return preparedPayment_; }
  const std::vector<CloudOrder>& PurchaseHistory() const { return purchaseHistory_; }
  PurchaseStage PurchaseState() const { return purchaseState_; }
  const std::optional<std::string>& ActivePurchaseProduct() const { return activePurchaseProduct_; }

  // ---- the checkout's records in the preference store, per wallet
  // The order request id of a product being bought.
  static std::string PaymentRequestKey(const std::string& wallet, const std::string& productId);
  // The saved proof of the last signed payment (a CloudPaymentRecovery as JSON).
  static std::string PendingPaymentKey(const std::string& wallet);

  // ---- operations other areas start on the account
  // An economy action ("economy/" + type); none when busy, not synced ("CLOUD_READ_ONLY") or
  // failed. An action whose answer was lost to the network stays pending and is sent again,
  // with its first request id and revision, when the same action is asked for next.
  engine::core::Task<std::optional<CloudActionResult>> ActionAsync(std::string type,
                                                                   CloudActionInput input);
  // Registers a launched match (the previous one is abandoned first); never fails. The
  // completion waits for it.
  engine::core::Task<void> BeginMatchAsync(common::GameModeKind mode, std::string heroId);
  // The server's reward for the registered match, or zeros after any failure. A completion the
  // network lost is sent again (same match and nonce) when the next match is launched.
  engine::core::Task<MatchCompletion> CompleteMatchAsync(bool victory, int32_t kills,
                                                         int32_t placement);
  // Reloads the server's profile: the way back from ReadOnly or Expired to Synced.
  engine::core::Task<void> RefreshAsync();
  engine::core::Task<bool> SavePresentationAsync(std::string name, std::string locale,
                                                 std::string heroId);
  // True when the server holds the hero as selected afterwards (nothing is sent when it
  // already does); false when the selection was refused or failed.
  engine::core::Task<bool> SelectHeroAsync(std::string heroId);

  // A stand-in for the operations above (tests); without one they go to the backend.
  void SetClient(std::shared_ptr<IAccountClient> client) { client_ = std::move(client); }
  IAccountClient* Client() const { return client_.get(); }

  void Awake() override;
  void OnDestroy() override;
  // On resume, a saved proof is settled when recovery is enabled.
  void OnApplicationPause(bool paused) override;

 protected:
  // The change notification: Changed, then the profile-change hook.
  void Notify();

  CloudConnectionState state_ = CloudConnectionState::Guest;
  std::shared_ptr<CloudSnapshot> snapshot_;
  std::optional<CloudCapabilities> capabilities_;
  std::optional<std::string> lastError_;
  bool busy_ = false;
  std::shared_ptr<CloudConfiguration> configuration_;
  // The session's bearer token, held in memory only.
  std::string token_;
  // Incremented by every logout; an answer of an earlier generation is dropped.
  int32_t generation_ = 0;

  // The last registered match, and the last registration started (done or not).
  std::optional<CloudMatchSession> match_;
  engine::core::Task<void> startingMatch_;
  // The economy action awaiting a retry, and its type.
  std::optional<CloudAction> pendingAction_;
  std::string pendingType_;
  // A completion the network lost, sent again before the next launch abandons its match.
  std::optional<CloudCompleteMatch> pendingCompletion_;
  // The guest profile exported at connect, until the guest question is settled.
  std::optional<CloudProfile> guestImport_;

  // ---- checkout state
  std::optional<CloudOrder> paymentOrder_;
  std::optional<CloudPreparedPayment> preparedPayment_;
  std::vector<CloudOrder> purchaseHistory_;
  PurchaseStage purchaseState_ = PurchaseStage::Ready;
  double preparedAt_ = 0;  // UTC seconds
  std::optional<std::string> activePurchaseProduct_;

 private:
  void ReportCode(const std::string& code, const std::string& exceptionName);
  engine::core::Task<std::string> RequestCore(std::string path, std::optional<std::string> body,
                                              bool authenticated);
  // The payment trace around a request of a payment path; every other path records nothing.
  static void TraceRequestStarted(std::string_view path);
  static void TraceRequestSucceeded(std::string_view path, bool rpcReturned);
  static void TraceRequestFailed(std::string_view path, std::exception_ptr failure);
  // The login proper, a checked challenge, the migration request.
  engine::core::Task<void> ConnectCore();
  engine::core::Task<CloudChallenge> Challenge(std::string purpose);
  engine::core::Task<void> MigrateCore(bool importLocal);
  // A signature of the message by the account's wallet, as standard Base64.
  engine::core::Task<std::string> SignedChallenge(const CloudChallenge& challenge);
  // Clears the checkout state for a new session; drops a pending-payment record that holds no
  // proof. No notification of its own.
  void ResetCheckoutForWallet();
  // ---- the checkout's steps; each raises its failure
  engine::core::Task<void> PreparePaymentCore(std::string productId, bool retriedExpired);
  // A fresh "config" answer that must allow payments on mainnet.
  engine::core::Task<void> RequirePayments();
  engine::core::Task<CloudOrder> CreateOrder(const std::string& productId);
  engine::core::Task<void> SubmitPaymentCore();
  engine::core::Task<CloudPaymentRecovery> SignPayment(const CloudPreparedPayment& prepared);
  engine::core::Task<void> VerifyPayment(const CloudPaymentRecovery& proof);
  // Checks and applies one payment answer; throws "INVALID_PAYMENT_RESULT".
  void AcceptPayment(const CloudPaymentResult& result, const std::string& expectedOrderId);
  void AddToHistory(const CloudOrder& granted);
  engine::core::Task<void> EndPurchase(std::exception_ptr failure);
  // The common end of a failed purchase: its final stage and the last error.
  void PurchaseFailure(std::exception_ptr failure);
  void SetPurchaseState(PurchaseStage stage);
  // ---- payment recovery
  engine::core::Task<void> RecoverPaymentsCore();
  engine::core::Task<CloudPaymentResult> SettleProof(const CloudPaymentRecovery& proof);
  engine::core::Task<void> RecoverPaymentCore(CloudOrder order);
  engine::core::Task<void> RecoverLostWalletCallback(std::exception_ptr failure);
  engine::core::Task<void> RecoverOnResume();
  bool PaymentRecoveryEnabled() const;
  // The saved proof of this wallet's last signed payment, or the wallet side's copy when that
  // names another order; none without a snapshot.
  std::optional<CloudPaymentRecovery> ReadRecovery();
  void SaveProof(const CloudPaymentRecovery& proof);
  // Forgets a settled order's proof (not another order's) and its product's request id.
  void ClearPaymentRecovery(const CloudOrder& order);
  IWalletPurchaseStore* PurchaseStore() const;
  // The backend paths of the operations above.
  engine::core::Task<std::optional<CloudActionResult>> RunAction(std::string type,
                                                                 CloudActionInput input);
  engine::core::Task<MatchCompletion> RunCompletion(bool victory, int32_t kills, int32_t placement);
  engine::core::Task<bool> RunPresentation(std::string name, std::string locale,
                                           std::string heroId);
  engine::core::Task<bool> RunSelection(std::string heroId);
  engine::core::Task<void> BeginMatchCore(common::GameModeKind mode, std::string heroId,
                                          uint64_t launch);
  // Posts a completion and applies the answer; the reward it carried.
  engine::core::Task<MatchProgressReward> SendCompletion(CloudCompleteMatch completion);

  std::shared_ptr<IAccountClient> client_;
  engine::core::Ref<IWalletService> wallet_;
  // Counts launches, so a late registration answer never replaces a newer launch's.
  uint64_t launches_ = 0;
  // A match whose abandonment failed; the next launch abandons it.
  std::string unabandonedMatchId_;
  static inline engine::core::Ref<CloudAccountService> current_;
};

template <class T>
engine::core::Task<T> CloudAccountService::Request(std::string path,
                                                   std::optional<std::string> body,
                                                   bool authenticated) {
  TraceRequestStarted(path);
  try {
    std::string text = co_await RequestCore(path, std::move(body), authenticated);
    if constexpr (std::is_void_v<T>) {
      TraceRequestSucceeded(path, false);
      co_return;
    } else {
      T answer = common::FromJsonText<T>(text, StageOf(path));
      bool rpcReturned = false;
      if constexpr (std::is_base_of_v<CloudPaymentResult, T>)
        rpcReturned = answer.broadcastRpcReturned;
      TraceRequestSucceeded(path, rpcReturned);
      co_return answer;
    }
  } catch (...) {
    TraceRequestFailed(path, std::current_exception());
    throw;
  }
}

}  // namespace brasswold::cloud

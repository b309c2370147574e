/*
 * Keeps a bounded trace of wallet and purchase steps in one shared state. Begin and BeginWallet go
 * through Start, which empties the trace, sets whether purchase stages are welcome and records the
 * first stage. Later steps enter through Record, which filters them by build, by fixed name lists
 * and by that purchase flag, then stores, logs and announces the entry. A step recorded for a
 * purchase before Begin has run is dropped silently.
 */
#include "game/cloud/payment_diagnostics.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/platform_wallet_service.h"
#include "game/updates/update_configuration.h"

namespace brasswold::cloud {

namespace {

// Wallet login stages that lack the "WALLET_" prefix. A new stage of that sort must be added here
// as well as to kStages, or Record takes it for a purchase stage and drops it while no purchase is
// running.
constexpr std::array<std::string_view, 10> kWalletStages = {
    "CONNECT_CLICKED",         "PHANTOM_LINK_CREATED",
    "ANDROID_INTENT_STARTED",  "PHANTOM_CALLBACK_RECEIVED",
    "PHANTOM_CONNECT_OK",      "LOGIN_SIGN_STARTED",
    "LOGIN_SIGN_CALLBACK",     "PHANTOM_CONNECT_REJECTED",
    "PHANTOM_CONNECT_INVALID", "PHANTOM_CONNECT_CALLBACK_OK",
};

// The complete set of stage names Record accepts; a name that is not here leaves no entry and no
// log line.
constexpr std::array<std::string_view, 51> kStages = {
    "WALLET_CONNECT_STARTED",
    "WALLET_CONNECT_CALLBACK",
    "WALLET_LOGIN_SIGNED",
    "WALLET_CONNECTED",
    "PURCHASE_CREATED",
    "TRANSACTION_PREPARED",
    "PHANTOM_TRANSACTION_STARTED",
    "PHANTOM_TRANSACTION_CALLBACK",
    "CONNECT_CLICKED",
    "PHANTOM_LINK_CREATED",
    "ANDROID_INTENT_STARTED",
    "PHANTOM_CALLBACK_RECEIVED",
    "PHANTOM_CONNECT_OK",
    "LOGIN_SIGN_STARTED",
    "LOGIN_SIGN_CALLBACK",
    "TRANSACTION_SIGN_CALLBACK",
    "PHANTOM_CONNECT_REJECTED",
    "PHANTOM_CONNECT_INVALID",
    "PHANTOM_CONNECT_CALLBACK_OK",
    "SIGNED_WIRE_SAVED",
    "BROADCAST_STARTED",
    "BROADCAST_OK",
    "VERIFY_OK",
    "GRANT_OK",
    "TRANSACTION_CALLBACK_INVALID",
    "QM_PAY_01_BUY_TAPPED",
    "QM_PAY_02_ORDER_CREATED",
    "QM_PAY_03_PREPARED",
    "QM_PAY_04_WALLET_OPEN_REQUESTED",
    "QM_PAY_05_ANDROID_MWA_STARTED",
    "QM_PAY_06_PHANTOM_RETURNED",
    "QM_PAY_07_SIGN_CALLBACK_RECEIVED",
    "QM_PAY_08_SIGN_CALLBACK_ERROR",
    "QM_PAY_09_SIGNED_WIRE_VALIDATED_LOCALLY",
    "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED",
    "QM_PAY_11_SIGNED_WIRE_READY_FOR_BACKEND",
    "QM_PAY_12_BROADCAST_REQUEST_STARTED",
    "QM_PAY_13_BROADCAST_HTTP_OK",
    "QM_PAY_14_BROADCAST_HTTP_ERROR",
    "QM_PAY_15_RPC_SIGNATURE_RECEIVED",
    "QM_PAY_16_VERIFY_STARTED",
    "QM_PAY_17_VERIFY_OK",
    "QM_PAY_18_GRANT_OK",
    "QM_PAY_19_FAILED",
    "QM_PAY_ANDROID_INTENT_LAUNCHED",
    "QM_PAY_ANDROID_MWA_CONNECTED",
    "QM_PAY_ANDROID_AUTHORIZE_OK",
    "QM_PAY_ANDROID_SIGN_CALLED",
    "QM_PAY_ANDROID_ZARNIC_SEND_REQUESTED",
    "QM_PAY_RECOVER_STARTED",
    "QM_PAY_RECOVER_OK",
};

// The array size must match the number of names. With too few names the remaining slots would be
// empty strings, and an empty code would then count as listed.
constexpr std::array<std::string_view, 52> kCodes = {
    "OK",
    "PENDING_MATCH",
    "PENDING_NOT_FOUND",
    "REPLY_VALUE_EMPTY",
    "REPLY_VALUE_PRESENT",
    "REPLY_ERROR_ABSENT",
    "REPLY_ERROR_PRESENT",
    "TASK_COMPLETED",
    "TASK_ALREADY_COMPLETED",
    "SIGNED_WIRE_STRUCTURE_OK",
    "NOT_STRUCTURALLY_VALID",
    "WALLET_REJECTED",
    "WALLET_SESSION_CLOSED",
    "WALLET_TIMEOUT",
    "INVALID_CALLBACK",
    "INVALID_TRANSACTION",
    "WALLET_BUSY",
    "NETWORK_UNAVAILABLE",
    "SERVICE_UNAVAILABLE",
    "BROADCAST_FAILED",
    "RPC_UNAVAILABLE",
    "TRANSACTION_EXPIRED",
    "INSUFFICIENT_SOL",
    "WALLET_AUTHORIZATION_FAILED",
    "WALLET_WRONG_NETWORK",
    "WALLET_CHANGED",
    "WALLET_NOT_AVAILABLE",
    "WALLET_ACTIVITY_UNAVAILABLE",
    "WALLET_VERSION_UNSUPPORTED",
    "WALLET_SEND_UNSUPPORTED",
    "WALLET_REJECTED_OR_UNAVAILABLE",
    "WALLET_CANCELLED",
    "INVALID_CHALLENGE",
    "CLOUD_NOT_CONFIGURED",
    "DISCONNECT_BEFORE_SWITCHING_WALLET",
    "PAYMENTS_DISABLED",
    "ORDER_EXPIRED",
    "SESSION_EXPIRED",
    "SESSION_CHANGED",
    "INVALID_PAYMENT_RESULT",
    "INVALID_PAYMENT_SUMMARY",
    "PAYMENT_PREPARATION_EXPIRED",
    "CLOUD_READ_ONLY",
    "PRODUCT_UNAVAILABLE",
    "INVALID_SIGNED_TRANSACTION",
    "INVALID_SIGNATURE",
    "WRONG_PREPARED_TRANSACTION",
    "TRANSACTION_FAILED",
    "UNCLASSIFIED_ERROR",
    "PHANTOM_CONNECT_REJECTED",
    "PHANTOM_CONNECT_INVALID",
    "PHANTOM_CONNECT_CALLBACK_OK",
};

template <size_t N>
bool Listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// A stage of the wallet login; every other stage belongs to a purchase.
bool IsWalletStage(std::string_view stage) {
  // An unknown name also comes out as a purchase stage here, which does no harm because Record
  // checks kStages separately.
  return Listed(kWalletStages, stage) || stage.rfind("WALLET_", 0) == 0;
}

struct TraceState {
  std::deque<std::string> entries;
  std::shared_ptr<updates::UpdateConfiguration> configuration;
  engine::core::Event<> changed;
};

// The state is created on first use and never deleted, so it stays usable even while other static
// objects are being destroyed at exit.
TraceState& Trace() {
  static TraceState* state = new TraceState();
  return *state;
}

}  // namespace

bool PaymentDiagnostics::Enabled() {
  // Held by reference, so that the loaded configuration lands in the shared state, where Reset can
  // drop it.
  auto& config = Trace().configuration;
  if (!config) {
    config = engine::assets::Resources::Load<updates::UpdateConfiguration>(
        updates::UpdateConfiguration::kResourcePath);
  }
  return config && config->betaEnabled && config->channel == "beta";
}

engine::core::Event<>& PaymentDiagnostics::Changed() {
  return Trace().changed;
}

// Hands out the live list, not a copy. References to single entries can go stale once Record drops
// the oldest one or a new trace clears the list.
const std::deque<std::string>& PaymentDiagnostics::Entries() {
  return Trace().entries;
}

std::string PaymentDiagnostics::DisplayText() {
  std::string text =
      "WALLET / PAYMENT DEBUG · BETA · PURCHASE=" + std::to_string(purchaseEventCount_) + "\n";
  const auto& entries = Trace().entries;
  if (entries.empty()) return text + "NO PURCHASE TRACE";
  for (size_t i = 0; i < entries.size(); ++i) {
    // Works on a copy, so the stored entry keeps its prefix. An entry "QM_PAY_19_FAILED:
    // WALLET_TIMEOUT" is shown as "19_FAILED: WALLET_TIMEOUT".
    std::string line = entries[i];
    for (size_t at; (at = line.find("QM_PAY_")) != std::string::npos;) line.erase(at, 7);
    if (i > 0) text += "\n";
    text += line;
  }
  return text;
}

void PaymentDiagnostics::Start(bool purchase, std::string_view firstStage) {
  if (!Enabled()) return;
  Trace().entries.clear();
  // Must be set before the first stage is recorded, since Record would otherwise refuse the
  // purchase stage that Begin passes. After Begin on a beta build the count is therefore 1, not 0.
  hasPurchase_ = purchase;
  purchaseEventCount_ = 0;
  // The wallet plug-in starts a fresh trace of its own with ours.
  if (CloudAccountService* account = CloudAccountService::Current()) {
    // The account service or this component may be absent; then just the trace kept here starts
    // over.
    if (auto* bridge = account->gameObject()->GetComponent<PlatformWalletService>())
      bridge->ResetPaymentDiagnostics();
  }
  Record(firstStage, "OK");
}

void PaymentDiagnostics::Begin() {
  Start(true, "QM_PAY_01_BUY_TAPPED");
}

void PaymentDiagnostics::BeginWallet() {
  Start(false, "CONNECT_CLICKED");
}

void PaymentDiagnostics::WalletConnected() {
  Record("WALLET_CONNECTED", "OK");
  hasPurchase_ = false;
  purchaseEventCount_ = 0;
}

void PaymentDiagnostics::Record(std::string_view stage, std::string_view code, int32_t bytes) {
  bool purchaseStage = !IsWalletStage(stage);
  if (!Enabled() || !Listed(kStages, stage) || (purchaseStage && !hasPurchase_)) return;
  // Counts accepted purchase stages, not stored ones, so the number can exceed what the list still
  // holds after old entries were dropped.
  if (purchaseStage) ++purchaseEventCount_;
  std::string entry(stage);
  // A stage "QM_PAY_14_BROADCAST_HTTP_ERROR" with code "RPC_UNAVAILABLE" and 800 bytes becomes
  // "QM_PAY_14_BROADCAST_HTTP_ERROR: RPC_UNAVAILABLE bytes=800".
  if (code != "OK") entry += ": " + SafeCode(code);
  if (bytes >= 0 && bytes <= 1500) entry += " bytes=" + std::to_string(bytes);
  auto& entries = Trace().entries;
  // Room is made before adding, so the list never grows past kCapacity: the 21st entry pushes out
  // the first.
  if (entries.size() >= kCapacity) entries.pop_front();
  entries.push_back(entry);
  engine::core::Log::Info("QuellmarkPayment", "[QuellmarkPayment] " + entry);
  try {
    // Raised after the entry is stored, so a subscriber that reads Entries or DisplayText finds
    // the new line there.
    Trace().changed.Raise();
  } catch (...) {
    // A failing view must not break the payment it traces.
  }
}

std::string PaymentDiagnostics::SafeCode(std::string_view code) {
  return Listed(kCodes, code) ? std::string(code) : "UNCLASSIFIED_ERROR";
}

std::string PaymentDiagnostics::ErrorCode(std::exception_ptr failure) {
  // Rethrowing a null exception pointer is undefined behaviour, so the null case has to skip the
  // try block and take the fallback code.
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const CloudException& e) {
      return SafeCode(e.Code());
    } catch (...) {
    }
  }
  return "SERVICE_UNAVAILABLE";
}

void PaymentDiagnostics::Reset() {
  auto& trace = Trace();
  trace.entries.clear();
  // Dropping the configuration makes the next Enabled call load it again instead of using the old
  // answer.
  trace.configuration.reset();
  trace.changed.Clear();
  hasPurchase_ = false;
  purchaseEventCount_ = 0;
}

}  // namespace brasswold::cloud

#pragma once
// The payment trace of beta builds: a short in-memory list of the steps a wallet login or a
// checkout passed, so a tester can see on the device where a payment stopped. Only stage
// names and codes from fixed lists and a byte count can enter it, never ids, wallets,
// signatures or amounts; every entry also goes to the log. On other builds it records
// nothing. Main thread only.

#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace brasswold::cloud {

class PaymentDiagnostics {
 public:
  static constexpr size_t kCapacity = 20;

  // Beta builds only: the updater configuration exists, enables the beta and names the "beta"
  // channel. Read on first need and kept; while it is missing every read looks again.
  static bool Enabled();
  // A purchase trace is running (Begin), so purchase stages are accepted and counted.
  static bool HasPurchase() { return hasPurchase_; }
  static int32_t PurchaseEventCount() { return purchaseEventCount_; }
  // Raised after every recorded entry.
  static engine::core::Event<>& Changed();
  // The entries, oldest first.
  static const std::deque<std::string>& Entries();

  // The debug view's text: a header with the purchase count, then the entries (without their
  // "QM_PAY_" prefixes) or "NO PURCHASE TRACE".
  static std::string DisplayText();

  // A one-tap purchase starts: a fresh trace that accepts purchase stages.
  static void Begin();
  // The player starts a wallet connection: a fresh trace of wallet stages only.
  static void BeginWallet();
  // The wallet login completed; purchase stages are refused again, the entries stay.
  static void WalletConnected();

  // One entry when the rules allow: a listed stage, and for a purchase stage a running purchase
  // trace. A code outside the list is written "UNCLASSIFIED_ERROR", "OK" adds nothing, and a
  // byte count is written only from 0 to 1500 (-1: none).
  static void Record(std::string_view stage, std::string_view code, int32_t bytes = -1);

  // The code itself when it is listed, else "UNCLASSIFIED_ERROR" (also for an empty code).
  static std::string SafeCode(std::string_view code);
  // SafeCode of a CloudException's code; "SERVICE_UNAVAILABLE" for any other failure or none.
  static std::string ErrorCode(std::exception_ptr failure);

  // Program load (and between tests): empty, no purchase, no subscriber, configuration
  // forgotten.
  static void Reset();

 private:
  static void Start(bool purchase, std::string_view firstStage);
  static inline bool hasPurchase_ = false;
  static inline int32_t purchaseEventCount_ = 0;
};

}  // namespace brasswold::cloud

#pragma once
// The account client's view of the player's wallet: the wallet itself, a wallet that performs
// the backend login on its own, and the wallet side's copy of a signed purchase. The bridge to
// the wallet plug-in (PlatformWalletService) implements all three.
//
// Failures are CloudExceptions with an upper-case code ("WALLET_REJECTED", "WALLET_TIMEOUT"),
// except that a reply that does not decode and a plug-in that cannot be reached fail with the
// platform's own errors, which the account client treats as failures without a code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/wallet_connection_state.h"

namespace brasswold::cloud {

class IWalletService {
 public:
  virtual ~IWalletService() = default;
  virtual WalletConnectionState ConnectionState() const = 0;
  virtual engine::core::Task<void> ConnectAsync() = 0;
  virtual engine::core::Task<void> DisconnectAsync() = 0;
  // The connected wallet's public key (base58 text); empty when none is connected.
  virtual std::string GetPublicKey() const = 0;
  // The wallet's signature of the message.
  virtual engine::core::Task<std::vector<uint8_t>> SignMessageAsync(
      std::vector<uint8_t> message) = 0;
  // The transaction signed by the wallet.
  virtual engine::core::Task<std::vector<uint8_t>> SignTransactionAsync(
      std::vector<uint8_t> transaction) = 0;
  // The transaction's signature as the wallet reports it after sending it itself.
  virtual engine::core::Task<std::string> SendTransactionAsync(
      std::vector<uint8_t> transaction) = 0;
};

// The login settings a wallet that logs in by itself must check every challenge against
// before it signs one: the backend's host name and the fixed start of every challenge message.
struct WalletLoginExpectations {
  std::string domain;
  std::string messagePrefix;
};

class IWalletLoginService {
 public:
  virtual ~IWalletLoginService() = default;
  virtual bool UsesNativeLogin() const = 0;
  // Fetches a login challenge from the backend at apiOrigin, checks it against `expected`,
  // signs it, and gives the proof; expectedWallet is the account's wallet (empty for none).
  virtual engine::core::Task<WalletLoginProof> LoginAsync(std::string apiOrigin,
                                                          std::string expectedWallet,
                                                          WalletLoginExpectations expected) = 0;
};

class IWalletPurchaseStore {
 public:
  virtual ~IWalletPurchaseStore() = default;
  // Announces the order whose payment is about to be signed, so the wallet side keeps the
  // signed payment even when its answer never reaches the game.
  virtual void PreparePurchase(const std::string& orderId, const std::string& wallet,
                               const std::string& expiresAt) = 0;
  // The signed payment the wallet side kept for this wallet, or none.
  virtual std::optional<CloudPaymentRecovery> ReadSignedPurchase(const std::string& wallet) = 0;
  virtual void ClearSignedPurchase(const std::string& orderId) = 0;
};

}  // namespace brasswold::cloud

#pragma once
// The test wallet: a wallet app with a real ed25519 key (libsodium) behind the wallet plug-in
// contract, so login, deletion and payments run end to end against the fake backend, which
// checks every signature. Like a wallet plug-in it logs in by itself: it fetches the login
// challenge from the backend through the engine's HTTP client, checks it with the game's own
// LoginChallenge rules and signs it only when it passes. It keeps the signed purchase of an
// announced order, as the plug-in does for payment recovery.
//
// Replies come a frame later through the sink the bridge attached (or only by polling, or not
// at all, as a test asks). Every request, signature and acknowledgement is recorded.
//
// MessageSigningWallet is a wallet without native login (the account client's own signing
// path), with the same key.

#include <sodium.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/net/base58.h"
#include "engine/net/base64.h"
#include "engine/net/http.h"
#include "game/cloud/account_client.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/login_challenge.h"
#include "game/cloud/platform_wallet_service.h"
#include "game/cloud/wallet_interfaces.h"
#include "game/cloud/wallet_plugin.h"
#include "game/common/wire_json.h"

namespace brasswold::testing {

class TestWalletKey {
 public:
  // The same seed gives the same key in every run.
  explicit TestWalletKey(uint8_t seedByte = 7) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    std::array<uint8_t, crypto_sign_SEEDBYTES> seed;
    seed.fill(seedByte);
    crypto_sign_seed_keypair(publicKey_.data(), secretKey_.data(), seed.data());
  }
  const std::array<uint8_t, 32>& publicKeyBytes() const { return publicKey_; }
  std::string PublicKey() const { return engine::net::Base58Encode(publicKey_); }

  std::vector<uint8_t> Sign(const std::vector<uint8_t>& message) const {
    std::vector<uint8_t> signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                         secretKey_.data());
    return signature;
  }

  // The signature (standard Base64) of the message by the base58 wallet key.
  static bool Verify(const std::string& wallet, const std::string& message,
                     const std::string& signatureBase64) {
    auto key = engine::net::Base58Decode(wallet);
    auto signature = engine::net::Base64Decode(signatureBase64);
    if (sodium_init() < 0 || !key || key->size() != 32 || !signature || signature->size() != 64)
      return false;
    return crypto_sign_verify_detached(signature->data(),
                                       reinterpret_cast<const uint8_t*>(message.data()),
                                       message.size(), key->data()) == 0;
  }

 private:
  std::array<uint8_t, 32> publicKey_{};
  std::array<uint8_t, 64> secretKey_{};
};

// A wire transaction with its signature slots (a compact count, 64 bytes each) before the
// message; signs every slot the key's position names (the fee payer's is the first).
inline std::optional<std::vector<uint8_t>> SignWireTransaction(const TestWalletKey& key,
                                                               std::vector<uint8_t> wire) {
  if (wire.empty() || wire[0] == 0 || wire[0] >= 0x80) return std::nullopt;
  const size_t count = wire[0];
  const size_t messageAt = 1 + 64 * count;
  if (wire.size() <= messageAt) return std::nullopt;
  const std::vector<uint8_t> message(wire.begin() + static_cast<std::ptrdiff_t>(messageAt),
                                     wire.end());
  const std::vector<uint8_t> signature = key.Sign(message);
  std::copy(signature.begin(), signature.end(), wire.begin() + 1);
  return wire;
}

class TestWalletApp final : public cloud::IWalletPlugin {
 public:
  enum class Delivery { Message, PollOnly, Never };

  struct Asked {
    std::string objectName, id, action, data;
  };

  explicit TestWalletApp(uint8_t seedByte = 7) : key_(seedByte) {
    hook_ = engine::core::Runtime::AddHook(
        engine::core::FramePhase::Tasks, [this] { Tick(); }, -90);
  }
  ~TestWalletApp() override { engine::core::Runtime::RemoveHook(hook_); }
  TestWalletApp(const TestWalletApp&) = delete;
  TestWalletApp& operator=(const TestWalletApp&) = delete;

  const TestWalletKey& key() const { return key_; }
  std::string PublicKey() const { return key_.PublicKey(); }

  // ---- what the test asks of the wallet
  Delivery delivery = Delivery::Message;
  // Frames between a request and its reply.
  int replyFrames = 1;
  // The next reply of this action fails with the code instead ("WALLET_REJECTED").
  std::map<std::string, std::string> failNext;
  // The wallet that answers, when not the key's own (a switched account in the wallet app).
  std::optional<std::string> answerAs;
  // The next reply of this action, as given (its id filled in), instead of the wallet's own.
  std::map<std::string, cloud::PlatformWalletService::Reply> scriptNext;
  // Replaces the reply JSON of the next reply (malformed replies).
  std::optional<std::string> rawNext;

  // ---- what happened
  std::vector<Asked> requests;
  std::vector<std::string> acknowledged, cancelled;
  // "acknowledge <id>" and "cancel <id>", in the order they came.
  std::vector<std::string> endings;
  std::vector<std::string> signedMessages;                    // messages signed, as text
  std::vector<std::vector<uint8_t>> transactionsAskedToSign;  // every "sign" data, decoded
  std::vector<std::vector<uint8_t>> signedTransactions;
  int loginChallengesRefused = 0;

  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const auto& r : requests) actions.push_back(r.action);
    return actions;
  }
  // Replies the wallet has made and still holds for polling, by id.
  std::map<std::string, std::string> held;

  // Delivers a reply JSON to the bridge now, as the plug-in would.
  void Deliver(const std::string& objectName, const std::string& json) {
    if (sink_) sink_(objectName, json);
  }
  // Delivers every held reply now.
  void ReleaseHeld() {
    auto replies = held;
    for (const auto& [id, json] : replies) Deliver(objectName_, json);
  }

  // ---- the plug-in contract
  bool Present() const override { return true; }
  void Attach(ReplySink sink) override { sink_ = std::move(sink); }
  void Request(const std::string& objectName, const std::string& id, const std::string& action,
               const std::string& data) override {
    requests.push_back({objectName, id, action, data});
    objectName_ = objectName;
    inbox_.push_back({requests.back(), replyFrames});
  }
  std::optional<std::string> PollReply(const std::string& id) override {
    ++polls;
    if (delivery == Delivery::Never) return std::nullopt;
    auto it = held.find(id);
    if (it == held.end()) return std::nullopt;
    return it->second;
  }
  void AcknowledgeReply(const std::string& id) override {
    acknowledged.push_back(id);
    endings.push_back("acknowledge " + id);
    held.erase(id);
  }
  void CancelRequest(const std::string& id) override {
    cancelled.push_back(id);
    endings.push_back("cancel " + id);
  }
  std::string PaymentDiagnostics() override {
    cloud::PlatformWalletService::NativeTrace trace;
    trace.entries = traceEntries;
    return common::ToJsonText(trace);
  }
  void BeginDiagnostics(bool enabled) override { diagnosticsBegun.push_back(enabled); }
  void PreparePurchase(const std::string& orderId, const std::string& wallet,
                       const std::string& expiresAt) override {
    prepared.push_back({orderId, wallet, expiresAt});
  }
  std::optional<std::string> SignedPurchase(const std::string& wallet) override {
    auto it = purchases.find(wallet);
    if (it == purchases.end()) return std::nullopt;
    return common::ToJsonText(it->second);
  }
  void ClearSignedPurchase(const std::string& orderId) override {
    clearedPurchases.push_back(orderId);
    for (auto it = purchases.begin(); it != purchases.end();) {
      it = it->second.orderId == orderId ? purchases.erase(it) : std::next(it);
    }
  }

  int polls = 0;
  std::vector<cloud::PlatformWalletService::NativeEntry> traceEntries;
  std::vector<bool> diagnosticsBegun;
  struct Prepared {
    std::string orderId, wallet, expiresAt;
  };
  std::vector<Prepared> prepared;
  std::map<std::string, cloud::CloudPaymentRecovery> purchases;  // by payer wallet
  std::vector<std::string> clearedPurchases;

 private:
  struct Inbound {
    Asked request;
    int framesLeft;
  };

  void Tick() {
    std::deque<Inbound> waiting;
    auto due = std::move(inbox_);
    inbox_.clear();
    for (auto& inbound : due) {
      if (--inbound.framesLeft > 0) {
        waiting.push_back(std::move(inbound));
        continue;
      }
      Answer(inbound.request).Detach("test wallet");
    }
    for (auto& w : waiting) inbox_.push_back(std::move(w));
  }

  cloud::PlatformWalletService::Reply ReplyTo(const Asked& request) const {
    cloud::PlatformWalletService::Reply reply;
    reply.id = request.id;
    reply.wallet = answerAs.value_or(key_.PublicKey());
    return reply;
  }

  engine::core::Task<void> Answer(Asked request) {
    cloud::PlatformWalletService::Reply reply = ReplyTo(request);
    auto failure = failNext.find(request.action);
    auto scripted = scriptNext.find(request.action);
    if (scripted != scriptNext.end()) {
      reply = scripted->second;
      reply.id = request.id;
      scriptNext.erase(scripted);
    } else if (failure != failNext.end()) {
      reply.error = failure->second;
      failNext.erase(failure);
    } else if (request.action == "login") {
      co_await Login(request, reply);
    } else if (request.action == "message") {
      auto message = engine::net::Base64Decode(request.data).value_or(std::vector<uint8_t>{});
      signedMessages.emplace_back(message.begin(), message.end());
      reply.value = engine::net::Base64Encode(key_.Sign(message));
    } else if (request.action == "sign") {
      SignTransaction(request, reply);
    } else if (request.action == "send") {
      reply.error = "WALLET_SEND_UNSUPPORTED";
    }
    std::string json = common::ToJsonText(reply);
    if (rawNext) {
      json = *rawNext;
      rawNext.reset();
    }
    if (delivery == Delivery::Never) co_return;
    held[request.id] = json;
    if (delivery == Delivery::Message) Deliver(request.objectName, json);
  }

  // Fetches the challenge from the backend at the login request's origin and signs it only
  // when it passes the checks the request carries.
  engine::core::Task<void> Login(const Asked& request, cloud::PlatformWalletService::Reply& reply) {
    const auto login =
        common::FromJsonText<cloud::PlatformWalletService::LoginRequest>(request.data, "login");
    std::string origin = login.origin;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    engine::net::HttpRequest http;
    http.url = origin + "/api/" + cloud::ChallengePath(key_.PublicKey(), "login");
    const engine::net::HttpResponse answer =
        co_await engine::net::Await(engine::net::Http::Client().Send(std::move(http)));
    std::optional<cloud::CloudChallenge> challenge;
    if (!answer.transportFailed() && answer.status == 200) {
      try {
        challenge = common::FromJsonText<cloud::CloudChallenge>(answer.body, "challenge");
      } catch (const std::exception&) {
      }
    }
    const cloud::WalletLoginExpectations expected{login.expectedDomain, login.messagePrefix};
    if (!challenge || !cloud::LoginChallenge::Acceptable(*challenge, key_.PublicKey(), expected,
                                                         engine::core::Time::UtcNow())) {
      ++loginChallengesRefused;
      reply.error = "INVALID_CHALLENGE";
      co_return;
    }
    signedMessages.push_back(challenge->message);
    reply.challengeId = challenge->challengeId;
    reply.value = engine::net::Base64Encode(
        key_.Sign(std::vector<uint8_t>(challenge->message.begin(), challenge->message.end())));
  }

  void SignTransaction(const Asked& request, cloud::PlatformWalletService::Reply& reply) {
    auto unsignedBytes = engine::net::Base64Decode(request.data);
    if (!unsignedBytes) {
      reply.error = "INVALID_TRANSACTION";
      return;
    }
    transactionsAskedToSign.push_back(*unsignedBytes);
    auto signedBytes = SignWireTransaction(key_, *unsignedBytes);
    if (!signedBytes) {
      reply.error = "INVALID_TRANSACTION";
      return;
    }
    signedTransactions.push_back(*signedBytes);
    reply.value = engine::net::Base64Encode(*signedBytes);
    // The plug-in keeps the signed payment of the order announced last for this wallet.
    for (auto it = prepared.rbegin(); it != prepared.rend(); ++it) {
      if (it->wallet != key_.PublicKey()) continue;
      purchases[it->wallet] = {it->orderId, "", reply.value};
      break;
    }
  }

  TestWalletKey key_;
  ReplySink sink_;
  std::string objectName_;
  std::deque<Inbound> inbox_;
  int hook_ = 0;
};

// A wallet that does not log in by itself: the account client fetches, checks and has it sign
// the challenge. It connects at once and signs every message it is given.
class MessageSigningWallet : public engine::core::Component, public cloud::IWalletService {
 public:
  TestWalletKey key;
  std::vector<std::string> signedMessages;
  int connects = 0, disconnects = 0;

  cloud::WalletConnectionState ConnectionState() const override { return state_; }
  engine::core::Task<void> ConnectAsync() override {
    ++connects;
    state_ = cloud::WalletConnectionState::Connected;
    return engine::core::Task<void>();
  }
  engine::core::Task<void> DisconnectAsync() override {
    ++disconnects;
    state_ = cloud::WalletConnectionState::Disconnected;
    return engine::core::Task<void>();
  }
  std::string GetPublicKey() const override {
    return state_ == cloud::WalletConnectionState::Connected ? key.PublicKey() : "";
  }
  engine::core::Task<std::vector<uint8_t>> SignMessageAsync(std::vector<uint8_t> message) override {
    signedMessages.emplace_back(message.begin(), message.end());
    return cloud::CompletedTask(key.Sign(message));
  }
  engine::core::Task<std::vector<uint8_t>> SignTransactionAsync(std::vector<uint8_t>) override {
    throw std::logic_error("this wallet signs messages only");
  }
  engine::core::Task<std::string> SendTransactionAsync(std::vector<uint8_t>) override {
    throw std::logic_error("this wallet signs messages only");
  }

 private:
  cloud::WalletConnectionState state_ = cloud::WalletConnectionState::Disconnected;
};

}  // namespace brasswold::testing

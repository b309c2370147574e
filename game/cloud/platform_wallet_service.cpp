/*
 * Turns each wallet call into one coroutine request and matches the plug-in's answer back to it by
 * id. The calls go through RunRequest, which registers a completion source in the shared Channel,
 * hands the request to the plug-in and waits in AwaitReply, frame by frame. Pushed and polled
 * answers both enter through Channel::Receive, which completes the source; RunRequest then checks
 * the reply and closes the request. Connect, Login and Disconnect alone change the stored wallet,
 * against which the other actions' replies are compared. The signed-purchase calls bypass this
 * path and go straight to the plug-in.
 */
#include "game/cloud/platform_wallet_service.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/core/time.h"
#include "engine/net/base64.h"
#include "engine/net/secure_random.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/desktop_wallet_plugin.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/common/wire_json.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_bootstrap.h"

namespace brasswold::cloud {

namespace {

using engine::core::Task;
using engine::core::Time;
using Reply = PlatformWalletService::Reply;
using ReplySource = engine::core::TaskCompletionSource<Reply>;

constexpr const char* kReplyStage = "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED";
constexpr const char* kSignErrorStage = "QM_PAY_08_SIGN_CALLBACK_ERROR";

// The actions whose reply may name a wallet other than the connected one: they choose it.
bool ChoosesWallet(std::string_view action) {
  return action == "connect" || action == "login" || action == "disconnect";
}

// A reply's value as bytes; a missing or malformed value is a failure without a code.
std::vector<uint8_t> DecodeValue(const Reply& reply) {
  std::optional<std::vector<uint8_t>> bytes;
  // Empty text skips the decoder and leaves bytes unset, so it ends in the same throw as bad
  // Base64, whatever the decoder would make of it.
  if (!reply.value.empty()) bytes = engine::net::Base64Decode(reply.value);
  if (!bytes) throw std::runtime_error("the wallet's reply value is not Base64");
  return std::move(*bytes);
}

}  // namespace

// ---- records

void PlatformWalletService::Reply::DescribeFields(engine::assets::FieldList<Reply>& f) {
  // The quoted names are the JSON keys of the plug-in's reply, so they cannot be renamed on this
  // side alone.
  common::TextField(f, "id", &Reply::id);
  common::TextField(f, "value", &Reply::value);
  common::TextField(f, "wallet", &Reply::wallet);
  common::TextField(f, "error", &Reply::error);
  common::TextField(f, "challengeId", &Reply::challengeId);
}

// Goes the other way from Reply: Login writes it out with ToJsonText as the data of its request.
void PlatformWalletService::LoginRequest::DescribeFields(
    engine::assets::FieldList<LoginRequest>& f) {
  common::TextField(f, "origin", &LoginRequest::origin);
  common::TextField(f, "expectedWallet", &LoginRequest::expectedWallet);
  common::TextField(f, "contentVersion", &LoginRequest::contentVersion);
  f.Int("nativeCode", &LoginRequest::nativeCode);
  f.Int("catalogVersion", &LoginRequest::catalogVersion);
  common::TextField(f, "expectedDomain", &LoginRequest::expectedDomain);
  common::TextField(f, "messagePrefix", &LoginRequest::messagePrefix);
}

void PlatformWalletService::NativeEntry::DescribeFields(engine::assets::FieldList<NativeEntry>& f) {
  f.Int64("sequence", &NativeEntry::sequence);
  common::TextField(f, "stage", &NativeEntry::stage);
  common::TextField(f, "code", &NativeEntry::code);
  f.Int("bytes", &NativeEntry::bytes);
}

void PlatformWalletService::NativeTrace::DescribeFields(engine::assets::FieldList<NativeTrace>& f) {
  f.Array("entries", &NativeTrace::entries);
}

std::optional<Reply> PlatformWalletService::ParseReply(std::string_view json) {
  // Parsing runs with exceptions off, so bad text comes back as a discarded value. That is tested
  // before null, because JSON null is a valid "no reply" and not an error.
  const engine::assets::Json parsed = engine::assets::Json::parse(json, nullptr, false);
  engine::assets::ReadContext ctx("wallet reply");
  if (parsed.is_discarded()) ctx.Fail("not JSON");
  if (parsed.is_null()) return std::nullopt;
  Reply reply;
  engine::assets::ReadFields(reply, parsed, ctx);
  return reply;
}

// ---- the channel: the bridge's state, shared with the requests it runs

struct PlatformWalletService::Channel : std::enable_shared_from_this<Channel> {
  std::shared_ptr<IWalletPlugin> plugin;
  // Keyed by request id. An entry stays after its source completes, until Close erases it or
  // OnDestroy takes the map, and a non-empty map is what makes a new request fail as busy.
  std::map<std::string, std::shared_ptr<ReplySource>> pending;
  // The open sign request; Close empties it. The last id below is kept after that, so a late reply
  // to a finished signing can still be traced.
  std::string signRequestId;
  std::string lastSignRequestId;
  // The highest trace sequence taken so far; ImportTrace skips entries at or below it.
  int64_t nativeTraceSequence = 0;
  double nextTracePoll = 0;
  // The connected wallet's key, empty when there is none. Replies to message, sign and send must
  // name exactly this value.
  std::string wallet;
  bool paused = false;
  // Starts at the lowest double, so before the first resume the time since it is huge and the
  // grace period holds back no timeout.
  double resumedAt = std::numeric_limits<double>::lowest();
  WalletConnectionState state = WalletConnectionState::Disconnected;

  IWalletPlugin& Plugin() const {
    if (!plugin) throw std::runtime_error("no wallet plug-in");
    return *plugin;
  }

  void Attach(std::shared_ptr<IWalletPlugin> next) {
    // The old plug-in gets an empty sink first. With a null next plug-in the function stops after
    // that, and Plugin() throws until another is set.
    if (plugin) plugin->Attach({});
    plugin = std::move(next);
    if (!plugin) return;
    // The sink answers only while this plug-in is the bridge's own, and only for the bridge's
    // object: a reply from anywhere else is not a reply.
    std::weak_ptr<Channel> weak = weak_from_this();
    // The sink holds a weak pointer because the channel owns the plug-in; a strong one would form
    // a cycle and keep both alive. The raw pointer is only compared, not dereferenced.
    const IWalletPlugin* from = plugin.get();
    plugin->Attach([weak, from](const std::string& objectName, const std::string& json) {
      auto channel = weak.lock();
      if (!channel || channel->plugin.get() != from ||
          objectName != CloudAccountService::kObjectName)
        return;
      channel->Receive(json);
    });
  }

  // Copies the plug-in's trace entries above the highest sequence already taken.
  void ImportTrace() {
    if (!PaymentDiagnostics::Enabled()) return;
    try {
      const std::string text = Plugin().PaymentDiagnostics();
      const engine::assets::Json parsed = engine::assets::Json::parse(text, nullptr, false);
      if (parsed.is_discarded() || parsed.is_null()) return;
      NativeTrace trace;
      engine::assets::ReadFields(trace, parsed, "wallet trace");
      for (const NativeEntry& entry : trace.entries) {
        // The mark rises with each entry taken. With the mark at 4, a trace of 3, 4, 5, 6 records
        // 5 and 6 and leaves the mark at 6. Entries are expected in ascending order: a 6 listed
        // after a 7 is skipped.
        if (entry.sequence <= nativeTraceSequence) continue;
        nativeTraceSequence = entry.sequence;
        PaymentDiagnostics::Record(entry.stage, entry.code, entry.bytes);
      }
    } catch (...) {
      // The trace is a diagnostic aid; a plug-in that cannot give it changes nothing.
    }
  }

  // A reply from the plug-in, delivered or polled. It completes the open request only when it
  // names that request's id; everything else is ignored, and nothing here ever throws.
  void Receive(const std::string& json) {
    // Taken first, so the plug-in's own earlier stages are recorded ahead of the stages of this
    // reply.
    ImportTrace();
    const bool signOpen = !signRequestId.empty();
    try {
      const std::optional<Reply> reply = ParseReply(json);
      if (!reply) {
        if (signOpen) PaymentDiagnostics::Record(kReplyStage, "PENDING_NOT_FOUND");
        return;
      }
      // Also true for a late reply to the last sign request. If that request timed out and its
      // answer comes afterwards, the trace shows PENDING_NOT_FOUND and the reply is dropped.
      const bool signRelated =
          signOpen || (!lastSignRequestId.empty() && reply->id == lastSignRequestId);
      auto open = reply->id.empty() ? pending.end() : pending.find(reply->id);
      if (signRelated)
        PaymentDiagnostics::Record(kReplyStage,
                                   open != pending.end() ? "PENDING_MATCH" : "PENDING_NOT_FOUND");
      if (open == pending.end()) return;
      if (reply->id == signRequestId) {
        PaymentDiagnostics::Record(
            kReplyStage, reply->value.empty() ? "REPLY_VALUE_EMPTY" : "REPLY_VALUE_PRESENT");
        PaymentDiagnostics::Record(
            kReplyStage, reply->error.empty() ? "REPLY_ERROR_ABSENT" : "REPLY_ERROR_PRESENT");
        if (!reply->error.empty()) PaymentDiagnostics::Record(kSignErrorStage, reply->error);
      }
      // This does not close the request: AwaitReply notices the completed source when it next
      // runs. A second reply arriving before Close still finds the entry, but the first result
      // stands.
      const bool completed = open->second->TrySetResult(*reply);
      if (signRelated)
        PaymentDiagnostics::Record(kReplyStage,
                                   completed ? "TASK_COMPLETED" : "TASK_ALREADY_COMPLETED");
    } catch (...) {
      // The open request is left as it was, so a later well-formed reply can still complete it
      // before the deadline.
      PaymentDiagnostics::Record(kSignErrorStage, "INVALID_CALLBACK");
    }
  }

  // The end of a request, however it ended.
  void Close(const std::string& id) {
    ImportTrace();
    // The bridge's own state is cleared before the plug-in is called, so a throwing plug-in cannot
    // leave the request open and make later ones fail as busy. Erasing an id that OnDestroy has
    // already removed does nothing.
    pending.erase(id);
    if (signRequestId == id) signRequestId.clear();
    try {
      Plugin().AcknowledgeReply(id);
      Plugin().CancelRequest(id);
    } catch (...) {
      // The request has ended already; a plug-in that cannot hear it keeps nothing open here.
    }
  }

  bool HasOpenRequest() const { return !pending.empty(); }
};

namespace {

using ChannelPtr = std::shared_ptr<PlatformWalletService::Channel>;

// Waits frame by frame for the reply, polling the plug-in every 100 ms. The deadline does not
// run while the app is paused, and is not enforced within a second of a resume.
Task<void> AwaitReply(ChannelPtr channel, std::string id, std::shared_ptr<ReplySource> source) {
  // A fixed point on the UTC clock, which a pause does not move; the pause only holds back its
  // enforcement. A request sent at 0 s has its deadline at 600 s; if the app is paused from 100 s
  // to 700 s, the request fails from 701 s on unless a reply has come by then.
  const double deadline = Time::UtcNow() + PlatformWalletService::kReplyDeadlineSeconds;
  double nextPoll = Time::unscaledTime() + PlatformWalletService::kPollSeconds;
  // Completion is tested before the deadline, so a reply that is already in wins over a timeout
  // falling due in the same frame.
  while (!source->completed()) {
    const double now = Time::UtcNow();
    if (!channel->paused && now >= deadline &&
        now - channel->resumedAt >= PlatformWalletService::kResumeGraceSeconds)
      throw CloudException("WALLET_TIMEOUT");
    co_await engine::core::Yield{};
    // The state is read again after the yield, because a reply or a pause may have come in
    // meanwhile. While paused, the plug-in is not polled.
    if (source->completed() || channel->paused) continue;
    // The small tolerance absorbs rounding: a poll due at 0.30000000000000004 counts as due at 0.3
    // and does not wait another frame.
    if (Time::unscaledTime() + 1e-9 < nextPoll) continue;
    nextPoll = Time::unscaledTime() + PlatformWalletService::kPollSeconds;
    const std::optional<std::string> polled = channel->Plugin().PollReply(id);
    // A polled answer takes the same path as a pushed one, so it must also name the open id. If
    // PollReply throws, the request ends with that error.
    if (polled && !polled->empty()) channel->Receive(*polled);
  }
}

// One request to the plug-in: the only way any wallet operation reaches it.
Task<Reply> RunRequest(ChannelPtr channel, std::string action, std::string data) {
  // Nothing suspends between this test and the insertion into pending, so on the main thread two
  // requests cannot both get past it.
  if (channel->HasOpenRequest()) throw CloudException("WALLET_BUSY");
  const std::string id = engine::net::NewHexId();
  auto source = std::make_shared<ReplySource>();
  // Registered before the plug-in is called, since it may answer from inside Request, and Receive
  // would drop a reply whose id is not yet in the map.
  channel->pending[id] = source;
  if (action == "sign") channel->signRequestId = channel->lastSignRequestId = id;
  // The failure is stored and rethrown after Close, so success and failure share one closing step.
  std::exception_ptr failure;
  Reply reply;
  try {
    channel->Plugin().Request(CloudAccountService::kObjectName, id, action, data);
    co_await AwaitReply(channel, id, source);
    // Gives the stored reply, or rethrows the cancellation that OnDestroy put into the source.
    reply = co_await source->task();
    // The error is checked before the wallet, so a refusal that names no wallet reports its own
    // code and not WALLET_CHANGED.
    if (!reply.error.empty()) throw CloudException(reply.error);
    if (!ChoosesWallet(action) && reply.wallet != channel->wallet)
      throw CloudException("WALLET_CHANGED");
    CloudAccountService::LogDiagnostic("wallet_" + action + "_completed", 0, "OK", "None");
  } catch (...) {
    failure = std::current_exception();
  }
  channel->Close(id);
  if (failure) std::rethrow_exception(failure);
  co_return reply;
}

Task<void> Connect(ChannelPtr channel) {
  // Both parts are needed: a connect reply naming no wallet also sets Connected, and the next call
  // must then ask the plug-in again.
  if (channel->state == WalletConnectionState::Connected && !channel->wallet.empty()) co_return;
  channel->state = WalletConnectionState::Connecting;
  try {
    const Reply reply = co_await RunRequest(channel, "connect", "");
    channel->wallet = reply.wallet;
    channel->state = WalletConnectionState::Connected;
  } catch (...) {
    // Unlike a failed login, a failed connect leaves no wallet behind.
    channel->wallet.clear();
    channel->state = WalletConnectionState::Disconnected;
    throw;
  }
}

Task<void> Disconnect(ChannelPtr channel) {
  std::exception_ptr failure;
  if (!channel->wallet.empty()) {
    try {
      co_await RunRequest(channel, "disconnect", "");
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The local connection is dropped even when the plug-in fails or another request is open; the
  // caller still gets the error. A signing open at that moment then ends in WALLET_CHANGED if its
  // reply names the old wallet, because the stored one is now empty.
  channel->wallet.clear();
  channel->state = WalletConnectionState::Disconnected;
  if (failure) std::rethrow_exception(failure);
}

Task<WalletLoginProof> Login(ChannelPtr channel, std::string apiOrigin, std::string expectedWallet,
                             WalletLoginExpectations expected) {
  channel->state = WalletConnectionState::Connecting;
  try {
    PlatformWalletService::LoginRequest request;
    request.origin = std::move(apiOrigin);
    request.expectedWallet = std::move(expectedWallet);
    request.contentVersion = updates::RemoteContent::Version();
    request.nativeCode = updates::UpdateBootstrap::NativeCode();
    request.catalogVersion = updates::RemoteContent::CatalogVersion();
    request.expectedDomain = std::move(expected.domain);
    request.messagePrefix = std::move(expected.messagePrefix);
    const Reply reply = co_await RunRequest(channel, "login", common::ToJsonText(request));
    // A proof needs all three parts. The test stands before the wallet is stored, so an incomplete
    // reply cannot replace an earlier connection.
    if (reply.wallet.empty() || reply.challengeId.empty() || reply.value.empty())
      throw CloudException("INVALID_CHALLENGE");
    channel->wallet = reply.wallet;
    channel->state = WalletConnectionState::Connected;
    co_return WalletLoginProof{reply.challengeId, reply.wallet, reply.value};
  } catch (...) {
    // An earlier connection survives a failed login.
    channel->state = channel->wallet.empty() ? WalletConnectionState::Disconnected
                                             : WalletConnectionState::Connected;
    throw;
  }
}

Task<std::vector<uint8_t>> SignMessage(ChannelPtr channel, std::vector<uint8_t> message) {
  const Reply reply = co_await RunRequest(channel, "message", engine::net::Base64Encode(message));
  co_return DecodeValue(reply);
}

Task<std::vector<uint8_t>> SignTransaction(ChannelPtr channel, std::vector<uint8_t> transaction) {
  const Reply reply = co_await RunRequest(channel, "sign", engine::net::Base64Encode(transaction));
  std::vector<uint8_t> signedBytes;
  try {
    signedBytes = DecodeValue(reply);
  } catch (...) {
    // Records the undecodable value in the payment trace, then passes the same failure on to the
    // caller.
    PaymentDiagnostics::Record(kSignErrorStage, "INVALID_CALLBACK");
    throw;
  }
  // The trace holds the byte count as a 32-bit int, so the size is capped before the cast:
  // 3,000,000,000 bytes would be recorded as 2,147,483,647.
  PaymentDiagnostics::Record("QM_PAY_07_SIGN_CALLBACK_RECEIVED", "OK",
                             static_cast<int32_t>(std::min<size_t>(signedBytes.size(), INT32_MAX)));
  co_return signedBytes;
}

Task<std::string> SendTransaction(ChannelPtr channel, std::vector<uint8_t> transaction) {
  const Reply reply = co_await RunRequest(channel, "send", engine::net::Base64Encode(transaction));
  // Returned as the plug-in wrote it, without Base64 decoding; it may be empty.
  co_return reply.value;
}

}  // namespace

// ---- the component

PlatformWalletService::PlatformWalletService() : channel_(std::make_shared<Channel>()) {
  // Attaching happens here and not inside Channel, because weak_from_this gives a usable pointer
  // only once a shared_ptr owns the channel.
  channel_->Attach(std::make_shared<DesktopWalletPlugin>());
}

PlatformWalletService::~PlatformWalletService() {
  // Only detaches the sink. Requests still running hold the channel, and through it the plug-in;
  // ending them is the work of OnDestroy.
  if (channel_->plugin) channel_->plugin->Attach({});
}

void PlatformWalletService::SetPlugin(std::shared_ptr<IWalletPlugin> plugin) {
  // Does not end an open request: its later polls and its closing calls go to the new plug-in. The
  // stored wallet and connection state are kept too.
  channel_->Attach(std::move(plugin));
}

WalletConnectionState PlatformWalletService::ConnectionState() const {
  // Unavailable is worked out on each call and not stored, so the earlier state shows again once
  // the plug-in is present.
  if (!channel_->plugin || !channel_->plugin->Present()) return WalletConnectionState::Unavailable;
  return channel_->state;
}

std::string PlatformWalletService::GetPublicKey() const {
  return channel_->wallet;
}

Task<void> PlatformWalletService::ConnectAsync() {
  return Connect(channel_);
}

Task<void> PlatformWalletService::DisconnectAsync() {
  return Disconnect(channel_);
}

Task<std::vector<uint8_t>> PlatformWalletService::SignMessageAsync(std::vector<uint8_t> message) {
  return SignMessage(channel_, std::move(message));
}

Task<std::vector<uint8_t>> PlatformWalletService::SignTransactionAsync(
    std::vector<uint8_t> transaction) {
  return SignTransaction(channel_, std::move(transaction));
}

Task<std::string> PlatformWalletService::SendTransactionAsync(std::vector<uint8_t> transaction) {
  return SendTransaction(channel_, std::move(transaction));
}

Task<WalletLoginProof> PlatformWalletService::LoginAsync(std::string apiOrigin,
                                                         std::string expectedWallet,
                                                         WalletLoginExpectations expected) {
  return Login(channel_, std::move(apiOrigin), std::move(expectedWallet), std::move(expected));
}

void PlatformWalletService::PreparePurchase(const std::string& orderId, const std::string& wallet,
                                            const std::string& expiresAt) {
  // A direct call outside the request path, so it works while a request is open. It throws when no
  // plug-in is set.
  channel_->Plugin().PreparePurchase(orderId, wallet, expiresAt);
}

std::optional<CloudPaymentRecovery> PlatformWalletService::ReadSignedPurchase(
    const std::string& wallet) {
  const std::optional<std::string> text = channel_->Plugin().SignedPurchase(wallet);
  if (!text || text->empty()) return std::nullopt;
  return common::FromJsonText<CloudPaymentRecovery>(*text, "signed purchase");
}

void PlatformWalletService::ClearSignedPurchase(const std::string& orderId) {
  channel_->Plugin().ClearSignedPurchase(orderId);
}

void PlatformWalletService::ResetPaymentDiagnostics() {
  try {
    channel_->Plugin().BeginDiagnostics(PaymentDiagnostics::Enabled());
  } catch (...) {
    // A fresh plug-in trace is a diagnostic aid only.
  }
}

std::string PlatformWalletService::OpenRequestId() const {
  return channel_->pending.empty() ? std::string() : channel_->pending.begin()->first;
}

std::string PlatformWalletService::SignRequestId() const {
  return channel_->signRequestId;
}

void PlatformWalletService::Update() {
  if (Time::unscaledTime() < channel_->nextTracePoll) return;
  // Counted from now and not from the last due time, so a long frame is followed by one import and
  // not by a burst to catch up.
  channel_->nextTracePoll = Time::unscaledTime() + kTraceImportSeconds;
  channel_->ImportTrace();
}

void PlatformWalletService::OnApplicationPause(bool paused) {
  channel_->paused = paused;
  if (!paused) {
    // Starts the grace period in which AwaitReply holds back an overdue timeout.
    channel_->resumedAt = Time::UtcNow();
    channel_->ImportTrace();
    if (!channel_->signRequestId.empty())
      PaymentDiagnostics::Record("QM_PAY_06_PHANTOM_RETURNED", "OK");
  }
  if (channel_->HasOpenRequest())
    CloudAccountService::LogDiagnostic(
        paused ? "wallet_activity_paused" : "wallet_activity_resumed", 0, "OK", "None");
}

void PlatformWalletService::OnApplicationFocus(bool focused) {
  if (channel_->HasOpenRequest())
    CloudAccountService::LogDiagnostic(focused ? "wallet_focus_returned" : "wallet_focus_lost", 0,
                                       "OK", "None");
}

void PlatformWalletService::OnDestroy() {
  // The requests end with the bridge; each still runs its closing steps when it resumes.
  auto pending = std::move(channel_->pending);
  // A moved-from map has an unspecified content, so it is cleared explicitly.
  channel_->pending.clear();
  for (auto& [id, source] : pending)
    source->TrySetException(std::make_exception_ptr(CloudException("WALLET_CANCELLED")));
}

}  // namespace brasswold::cloud

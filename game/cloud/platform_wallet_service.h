#pragma once
// The bridge to the app-side wallet plug-in, on the account object "QuellmarkCloudAccount": the
// account client's wallet, its native login and its copy of signed purchases.
//
// Every wallet operation is one request to the plug-in: at most one is open at a time (another
// fails "WALLET_BUSY" at once), its id comes from the kernel's random source, and it ends with
// the plug-in's reply, an error, "WALLET_TIMEOUT" ten minutes after it was sent (not counting a
// pause of the app, nor the first second after it resumes, so a reply delivered at resume still
// arrives) or "WALLET_CANCELLED" when the bridge is destroyed. Replies arrive only through the
// sink the bridge attached to its plug-in, or by polling the plug-in every 100 ms; a reply is
// taken only for the id of the open request. Whatever the ending, the plug-in then hears
// "acknowledgeReply" and "cancelRequest" for the id.
//
// Running requests keep the bridge's state alive through a shared channel, so a request ended
// by the bridge's destruction still runs its closing steps safely. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/wallet_interfaces.h"
#include "game/cloud/wallet_plugin.h"

namespace brasswold::cloud {

class PlatformWalletService : public engine::core::Component,
                              public IWalletService,
                              public IWalletLoginService,
                              public IWalletPurchaseStore {
 public:
  // The plug-in's answer to one request; `error` is an upper-case code, empty on success.
  struct Reply {
    std::string id;
    std::string value;
    std::string wallet;
    std::string error;
    std::string challengeId;  // "login" only
    static void DescribeFields(engine::assets::FieldList<Reply>& f);
  };
  // The data of a "login" request. The last two are the checks the plug-in applies to the
  // challenge before it signs it.
  struct LoginRequest {
    std::string origin;
    std::string expectedWallet;
    std::string contentVersion;
    int32_t nativeCode = 0;
    int32_t catalogVersion = 0;
    std::string expectedDomain;
    std::string messagePrefix;
    static void DescribeFields(engine::assets::FieldList<LoginRequest>& f);
  };
  struct NativeEntry {
    int64_t sequence = 0;
    std::string stage;
    std::string code;
    int32_t bytes = 0;
    static void DescribeFields(engine::assets::FieldList<NativeEntry>& f);
  };
  struct NativeTrace {
    std::vector<NativeEntry> entries;
    static void DescribeFields(engine::assets::FieldList<NativeTrace>& f);
  };

  static constexpr double kReplyDeadlineSeconds = 10 * 60;
  static constexpr double kPollSeconds = 0.1;
  static constexpr double kResumeGraceSeconds = 1;
  static constexpr double kTraceImportSeconds = 0.5;

  PlatformWalletService();
  ~PlatformWalletService() override;

  // The plug-in the bridge talks to; the desktop stand-in until another is set. The previous
  // plug-in is detached, so it can no longer deliver replies.
  void SetPlugin(std::shared_ptr<IWalletPlugin> plugin);

  // ---- the wallet
  WalletConnectionState ConnectionState() const override;
  engine::core::Task<void> ConnectAsync() override;
  engine::core::Task<void> DisconnectAsync() override;
  std::string GetPublicKey() const override;
  engine::core::Task<std::vector<uint8_t>> SignMessageAsync(std::vector<uint8_t> message) override;
  engine::core::Task<std::vector<uint8_t>> SignTransactionAsync(
      std::vector<uint8_t> transaction) override;
  engine::core::Task<std::string> SendTransactionAsync(std::vector<uint8_t> transaction) override;

  // ---- the native login: always used with this bridge
  bool UsesNativeLogin() const override { return true; }
  engine::core::Task<WalletLoginProof> LoginAsync(std::string apiOrigin, std::string expectedWallet,
                                                  WalletLoginExpectations expected) override;

  // ---- the plug-in's copy of signed purchases; failures pass to the caller
  void PreparePurchase(const std::string& orderId, const std::string& wallet,
                       const std::string& expiresAt) override;
  std::optional<CloudPaymentRecovery> ReadSignedPurchase(const std::string& wallet) override;
  void ClearSignedPurchase(const std::string& orderId) override;

  // Asks the plug-in for a fresh trace of its own; a failure is swallowed.
  void ResetPaymentDiagnostics();

  // The open request's id, empty when none is open; the open "sign" request's id, empty when
  // none is open.
  std::string OpenRequestId() const;
  std::string SignRequestId() const;

  // A reply as the plug-in writes it; none for JSON null; throws engine::assets::AssetError for
  // text that is not a reply.
  static std::optional<Reply> ParseReply(std::string_view json);

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

  // The bridge's state, shared with the requests it runs; defined with them.
  struct Channel;

 private:
  std::shared_ptr<Channel> channel_;
};

}  // namespace brasswold::cloud

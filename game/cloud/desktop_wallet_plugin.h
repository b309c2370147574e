#pragma once
// The wallet plug-in of the desktop build: no wallet app exists here. It reports itself absent,
// so the account client asks nothing of it and a player stays a guest, and should anything
// still send it a request, it answers "WALLET_NOT_AVAILABLE". It never signs anything.

#include <optional>
#include <string>

#include "game/cloud/wallet_plugin.h"

namespace brasswold::cloud {

class DesktopWalletPlugin final : public IWalletPlugin {
 public:
  static constexpr const char* kUnavailableCode = "WALLET_NOT_AVAILABLE";

  bool Present() const override { return false; }
  void Attach(ReplySink sink) override { sink_ = std::move(sink); }
  void Request(const std::string& objectName, const std::string& id, const std::string& action,
               const std::string& data) override;
  std::optional<std::string> PollReply(const std::string& id) override;
  void AcknowledgeReply(const std::string&) override {}
  void CancelRequest(const std::string&) override {}
  std::string PaymentDiagnostics() override { return "{\"entries\":[]}"; }
  void BeginDiagnostics(bool) override {}
  void PreparePurchase(const std::string&, const std::string&, const std::string&) override {}
  std::optional<std::string> SignedPurchase(const std::string&) override { return std::nullopt; }
  void ClearSignedPurchase(const std::string&) override {}

  // The reply to a request: its id and the unavailable code.
  static std::string UnavailableReply(const std::string& id);

 private:
  ReplySink sink_;
};

}  // namespace brasswold::cloud

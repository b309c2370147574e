#pragma once
// The contract with the app-side wallet plug-in, which drives the wallet app on the device and
// answers asynchronously. The wallet bridge (PlatformWalletService) is its only caller. Three
// implementations stand behind it: the Android build's adapter over the plug-in's static
// operations (not part of this desktop build), the desktop stand-in (no wallet app:
// DesktopWalletPlugin) and the test wallet of the tests.
//
// A request names the receiving object, a request id of 32 lower-case hexadecimal digits, an
// action ("connect", "login", "disconnect", "message", "sign", "send") and its data. The
// plug-in answers with the reply JSON {id, value, wallet, error, challengeId}, delivered
// through the reply sink the bridge attached, or handed back by PollReply; delivering one reply
// twice is harmless. Before it signs a login challenge the plug-in applies the login checks the
// login request carries (domain, message prefix, expiry: see LoginChallenge), the same checks
// the account client applies on its own signing path.
//
// Every operation may throw the platform's error when the plug-in cannot be reached.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace brasswold::cloud {

class IWalletPlugin {
 public:
  // Where the plug-in delivers replies: the receiving object's name and the reply JSON.
  using ReplySink = std::function<void(const std::string& objectName, const std::string& json)>;

  virtual ~IWalletPlugin() = default;

  // A wallet app can be reached through this plug-in at all. The Android plug-in always
  // says yes; the desktop stand-in says no, so nothing is ever asked of it.
  virtual bool Present() const = 0;
  // The bridge attaches its sink when it takes the plug-in and detaches (an empty sink) when
  // it lets go of it; a plug-in delivers only to the sink attached last.
  virtual void Attach(ReplySink sink) = 0;

  virtual void Request(const std::string& objectName, const std::string& id,
                       const std::string& action, const std::string& data) = 0;
  // The reply JSON when the plug-in holds a reply for this id, else none or empty.
  virtual std::optional<std::string> PollReply(const std::string& id) = 0;
  virtual void AcknowledgeReply(const std::string& id) = 0;
  virtual void CancelRequest(const std::string& id) = 0;

  // The plug-in's own numbered trace, as JSON {entries: [{sequence, stage, code, bytes}]}.
  virtual std::string PaymentDiagnostics() = 0;
  virtual void BeginDiagnostics(bool enabled) = 0;

  // The plug-in's copy of a signed purchase, kept per payer wallet.
  virtual void PreparePurchase(const std::string& orderId, const std::string& wallet,
                               const std::string& expiresAt) = 0;
  // The kept purchase as JSON {orderId, signature, signedTransactionBase64}, or none or empty.
  virtual std::optional<std::string> SignedPurchase(const std::string& wallet) = 0;
  virtual void ClearSignedPurchase(const std::string& orderId) = 0;
};

}  // namespace brasswold::cloud

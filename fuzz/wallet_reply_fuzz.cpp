// Any bytes as a reply of the wallet plug-in, delivered to the bridge while a signing is open.
// Every "$ID" in the input is replaced by the open request's id, so replies can name it. The
// delivery never throws; the signing ends only when the text reads as a reply naming exactly
// that id, and then the bridge holds no open request; a reply that reads writes out to a text
// that reads back to the same record.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/platform_wallet_service.h"
#include "game/cloud/wallet_plugin.h"
#include "game/common/wire_json.h"
#include "game/game.h"

namespace {

using brasswold::fuzz::Broken;
namespace cloud = brasswold::cloud;
namespace common = brasswold::common;

// A plug-in that only remembers the open request's id and hands replies in when told.
class CapturingPlugin final : public cloud::IWalletPlugin {
 public:
  std::string id;
  ReplySink sink;
  bool Present() const override { return true; }
  void Attach(ReplySink s) override { sink = std::move(s); }
  void Request(const std::string&, const std::string& requestId, const std::string&,
               const std::string&) override {
    id = requestId;
  }
  std::optional<std::string> PollReply(const std::string&) override { return std::nullopt; }
  void AcknowledgeReply(const std::string&) override {}
  void CancelRequest(const std::string&) override {}
  std::string PaymentDiagnostics() override { return "{}"; }
  void BeginDiagnostics(bool) override {}
  void PreparePurchase(const std::string&, const std::string&, const std::string&) override {}
  std::optional<std::string> SignedPurchase(const std::string&) override { return std::nullopt; }
  void ClearSignedPurchase(const std::string&) override {}
};

std::string WithId(std::string_view input, const std::string& id) {
  std::string text(input);
  for (size_t at; (at = text.find("$ID")) != std::string::npos;) text.replace(at, 3, id);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  // A reply can carry a trace, whose import reads the updater's configuration, and that asset
  // names the boot overlay's template: the game registers both as the program does.
  brasswold::RegisterGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* object = engine::core::GameObject::Create(cloud::CloudAccountService::kObjectName);
  auto* bridge = object->AddComponent<cloud::PlatformWalletService>();
  auto plugin = std::make_shared<CapturingPlugin>();
  bridge->SetPlugin(plugin);
  auto signing = bridge->SignMessageAsync({1, 2, 3});
  const std::string text =
      WithId(std::string_view(reinterpret_cast<const char*>(data), size), plugin->id);

  std::optional<cloud::PlatformWalletService::Reply> reply;
  bool readable = true;
  try {
    reply = cloud::PlatformWalletService::ParseReply(text);
  } catch (const std::exception&) {
    readable = false;
  }
  if (reply) {
    const std::string written = common::ToJsonText(*reply);
    auto again = cloud::PlatformWalletService::ParseReply(written);
    if (!again || common::ToJsonText(*again) != written)
      Broken("a reply changes when written and read:\n" + written);
  }
  try {
    plugin->sink(cloud::CloudAccountService::kObjectName, text);
  } catch (...) {
    Broken("delivering a reply threw");
  }
  engine::core::FrameDriver::Step();
  const bool names = readable && reply && reply->id == plugin->id;
  if (signing.IsCompleted() != names)
    Broken(names ? "a reply for the open id did not end it" : "a stray reply ended the signing");
  if (names && !bridge->OpenRequestId().empty()) Broken("the ended request is still open");
  // The bridge goes as it goes in the game, ending a request still open, before the runtime
  // is cleared: clearing it first would drop the waiting request without ending it.
  engine::core::GameObject::Destroy(object);
  engine::core::FrameDriver::Step();
  if (!signing.IsCompleted()) Broken("a request outlived its bridge");
  engine::core::Runtime::Reset();
  return 0;
}

/*
 * Answers a wallet request at once with a JSON reply that repeats the caller's id and carries the
 * unavailable code. The same text is pushed to the attached sink or returned by a poll.
 */
#include "game/cloud/desktop_wallet_plugin.h"

#include "game/cloud/platform_wallet_service.h"
#include "game/common/wire_json.h"

namespace brasswold::cloud {

std::string DesktopWalletPlugin::UnavailableReply(const std::string& id) {
  PlatformWalletService::Reply reply;
  reply.id = id;
  reply.error = kUnavailableCode;
  return common::ToJsonText(reply);
}

void DesktopWalletPlugin::Request(const std::string& objectName, const std::string& id,
                                  const std::string&, const std::string&) {
  // With no sink attached the request is dropped.
  if (sink_) sink_(objectName, UnavailableReply(id));
}

std::optional<std::string> DesktopWalletPlugin::PollReply(const std::string& id) {
  return UnavailableReply(id);
}

}  // namespace brasswold::cloud

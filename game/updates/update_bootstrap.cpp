#include "game/updates/update_bootstrap.h"

#include "game/updates/remote_content.h"

namespace brasswold::updates {

int32_t UpdateBootstrap::NativeCode() {
  // No updater type is built yet, so none can be current.
  return 0;
}

std::optional<std::string> UpdateBootstrap::AndroidApiOrigin() {
  return std::nullopt;
}

void UpdateBootstrap::LobbyReady() {
  // With an updater and start-up released, the updater's content cache confirms what was
  // activated during this start; that cache arrives with the updater. Without one there is
  // nothing to confirm.
  if (!current_ || !ready_) return;
}

void UpdateBootstrap::ResetForProgramStart() {
  ready_ = true;
  onlineAllowed_ = true;
  current_ = nullptr;
  RemoteContent::Reset();
}

}  // namespace brasswold::updates

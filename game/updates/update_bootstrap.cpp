/*
 * Keeps the one running updater in a function-local reference and answers the rest of the game
 * from it, so each query first copes with there being none. Install closes the ready gate, and
 * LobbyReady passes its confirmation on only once that gate is open again.
 */
#include "game/updates/update_bootstrap.h"

#include "engine/core/object.h"
#include "game/updates/boot_updater.h"
#include "game/updates/remote_content.h"

namespace brasswold::updates {

namespace {

engine::core::Ref<BootUpdater>& Running() {
  static engine::core::Ref<BootUpdater> updater;
  return updater;
}

}  // namespace

BootUpdater* UpdateBootstrap::Current() {
  return Running().get();
}

int32_t UpdateBootstrap::NativeCode() {
  const BootUpdater* updater = Current();
  return updater ? updater->Configuration().nativeVersionCode : 0;
}

std::optional<std::string> UpdateBootstrap::AndroidApiOrigin() {
  const BootUpdater* updater = Current();
  if (!updater) return std::nullopt;
  return updater->Configuration().origin;
}

void UpdateBootstrap::LobbyReady() {
  BootUpdater* updater = Current();
  if (!updater || !ready_) return;
  updater->ConfirmLobbyReached();
}

void UpdateBootstrap::Install(BootUpdater* updater) {
  Running() = updater;
  ready_ = false;
}

void UpdateBootstrap::Uninstall(const BootUpdater* updater) {
  // An updater already replaced by a later Install must not clear its successor's slot.
  if (Running().get() == updater) Running().Reset();
}

void UpdateBootstrap::ResetForProgramStart() {
  ready_ = true;
  onlineAllowed_ = true;
  Running().Reset();
  RemoteContent::Reset();
}

}  // namespace brasswold::updates

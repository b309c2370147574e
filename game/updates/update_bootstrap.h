#pragma once
// What the rest of the game sees of the boot-time updater: whether start-up may proceed to
// the lobby, whether the backend may be used, and the running updater. The updater runs only
// on Android builds of the beta channel; everywhere else both gates stand open and there is
// no updater. Only the updater writes the gates. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

namespace brasswold::updates {

class BootUpdater;

class UpdateBootstrap {
 public:
  // Start-up may proceed to the lobby.
  static bool Ready() { return ready_; }
  // The backend may be used.
  static bool OnlineAllowed() { return onlineAllowed_; }
  // The running updater, or none.
  static BootUpdater* Current();
  // The updater's native version code; 0 without an updater.
  static int32_t NativeCode();
  // The updater's backend origin; none without an updater.
  static std::optional<std::string> AndroidApiOrigin();

  // Called by the lobby once it is shown: confirms the content activated during this start.
  // Does nothing without an updater or while start-up is held.
  static void LobbyReady();

  // The reset hook of program load: both gates open, no updater, no downloaded content.
  static void ResetForProgramStart();

 private:
  friend class BootUpdater;
  // The updater that now holds start-up.
  static void Install(BootUpdater* updater);
  static void Uninstall(const BootUpdater* updater);
  // Start-up proceeds; it is never held again in this run.
  static void SetReady() { ready_ = true; }
  static void SetOnlineAllowed(bool allowed) { onlineAllowed_ = allowed; }

  static inline bool ready_ = true;
  static inline bool onlineAllowed_ = true;
};

}  // namespace brasswold::updates

#pragma once
// What the rest of the game sees of the boot-time updater: whether start-up may proceed to
// the lobby, whether the backend may be used, and the running updater. The updater runs only
// on Android builds of the beta channel; everywhere else both gates stand open and there is
// no updater, which is all this build has.

#include <cstdint>
#include <optional>
#include <string>

namespace brasswold::updates {

// The running updater; it arrives with the updater itself.
class BootUpdater;

class UpdateBootstrap {
 public:
  // Start-up may proceed to the lobby.
  static bool Ready() { return ready_; }
  // The backend may be used.
  static bool OnlineAllowed() { return onlineAllowed_; }
  // The running updater, or none.
  static BootUpdater* Current() { return current_; }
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
  static inline bool ready_ = true;
  static inline bool onlineAllowed_ = true;
  static inline BootUpdater* current_ = nullptr;
};

}  // namespace brasswold::updates

#pragma once
// What kind of player the game runs as. This program is built for the desktop; the other kinds
// exist so that the rules that depend on them (the touch presentation at start, the fullscreen
// switch, the host page of a web build) are written once, and tests can run them as a phone or
// a web page would.

namespace brasswold::common {

enum class RuntimePlatformKind { Desktop, Android, IPhone, WebPlayer };

class RuntimePlatform {
 public:
  RuntimePlatform() = delete;

  static RuntimePlatformKind Current();
  // A native phone build (Android or iPhone).
  static bool IsMobile();
  static bool IsDesktop() { return Current() == RuntimePlatformKind::Desktop; }
  static bool IsWebPlayer() { return Current() == RuntimePlatformKind::WebPlayer; }

  // A fact of the process, like the screen: Runtime::Reset leaves it alone, so a test that
  // changes it sets it back.
  static void SetForTests(RuntimePlatformKind kind);
};

}  // namespace brasswold::common

#pragma once
// What a phone's display reports beyond its size: the part of the screen that is safe to draw
// in (away from notches and rounded corners) and the on-screen keyboard. A desktop window
// reports neither: its whole screen is safe and it has no on-screen keyboard. A device host
// sets them as the system reports changes; tests set them directly.
//
// Rectangles are screen pixels with the origin at the bottom left.

#include <optional>

namespace engine::platform {

struct ScreenArea {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const ScreenArea&) const = default;
};

class DeviceScreen {
 public:
  // The safe area; none when the device reports none (the whole screen is safe).
  static std::optional<ScreenArea> SafeArea();
  static void SetSafeArea(std::optional<ScreenArea> area);

  static bool KeyboardSupported();
  static bool KeyboardVisible();
  // The part of the screen the open keyboard covers.
  static ScreenArea KeyboardArea();
  static void SetKeyboard(bool supported, bool visible, ScreenArea area);

  // No safe area, no keyboard.
  static void ResetForTests();
};

}  // namespace engine::platform

#pragma once
// The screen the frame is drawn to: its size in pixels, its dpi and the fullscreen switch. The
// window host keeps it up to date (window size, resizes); headless runs keep the size they were
// opened with; tests set it directly. The other device facts (safe area and on-screen keyboard in
// engine/platform/device_screen.h, platform kind, language) belong to engine/platform.

#include <functional>

#include "engine/core/event.h"

namespace engine::render {

class Screen {
 public:
  // Drawable size in pixels; 1280 x 720 until a host or a test sets it.
  static int width();
  static int height();
  // Dots per inch as reported by the display; 0 when unknown (headless, or not reported).
  static float dpi();
  static bool fullScreen();

  // Asks for fullscreen (desktop resolution) or windowed mode. With a window open the host
  // switches at once; headless it only records the flag.
  static void SetFullScreen(bool fullScreen);

  // Raised after the size changes, with the new width and height.
  static engine::core::Event<int, int>& resized();

  // For the host and for tests: sets the size (raising resized() when it changes) and the dpi.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  // The host installs what SetFullScreen does with a window; nullptr to uninstall.
  static void SetFullScreenHandler(std::function<void(bool)> handler);
  // Back to 1280 x 720, dpi 0, windowed, no handler (Runtime::Reset does not call it: the screen
  // is a fact of the process, not of a scene).
  static void ResetForTests();
};

}  // namespace engine::render

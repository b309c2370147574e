#pragma once
// The application host: the window, the GL context, the event pump and the presentation of
// frames. The game executable drives it around the frame loop:
//
//   engine::render::WindowOptions options;      // title, size, fullscreen, vsync, headless
//   if (!engine::render::Host::Open(options)) return 1;
//   ... load the first scene ...
//   double last = engine::core::Time::realtimeSinceStartup();
//   while (!engine::core::Runtime::quitRequested()) {
//     if (engine::render::Host::PumpEvents().quit) break;
//     double now = engine::core::Time::realtimeSinceStartup();
//     engine::core::FrameDriver::Step(now - last);   // the Render phase draws the frame
//     last = now;
//     engine::render::Host::Present();
//   }
//   if (!screenshotPath.empty()) engine::render::Host::SaveScreenshot(screenshotPath);
//   engine::core::Runtime::Reset();
//   engine::render::Host::Close();
//
// Headless (options.headless): no window and no GPU; the null back end runs the same scene
// graph, PumpEvents reports nothing (scripted input still works), Present does nothing, and
// SaveScreenshot fails (there are no pixels) with an error logged.
// If a window cannot be opened (no display), Open logs an error and returns false; the caller
// may retry headless.

#include <string>

namespace engine::render {

struct WindowOptions {
  std::string title = "Brasswold";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool headless = false;
  bool resizable = true;
  // Hidden window (off-screen tests that still need a GL context).
  bool hidden = false;
};

struct PumpResult {
  bool quit = false;          // the window was closed or the process was asked to quit
  bool focusChanged = false;  // focus was gained or lost during this pump
  bool focused = true;        // focus after the pump
  bool resized = false;       // the drawable size changed (Screen already updated)
  int width = 0;              // drawable size after the pump
  int height = 0;
};

class Host {
 public:
  // Opens the window and its OpenGL 3.3 core context (or the null back end when headless),
  // sets the Screen size, starts the render system and the input back end.
  static bool Open(const WindowOptions& options);
  static bool isOpen();
  static bool headless();

  // Handles the pending window and device events: input goes to the input system (it is applied
  // at the next frame's platform-event phase), focus changes are broadcast to components
  // (Runtime::BroadcastFocus) and cancel touches, resizes update Screen, a close request or
  // SIGINT reports quit. Call once per frame before FrameDriver::Step.
  static PumpResult PumpEvents();

  // Shows the frame drawn by the last Step (swaps buffers; waits for vsync when on).
  static void Present();

  // Writes the most recent frame as a PNG (top row first, RGBA). Works before or after Present:
  // when the frame was already presented it is drawn again from the unchanged scene, overlay and
  // GUI. False (error logged) when headless or the file cannot be written.
  static bool SaveScreenshot(const std::string& path);

  // Shuts the render system, the input back end and the window down.
  static void Close();
};

// Writes bottom-up RGBA8 rows (as the GPU reads them) to a PNG file, top row first.
bool WritePng(const std::string& path, int width, int height, const uint8_t* bottomUpRgba);

}  // namespace engine::render

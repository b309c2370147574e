/*
 * Owns the single window, its OpenGL context and the calls the frame loop makes around them, all
 * kept in one process-wide HostState. Open either starts the null back end or builds window,
 * context, render system, GUI and input in that order, and undoes its own steps when a GL step
 * fails. Each frame PumpEvents turns SDL events into input, focus, pause and size changes, and
 * Present swaps buffers and notes which frame went out. SaveScreenshot uses that note to decide
 * whether to draw again, and Close tears everything down while the context still exists.
 */
#include "engine/render/host.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input.h"
#include "engine/render/backend.h"
#include "engine/render/gui.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine::render {

namespace {

struct HostState {
  bool open = false;
  bool headless = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool focused = true;
  uint64_t presentedFrame = 0;  // RenderSystem::framesDrawn() when last presented
};

HostState& H() {
  static HostState h;
  return h;
}

void Log(const std::string& msg) {
  engine::core::Log::Error("Render", msg);
}

// Screen works in drawable pixels, which on a high-DPI display can exceed the window size: a
// 1280x720 window at scale 2 gives 2560x1440.
void UpdateScreenSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(H().window, &w, &h);
  Screen::SetSize(w, h);
}

// Acts on transitions alone: a repeated event for the current state is dropped here, so components
// get one broadcast per change. Losing and regaining focus within one pump still leaves
// focusChanged set, with focused back at its old value.
void SetFocus(bool focused, PumpResult& r) {
  if (H().focused == focused) return;
  H().focused = focused;
  r.focusChanged = true;
  engine::input::InputSystem::SetFocus(focused);
  engine::core::Runtime::BroadcastFocus(focused);
}

}  // namespace

bool Host::Open(const WindowOptions& options) {
  HostState& h = H();
  if (h.open) Close();
  h.focused = true;
  if (options.headless) {
    engine::core::Runtime::SetHeadless(true);
    Screen::SetSize(options.width, options.height);
    Screen::SetDpi(0);
    RenderSystem::StartNull();
    gui::InitHeadless(options.width, options.height);
    h.open = true;
    h.headless = true;
    return true;
  }
  // Touch and mouse stay separate devices: the input system ignores the mouse events SDL makes
  // up from touches, and no touches are made up from the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Lives across Open and Close, so the subsystem starts once per process; a failed start leaves
  // it false and the next Open tries again.
  static bool videoUp = false;
  if (!videoUp && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log(std::string("cannot start the video system: ") + SDL_GetError());
    return false;
  }
  videoUp = true;
  // These attributes apply to windows and contexts made afterwards, so they must come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
  if (!h.window) {
    Log(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  h.context = SDL_GL_CreateContext(h.window);
  if (!h.context) {
    Log(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_DestroyWindow(h.window);
    h.window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(h.window, h.context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // Failure takes down the context and window by hand: open is still false, so Close would return
  // without doing anything.
  if (!RenderSystem::StartOpenGL()) {
    SDL_GL_DeleteContext(h.context);
    SDL_DestroyWindow(h.window);
    h.context = nullptr;
    h.window = nullptr;
    return false;
  }
  engine::core::Runtime::SetHeadless(false);
  UpdateScreenSize();
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(h.window);
  // SDL_GetDisplayDPI returns 0 on success; on failure the DPI is passed on as 0, as in a headless
  // run.
  Screen::SetDpi(SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 ? ddpi : 0);
  Screen::SetFullScreenHandler([](bool full) {
    if (H().window) SDL_SetWindowFullscreen(H().window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  });
  if (options.fullscreen) Screen::SetFullScreen(true);
  gui::InitWindowed(h.window, h.context);
  engine::input::SdlInput::Start();
  h.open = true;
  h.headless = false;
  return true;
}

bool Host::isOpen() {
  return H().open;
}
bool Host::headless() {
  return H().headless;
}

PumpResult Host::PumpEvents() {
  HostState& h = H();
  PumpResult r;
  // Filled before the early return, so a closed or headless host still reports its focus and size.
  r.focused = h.focused;
  r.width = Screen::width();
  r.height = Screen::height();
  if (!h.open || h.headless) return r;
  SDL_Event e;
  int winW = 0, winH = 0;
  // Window units, which HandleEvent gets next to the drawable pixels; they are read again after a
  // resize so later events in the same queue use the new size.
  SDL_GetWindowSize(h.window, &winW, &winH);
  while (SDL_PollEvent(&e)) {
    gui::ProcessEvent(e);
    switch (e.type) {
      case SDL_QUIT:
        r.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: {
            // Packs both sides into one number to compare: 1280x720 becomes 128000720. SDL can
            // send both event kinds for one resize; the second finds no difference, and resized
            // stays true from the first.
            int before = Screen::width() * 100000 + Screen::height();
            UpdateScreenSize();
            SDL_GetWindowSize(h.window, &winW, &winH);
            if (Screen::width() * 100000 + Screen::height() != before) r.resized = true;
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocus(true, r);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFocus(false, r);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            r.quit = true;
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        engine::core::Runtime::BroadcastPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine::core::Runtime::BroadcastPause(false);
        break;
      default:
        engine::input::SdlInput::HandleEvent(e, winW, winH, Screen::width(), Screen::height());
        break;
    }
  }
  r.focused = h.focused;
  r.width = Screen::width();
  r.height = Screen::height();
  return r;
}

void Host::Present() {
  HostState& h = H();
  if (!h.open || h.headless) return;
  SDL_GL_SwapWindow(h.window);
  // Equal counters mean the newest frame has left the back buffer, which tells SaveScreenshot to
  // draw it again.
  h.presentedFrame = RenderSystem::framesDrawn();
}

bool Host::SaveScreenshot(const std::string& path) {
  HostState& h = H();
  if (!h.open || h.headless || !RenderSystem::hasGpu()) {
    Log("screenshot " + path + ": there is no picture without a window (headless run)");
    return false;
  }
  // After a swap the back buffer holds nothing defined: draw the frame again first.
  if (RenderSystem::framesDrawn() == 0 || h.presentedFrame == RenderSystem::framesDrawn())
    RedrawLastFrame();
  int w = 0, hgt = 0;
  std::vector<uint8_t> px = RenderSystem::ReadScreenPixels(w, hgt);
  if (px.empty()) {
    Log("screenshot " + path + ": nothing to read");
    return false;
  }
  // The window's alpha channel (if any) says nothing about the picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return WritePng(path, w, hgt, px.data());
}

void Host::Close() {
  HostState& h = H();
  if (!h.open) return;
  // Render system and GUI stop while the GL context is still alive, since freeing GL objects needs
  // a current context; only then may the context and after it the window go.
  engine::input::SdlInput::Stop();
  RenderSystem::Stop();
  gui::Shutdown();
  Screen::SetFullScreenHandler(nullptr);
  if (h.context) SDL_GL_DeleteContext(h.context);
  if (h.window) SDL_DestroyWindow(h.window);
  // The video subsystem stays up until the process ends: shutting it down unloads the GL driver,
  // whose one-time allocations then show up as leaks of an unknown module, and a later Open
  // would load it all again.
  h = HostState{};
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* bottomUpRgba) {
  png_image image;
  // libpng's simplified API wants the control structure zeroed before its version and size are
  // set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  // A negative stride starts at the last row: the file gets the top row first.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bottomUpRgba, -png_int_32(width * 4),
                               nullptr)) {
    Log("cannot write PNG " + path + ": " + image.message);
    return false;
  }
  return true;
}

}  // namespace engine::render

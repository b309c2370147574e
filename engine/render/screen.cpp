/*
 * Keeps the process-wide screen facts in one function-local state object, which the static
 * accessors read and the setters change. SetSize stores a new size before raising the event, so
 * listeners already read it, while SetFullScreen records the flag and then calls a handler if one
 * is installed.
 */
#include "engine/render/screen.h"

namespace engine::render {

namespace {
struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 0;
  bool fullScreen = false;
  std::function<void(bool)> handler;
  engine::core::Event<int, int> resized;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
float Screen::dpi() {
  return S().dpi;
}
bool Screen::fullScreen() {
  return S().fullScreen;
}

void Screen::SetFullScreen(bool fullScreen) {
  S().fullScreen = fullScreen;
  if (S().handler) S().handler(fullScreen);
}

engine::core::Event<int, int>& Screen::resized() {
  return S().resized;
}

void Screen::SetSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width == S().width && height == S().height) return;
  S().width = width;
  S().height = height;
  S().resized.Raise(width, height);
}

void Screen::SetDpi(float dpi) {
  // A negative or NaN value fails the comparison and is stored as 0.
  S().dpi = dpi > 0 ? dpi : 0;
}

void Screen::SetFullScreenHandler(std::function<void(bool)> handler) {
  S().handler = std::move(handler);
}

// Writes the fields directly, so resized() is not raised and its listeners stay subscribed.
void Screen::ResetForTests() {
  S().width = 1280;
  S().height = 720;
  S().dpi = 0;
  S().fullScreen = false;
  S().handler = nullptr;
}

}  // namespace engine::render

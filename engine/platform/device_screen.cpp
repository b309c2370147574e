/*
 * Keeps the last reported safe area and keyboard state in one process-wide State, which the
 * setters overwrite and the getters copy out. No lock guards it, so use from several threads needs
 * outside ordering.
 */
#include "engine/platform/device_screen.h"

namespace engine::platform {

namespace {

struct State {
  std::optional<ScreenArea> safeArea;
  bool keyboardSupported = false;
  bool keyboardVisible = false;
  ScreenArea keyboardArea;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

std::optional<ScreenArea> DeviceScreen::SafeArea() {
  return Current().safeArea;
}

void DeviceScreen::SetSafeArea(std::optional<ScreenArea> area) {
  Current().safeArea = area;
}

bool DeviceScreen::KeyboardSupported() {
  return Current().keyboardSupported;
}

bool DeviceScreen::KeyboardVisible() {
  return Current().keyboardVisible;
}

ScreenArea DeviceScreen::KeyboardArea() {
  return Current().keyboardArea;
}

// Stores the three values as given, without checking that they agree.
void DeviceScreen::SetKeyboard(bool supported, bool visible, ScreenArea area) {
  State& state = Current();
  state.keyboardSupported = supported;
  state.keyboardVisible = visible;
  state.keyboardArea = area;
}

void DeviceScreen::ResetForTests() {
  Current() = State{};
}

}  // namespace engine::platform

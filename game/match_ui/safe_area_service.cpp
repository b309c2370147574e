/*
 * Computes both rectangles by narrowing the screen with whatever the platform reports. A
 * simulation rectangle, when set, replaces the reported one, and the result is still clipped to
 * the screen.
 */
#include "game/match_ui/safe_area_service.h"

#include <algorithm>

#include "engine/platform/device_screen.h"
#include "engine/render/screen.h"
#include "game/input/input_presentation_service.h"

namespace brasswold::match_ui {

namespace {

using Rect = SafeAreaService::Rect;
using engine::platform::DeviceScreen;
using input::WebInputEnvironment;

Rect Screen() {
  return Rect(0, 0, static_cast<float>(engine::render::Screen::width()),
              static_cast<float>(engine::render::Screen::height()));
}

Rect DeviceSafeArea() {
  const auto area = DeviceScreen::SafeArea();
  return area ? Rect(area->x, area->y, area->width, area->height) : Screen();
}

}  // namespace

// Returned by reference, so a caller sets or clears the simulation through it.
std::optional<Rect>& SafeAreaService::SimulationRect() {
  static std::optional<Rect> rect;
  return rect;
}

std::optional<Rect>& SafeAreaService::SimulationKeyboardRect() {
  static std::optional<Rect> rect;
  return rect;
}

Rect SafeAreaService::Intersect(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x);
  const float y = std::max(a.y, b.y);
  // Clamping to zero keeps rectangles that do not meet from getting a negative size.
  return Rect(x, y, std::max(std::min(a.xMax(), b.xMax()) - x, 0.0f),
              std::max(std::min(a.yMax(), b.yMax()) - y, 0.0f));
}

Rect SafeAreaService::Current() {
  const Rect screen = Screen();
  if (const auto& simulated = SimulationRect()) return Intersect(screen, *simulated);
  // The web values are refreshed before SafeRect is read below.
  WebInputEnvironment::Refresh();
  return Intersect(Intersect(screen, DeviceSafeArea()), WebInputEnvironment::SafeRect());
}

Rect SafeAreaService::KeyboardVisibleRect() {
  Rect base;
  if (const auto& simulated = SimulationKeyboardRect()) {
    base = *simulated;
  } else if (WebInputEnvironment::IsWeb()) {
    base = WebInputEnvironment::VisibleRect();
  } else {
    base = Current();
  }
  if (!WebInputEnvironment::IsWeb() && DeviceScreen::KeyboardSupported() &&
      DeviceScreen::KeyboardVisible()) {
    const engine::platform::ScreenArea keyboard = DeviceScreen::KeyboardArea();
    const float top = keyboard.y + keyboard.height;
    if (keyboard.height > 0.0f && top > base.y) {
      // The top edge stays put while the bottom rises: a base from 0 to 1080 under a keyboard 400
      // high becomes y 400, height 680.
      base.height -= top - base.y;
      base.y = top;
    }
  }
  // A keyboard reaching above the base makes its height negative; the intersection turns that into
  // an empty rectangle.
  return Intersect(Current(), base);
}

void SafeAreaService::Reset() {
  SimulationRect().reset();
  SimulationKeyboardRect().reset();
}

}  // namespace brasswold::match_ui

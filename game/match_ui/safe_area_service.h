#pragma once
// The part of the screen that is safe to draw in (away from notches and rounded corners) and
// the part of it an open on-screen keyboard leaves visible. Screen pixels, origin bottom left.
// The simulation rectangles stand in for a device's report (tools and tests); nothing in the
// game sets them.

#include <optional>

#include "engine/render/rect.h"

namespace brasswold::match_ui {

class SafeAreaService {
 public:
  using Rect = engine::render::Rect;

  static std::optional<Rect>& SimulationRect();
  static std::optional<Rect>& SimulationKeyboardRect();

  // The common part; an empty rectangle at the larger corner when the two are apart.
  static Rect Intersect(const Rect& a, const Rect& b);
  // The safe area, clipped to the screen.
  static Rect Current();
  // The safe area above an open on-screen keyboard.
  static Rect KeyboardVisibleRect();

  // Both simulation rectangles become none.
  static void Reset();
};

}  // namespace brasswold::match_ui

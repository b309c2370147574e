#pragma once
// Axis-aligned rectangles. On screen, coordinates are pixels with the origin at the bottom-left
// corner of the window, x to the right and y up; in a texture they are pixels with the origin at
// the bottom-left texel (row 0 is the bottom row); texture coordinates (UV) run 0..1 the same
// way.

#include <algorithm>

#include "engine/math/types.h"

namespace engine::render {

struct Rect {
  float x = 0;  // left edge
  float y = 0;  // bottom edge
  float width = 0;
  float height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
  }
  static constexpr Rect MinMax(Vector2 min, Vector2 max) {
    return MinMax(min.x, min.y, max.x, max.y);
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return Vector2(x, y); }
  constexpr Vector2 max() const { return Vector2(x + width, y + height); }
  constexpr Vector2 position() const { return Vector2(x, y); }
  constexpr Vector2 size() const { return Vector2(width, height); }
  constexpr Vector2 center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }

  // Edges count as inside (a point on the right or top edge is contained).
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  // The common part; a rectangle of zero size when they do not overlap.
  Rect Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return MinMax(x0, y0, x1, y1);
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The whole texture in UV space.
inline constexpr Rect kFullUV{0, 0, 1, 1};

}  // namespace engine::render

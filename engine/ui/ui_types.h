#pragma once
// Shared vocabulary of the UI toolkit: rectangles, colours, alignment and the small helpers the
// widgets share. Rectangles and textures are the render layer's CPU-side types, so a sprite
// made for the UI is the same object the overlay draws.

#include <cstdint>

#include "engine/assets/color.h"
#include "engine/math/types.h"
#include "engine/render/rect.h"

namespace engine::ui {

using Rect = engine::render::Rect;
using Color = engine::assets::Color;

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

// A colour from 8-bit channels, as art and specifications usually quote them.
constexpr Color Color32(int r, int g, int b, int a = 255) {
  return Color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

inline Color operator*(const Color& a, const Color& b) {
  return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t);
}

// Nine alignment points of a box, reading order.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// 0, 0.5 or 1 along x (left to right) and y (bottom to top) for an anchor.
inline Vector2 AnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  float x = float(i % 3) * 0.5f;
  float y = 1.0f - float(i / 3) * 0.5f;
  return Vector2(x, y);
}

// Padding inside a box: left, right, top, bottom (whole units, as layout authoring uses).
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  constexpr RectOffset() = default;
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
  friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

}  // namespace engine::ui

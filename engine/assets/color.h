#pragma once
// An RGBA colour of 32-bit floats, as authored in data assets. Components are usually 0..1 but
// are not clamped: over-bright tints are legitimate.

#include "engine/math/types.h"

namespace engine::assets {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  constexpr Vector4 ToVector4() const { return Vector4(r, g, b, a); }
  static constexpr Color FromVector4(const Vector4& v) { return Color(v.x, v.y, v.z, v.w); }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine::assets

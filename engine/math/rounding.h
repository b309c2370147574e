#pragma once
// Rounding with the tie rule stated at the call site. The *ToInt helpers saturate at the int
// range and map NaN to 0: a float outside the range would otherwise be undefined to convert.

#include <cmath>

namespace engine::math {

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4). Uses std::nearbyint, so it relies on the
// default floating-point rounding mode, which the engine never changes.
inline double RoundHalfToEven(double v) {
  return std::nearbyint(v);
}
inline float RoundHalfToEven(float v) {
  return std::nearbyint(v);
}

// Halves go away from zero (2.5 -> 3, -2.5 -> -3).
inline double RoundHalfAwayFromZero(double v) {
  return std::round(v);
}
inline float RoundHalfAwayFromZero(float v) {
  return std::round(v);
}

// Saturating conversion of an already integral value.
int SaturateToInt(double integral);

inline int RoundToInt(float v) {
  return SaturateToInt(RoundHalfToEven(v));
}
inline int RoundToInt(double v) {
  return SaturateToInt(RoundHalfToEven(v));
}
inline int FloorToInt(float v) {
  return SaturateToInt(std::floor(v));
}
inline int CeilToInt(float v) {
  return SaturateToInt(std::ceil(v));
}

}  // namespace engine::math

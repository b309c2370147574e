/*
 * Converts whole-valued doubles to int, pinning those out of range to the nearer limit: 3e9 gives
 * 2147483647.
 */
#include "engine/math/rounding.h"

#include <limits>

namespace engine::math {

int SaturateToInt(double integral) {
  // NaN fails both comparisons below and would reach the cast.
  if (std::isnan(integral)) return 0;
  if (integral <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  if (integral >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(integral);
}

}  // namespace engine::math

/*
 * Checks rounding to whole numbers, where ties, signs and the limits of int are the risky inputs.
 * One table drives both tie rules in double and, where the value allows, in float; the conversions
 * to int are then checked for direction and for saturation.
 */
#include "engine/math/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::math {
namespace {

TEST(RoundingTest, HalfToEvenAndHalfAwayFromZero) {
  struct Case {
    double value, even, away;
  };
  const Case cases[] = {
      {0.5, 0, 1},      {1.5, 2, 2},    {2.5, 2, 3},    {-2.5, -2, -3},
      {-0.5, -0.0, -1}, {12.5, 12, 13}, {37.5, 38, 38}, {2.4999, 2, 2},
      {2.5001, 3, 3},   {-3.7, -4, -4}, {7.0, 7, 7},    {1e15 + 0.5, 1e15, 1e15 + 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfToEven(c.value), c.even) << c.value;
    EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.away) << c.value;
    auto f = static_cast<float>(c.value);
    // Runs the float overloads just for values that survive narrowing: 2.5 does, while 2.4999
    // would become a different number with its own answer.
    if (static_cast<double>(f) == c.value) {
      EXPECT_EQ(RoundHalfToEven(f), static_cast<float>(c.even)) << c.value;
      EXPECT_EQ(RoundHalfAwayFromZero(f), static_cast<float>(c.away)) << c.value;
    }
  }
  // A float percentage widened to double: 0.125f * 100 is exactly 12.5.
  EXPECT_EQ(RoundHalfToEven(static_cast<double>(0.125f * 100.0f)), 12.0);
  EXPECT_EQ(RoundHalfToEven(static_cast<double>(0.375f * 100.0f)), 38.0);
}

TEST(RoundingTest, ToIntVariants) {
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-0.5f), 0);
  EXPECT_EQ(RoundToInt(-1.5f), -2);
  // The largest float below one half: adding 0.5 and taking the floor would give 1, because the
  // float sum rounds up to 1.0.
  EXPECT_EQ(RoundToInt(0.49999997f), 0);
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(FloorToInt(2.999f), 2);
  EXPECT_EQ(CeilToInt(-0.5f), 0);
  EXPECT_EQ(CeilToInt(0.1f), 1);
}

TEST(RoundingTest, ToIntSaturatesInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(RoundToInt(3e9f), kMax);
  EXPECT_EQ(RoundToInt(-3e9f), kMin);
  EXPECT_EQ(FloorToInt(std::numeric_limits<float>::infinity()), kMax);
  EXPECT_EQ(CeilToInt(-std::numeric_limits<float>::infinity()), kMin);
  // NaN has no nearest integer or side to saturate to; zero is the agreed answer.
  EXPECT_EQ(RoundToInt(std::nanf("")), 0);
  EXPECT_EQ(RoundToInt(2147483520.0f), 2147483520);  // largest float below 2^31 still exact
  EXPECT_EQ(RoundToInt(-2147483648.0f), kMin);
}

}  // namespace
}  // namespace engine::math

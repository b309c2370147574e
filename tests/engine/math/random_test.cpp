/*
 * Pins a seeded integer generator to fixed expected sequences, so that a change in its arithmetic,
 * or in how many draws a call uses up, shows as a wrong value. Each table test builds a fresh
 * generator per row and reads it in order, because a value depends on the draws before it. The
 * same raw sequence underlies the tables for bounds, ranges and doubles, so one row can be worked
 * out from another. Other tests cover the limits of the bounds, the exceptions, repeatability and
 * a generator made without a seed.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace engine::math {
namespace {

// Expected sequences were produced once by a separate Python model of the published subtractive
// method (MBIG 2147483647, MSEED 161803398, 21*i mod 55 scatter, four mixing passes, indices
// starting at 0 and 21), written from the method's description with 32-bit wrap-around emulated
// explicitly, not derived from this implementation.

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

struct SequenceCase {
  std::int32_t seed;
  std::array<std::int32_t, 5> values;
};

TEST(RandomTest, NextMatchesThePublishedSequence) {
  // The rows for seed 0 and for the two int32 extremes differ in the third draw alone, 1649316166
  // against 1649316172, so rows shorter than three values could not tell those seeds apart.
  const SequenceCase cases[] = {
      {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
      {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
      {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
      {-42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},  // absolute value
      {-1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
      // The int32 minimum acts as the maximum; its set-up overflows 32 bits and must wrap.
      {kIntMin, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
      {kIntMax, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
  };
  for (const auto& c : cases) {
    Random rng(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(rng.Next(), c.values[i]) << "seed " << c.seed << " draw " << i;
  }
}

TEST(RandomTest, LongRunStaysOnTheSequence) {
  // Many trips round the 55-entry table.
  Random rng(12345);
  // Thrown away to move the generator on, about eighteen times round the table; the values checked
  // next are draws 1001 to 1003.
  for (int i = 0; i < 1000; ++i) rng.Next();
  EXPECT_EQ(rng.Next(), 716210009);
  EXPECT_EQ(rng.Next(), 1989840409);
  EXPECT_EQ(rng.Next(), 521880676);
}

TEST(RandomTest, NextWithBound) {
  struct Case {
    std::int32_t seed;
    std::array<std::int32_t, 8> values;
  };
  // A result is the raw draw scaled to the bound and cut to a whole number: seed 0 first draws
  // 1559595546, which over 2147483647 is 0.726, and times 100 gives 72. The third draw of kIntMin
  // is larger than that of seed 0 by only 6, so both still scale to 76.
  const Case cases[] = {
      {0, {72, 81, 76, 55, 20, 55, 90, 44}},
      {1, {24, 11, 46, 77, 65, 43, 35, 94}},
      {42, {66, 14, 12, 52, 16, 26, 72, 51}},
      {kIntMin, {72, 81, 76, 55, 20, 55, 90, 44}},
  };
  for (const auto& c : cases) {
    Random rng(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(rng.Next(100), c.values[i]) << "seed " << c.seed << " draw " << i;
  }
}

TEST(RandomTest, NextInRange) {
  struct Case {
    std::int32_t seed;
    std::array<std::int32_t, 8> values;
  };
  // The draw is scaled to the span of 10, cut, and then shifted by the lower bound: seed 0 gives
  // 7.26, cut to 7, and 7 - 5 is 2. Cutting after the shift would fail here: the second value of
  // seed 42 would be -3.59 cut to -3, not -4.
  const Case cases[] = {
      {0, {2, 3, 2, 0, -3, 0, 4, -1}},
      {42, {1, -4, -4, 0, -4, -3, 2, 0}},
  };
  for (const auto& c : cases) {
    Random rng(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(rng.Next(-5, 5), c.values[i]) << "seed " << c.seed << " draw " << i;
  }
}

TEST(RandomTest, NextInLargeRangeUsesTwoDrawsPerValue) {
  // The first draw of a pair gives the size and the second the sign, negative when it is even.
  // Seed 0 draws 1559595546 and then the even 1755192844, giving -1559595548; next come 1649316166
  // and the odd 1198642031, giving 1649316165.
  const SequenceCase cases[] = {
      {0, {-1559595548, 1649316165, 442452828, -1945678310, 2099272108}},
      {1, {-534011720, -1002897800, 1412011071, 760389091, 217468052}},
      {42, {1434747709, -269548476, -361709744, 1555655116, -372913051}},
      {kIntMin, {-1559595548, 1649316171, 442452828, -1945678310, 2099272108}},
  };
  for (const auto& c : cases) {
    Random rng(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(rng.Next(kIntMin, kIntMax), c.values[i]) << "seed " << c.seed << " draw " << i;
  }
}

TEST(RandomTest, NextDouble) {
  struct Case {
    std::int32_t seed;
    std::array<double, 4> values;
  };
  // A double is one raw draw divided by 2147483647: 1559595546 becomes 0.72624 for seed 0.
  const Case cases[] = {
      {0, {0.7262432699679598, 0.8173253595909687, 0.7680226893946634, 0.5581611914365372}},
      {42, {0.6681064659115423, 0.14090729837348093, 0.12551828945312568, 0.5227642760252413}},
      {-7, {0.38322046929189024, 0.8712556827213874, 0.6609386227377405, 0.052261705534654534}},
  };
  for (const auto& c : cases) {
    Random rng(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_DOUBLE_EQ(rng.NextDouble(), c.values[i]) << "seed " << c.seed << " draw " << i;
  }
}

TEST(RandomTest, NextBytes) {
  Random rng(7);
  std::array<std::uint8_t, 8> bytes{};
  rng.NextBytes(bytes);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // further macro arguments.
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{75, 99, 4, 246, 149, 98, 225, 104}));
}

TEST(RandomTest, EdgesOfTheBounds) {
  Random rng(3);
  EXPECT_EQ(rng.Next(0), 0);
  EXPECT_EQ(rng.Next(1), 0);
  // An empty range returns its lower bound, while a reversed one throws.
  EXPECT_EQ(rng.Next(9, 9), 9);
  EXPECT_EQ(rng.Next(kIntMin, kIntMin), kIntMin);
  EXPECT_THROW(rng.Next(-1), std::invalid_argument);
  EXPECT_THROW(rng.Next(5, 4), std::invalid_argument);
  // Mixing the overloads on one generator checks that the upper bounds stay exclusive whatever
  // kind of call came before.
  for (int i = 0; i < 2000; ++i) {
    std::int32_t v = rng.Next(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    double d = rng.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_LT(rng.Next(), kIntMax);
    std::int32_t wide = rng.Next(-2, kIntMax);  // range just over int32 max
    ASSERT_GE(wide, -2);
    ASSERT_LT(wide, kIntMax);
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(987654321);
  Random b(987654321);
  // Draws alternate between two live generators, so state shared between instances would break the
  // match too.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(a.Next(1000), b.Next(1000));
}

TEST(RandomTest, SelfSeededGeneratorRuns) {
  Random rng;
  // The seed is not known here, so the range of the value is all that can be checked.
  std::int32_t v = rng.Next(10);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 10);
  // The tick count is monotonic modulo its 32-bit wrap.
  std::int32_t first = TickCount();
  std::int32_t second = TickCount();
  EXPECT_GE(static_cast<std::uint32_t>(second) - static_cast<std::uint32_t>(first), 0u);
  // Subtracting as unsigned keeps the difference right across the wrap: from 2147483647 to
  // -2147483648 is a step of 1, where signed subtraction would overflow.
  EXPECT_LT(static_cast<std::uint32_t>(second) - static_cast<std::uint32_t>(first), 1000u);
}

}  // namespace
}  // namespace engine::math

/*
 * Draws numbers from a table of 55 integers that is rewritten as it is read. The constructor
 * spreads the seed over the table, and InternalSample then walks two indices round it. Every
 * public draw goes through InternalSample, so adding, removing or reordering calls changes all
 * values that follow for the same seed.
 */
#include "engine/math/random.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace engine::math {

namespace {
constexpr std::int32_t kMBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMSeed = 161803398;

// The published method relies on two's-complement wrap-around in its 32-bit arithmetic (large
// seeds overflow during set-up); signed overflow is undefined in C++, so wrap explicitly.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

std::int32_t TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

// Two generators built within the same millisecond get the same seed and produce the same
// sequence.
Random::Random() : Random(TickCount()) {}

Random::Random(std::int32_t seed) {
  // The int32 minimum has no positive counterpart, so std::abs would overflow on it.
  std::int32_t subtraction =
      seed == std::numeric_limits<std::int32_t>::min() ? kMBig : std::abs(seed);
  std::int32_t mj = WrapSub(kMSeed, subtraction);
  seedArray_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so ii visits each of 1 to 54 once (21, 42, 8, ...). Entry 55 is
    // set above and entry 0 stays unused.
    int ii = (21 * i) % 55;
    seedArray_[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk += kMBig;
    mj = seedArray_[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      // Updates in place, so later entries subtract already mixed ones; the loop order is part of
      // the sequence.
      seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
      if (seedArray_[i] < 0) seedArray_[i] += kMBig;
    }
  }
  inext_ = 0;
  // The first draw reads entries 1 and 22. Both indices wrap from 55 to 1, which keeps their
  // spacing; another start value would change the sequence of every seed.
  inextp_ = 21;
}

std::int32_t Random::InternalSample() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  std::int32_t result = WrapSub(seedArray_[inext_], seedArray_[inextp_]);
  // Keeps the result below kMBig, so that Sample stays below 1.
  if (result == kMBig) --result;
  if (result < 0) result += kMBig;
  seedArray_[inext_] = result;
  return result;
}

double Random::Sample() {
  return InternalSample() * (1.0 / kMBig);
}

double Random::SampleForLargeRange() {
  std::int32_t result = InternalSample();
  // A second draw picks the sign, giving -(kMBig - 1) to kMBig - 1. The shift makes that 0 to 2 *
  // kMBig - 2, and the divisor is one larger, so the quotient stays below 1.
  bool negative = InternalSample() % 2 == 0;
  if (negative) result = -result;
  double d = result;
  d += kMBig - 1;
  d /= 2.0 * static_cast<std::uint32_t>(kMBig) - 1;
  return d;
}

std::int32_t Random::Next() {
  return InternalSample();
}

std::int32_t Random::Next(std::int32_t maxValue) {
  if (maxValue < 0) throw std::invalid_argument("Random::Next: maxValue must not be negative");
  return static_cast<std::int32_t>(Sample() * maxValue);
}

std::int32_t Random::Next(std::int32_t minValue, std::int32_t maxValue) {
  if (minValue > maxValue)
    throw std::invalid_argument("Random::Next: minValue must not exceed maxValue");
  // Widened first because the difference may not fit in 32 bits: -2000000000 to 2000000000 spans
  // 4000000000.
  std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
  if (range <= kMBig) return static_cast<std::int32_t>(Sample() * range) + minValue;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(SampleForLargeRange() * range) +
                                   minValue);
}

double Random::NextDouble() {
  return Sample();
}

void Random::NextBytes(std::span<std::uint8_t> buffer) {
  for (auto& b : buffer) b = static_cast<std::uint8_t>(InternalSample() % 256);
}

}  // namespace engine::math

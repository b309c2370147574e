#pragma once
// The seeded generator behind every reproducible draw (map generation, bot choices). It is
// Knuth's subtractive method in its classic published form, so a stored seed replays the same
// sequence on every platform and build. Not for secrets: use the platform's secure random bytes.

#include <array>
#include <cstdint>
#include <span>

namespace engine::math {

// Milliseconds since an arbitrary start (monotonic clock), as a 32-bit signed value that wraps
// to negative after about 24.8 days.
std::int32_t TickCount();

class Random {
 public:
  // Seeded from TickCount().
  Random();
  // Negative seeds use their absolute value; the int32 minimum acts as the int32 maximum.
  explicit Random(std::int32_t seed);

  // Uniform in [0, 2147483647).
  std::int32_t Next();
  // Uniform in [0, maxValue); 0 when maxValue is 0. Throws std::invalid_argument for a negative
  // maxValue.
  std::int32_t Next(std::int32_t maxValue);
  // Uniform in [minValue, maxValue); minValue when both are equal. Throws std::invalid_argument
  // when minValue > maxValue. Ranges wider than int32 max draw two samples.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  // Uniform in [0, 1).
  double NextDouble();
  // Fills the buffer with draws, one per byte.
  void NextBytes(std::span<std::uint8_t> buffer);

 private:
  std::int32_t InternalSample();
  double Sample();
  double SampleForLargeRange();

  std::array<std::int32_t, 56> seedArray_{};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace engine::math

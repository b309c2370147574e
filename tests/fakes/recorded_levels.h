#pragma once
// Reads back what a sound device wrote through OpenAL Soft's wave-file driver: the RMS level of
// every stretch of sound in the file, in order. A stretch ends at 60 ms of silence; its level
// is measured over its middle half, away from the ramps at both ends. Header-only, for the
// tests that record a device (they link libsndfile through the audio library).

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace brasswold::testing {

inline std::vector<double> RecordedStretchLevels(const std::string& file) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
    return {};
  }
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(sf, samples.data(), info.frames);
  sf_close(sf);

  // 10 ms blocks; a block sounds when its RMS stands well above the converter's dither.
  constexpr double kQuiet = 5e-4;
  constexpr size_t kGapBlocks = 6;
  const size_t block = static_cast<size_t>(info.samplerate / 100) * info.channels;
  std::vector<double> rms;
  for (size_t at = 0; at + block <= samples.size(); at += block) {
    double sum = 0.0;
    for (size_t i = at; i < at + block; ++i) sum += double(samples[i]) * samples[i];
    rms.push_back(std::sqrt(sum / block));
  }
  std::vector<double> stretches;
  for (size_t i = 0; i < rms.size();) {
    if (rms[i] < kQuiet) {
      ++i;
      continue;
    }
    size_t end = i, quiet = 0;
    while (end < rms.size() && quiet < kGapBlocks) {
      quiet = rms[end] < kQuiet ? quiet + 1 : 0;
      ++end;
    }
    const size_t last = end - quiet;
    const size_t from = i + (last - i) / 4, to = last - (last - i) / 4;
    double sum = 0.0;
    for (size_t b = from; b < to; ++b) sum += rms[b] * rms[b];
    if (to > from) stretches.push_back(std::sqrt(sum / double(to - from)));
    i = end;
  }
  return stretches;
}

}  // namespace brasswold::testing

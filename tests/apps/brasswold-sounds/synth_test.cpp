// The synthesiser and the game's sound recipes: loops that repeat without a seam, envelopes
// that end in silence, and recipes that each make a distinct, sounding, unclipped clip.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "apps/brasswold-sounds/recipes.h"
#include "apps/brasswold-sounds/synth.h"

namespace brasswold::sounds {
namespace {

float Peak(const Track& t) {
  float peak = 0.0f;
  for (float s : t.samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

// The largest jump between neighbouring frames of one channel, across the loop point too when
// the track loops.
float LargestStep(const Track& t, bool acrossTheEnd) {
  const int c = t.channels();
  const auto& s = t.samples();
  float largest = 0.0f;
  for (size_t i = c; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - c]));
  if (acrossTheEnd) {
    for (int ch = 0; ch < c; ++ch) {
      largest = std::max(largest, std::fabs(s[static_cast<size_t>(ch)] - s[s.size() - c + ch]));
    }
  }
  return largest;
}

TEST(SynthTest, ANoteRunningPastTheEndOfALoopWrapsToItsStart) {
  // A slow sine that starts late and rings past the end: without the wrap the loop would jump
  // from the ringing tail to silence at its start.
  Note n;
  n.start = 0.9;
  n.duration = 0.3;
  n.frequency = 50.0;
  n.gain = 0.8f;
  n.envelope = Envelope{0.05, 0.0, 1.0f, 0.05};
  Track looped(1.0, 1, true);
  looped.Add(n);
  Track cut(1.0, 1, false);
  cut.Add(n);
  EXPECT_GT(std::fabs(looped.samples()[static_cast<size_t>(0.105 * kSampleRate)]), 0.05f);
  EXPECT_EQ(cut.samples()[static_cast<size_t>(0.105 * kSampleRate)], 0.0f);
  // Across the loop point the wave steps no more than within it.
  EXPECT_LE(LargestStep(looped, true), LargestStep(looped, false) * 1.01f);
}

TEST(SynthTest, AnEnvelopeReleasesToSilenceAndNormalizeSetsThePeak) {
  Track t(0.5, 1, false);
  Note n;
  n.duration = 0.1;
  n.wave = Wave::Square;
  n.envelope = Envelope{0.01, 0.5, 0.5f, 0.05};
  t.Add(n);
  const auto& s = t.samples();
  EXPECT_GT(std::fabs(s[static_cast<size_t>(0.05 * kSampleRate)]), 0.1f);
  for (size_t i = static_cast<size_t>(0.151 * kSampleRate); i < s.size(); ++i) {
    ASSERT_EQ(s[i], 0.0f) << "sound after the release at frame " << i;
  }
  t.Normalize(0.7f);
  EXPECT_NEAR(Peak(t), 0.7f, 1e-6f);
}

TEST(SoundRecipes, EachClipHasItsOwnNameSoundsAndStaysBelowFullScale) {
  std::set<std::string> names;
  for (const Recipe& r : Recipes()) {
    const std::string name = r.path.substr(r.path.find_last_of('/') + 1);
    EXPECT_TRUE(names.insert(name).second) << "two clips named " << name;
    const Track t = r.make();
    for (float s : t.samples()) ASSERT_TRUE(std::isfinite(s)) << r.path;
    const float peak = Peak(t);
    // Music is mastered under the effects.
    EXPECT_GT(peak, t.loop() ? 0.25f : 0.5f) << r.path;
    EXPECT_LE(peak, 0.9f) << r.path;
    if (t.loop()) {
      EXPECT_GE(t.frames(), 3 * kSampleRate) << r.path << ": a loop of a few seconds";
      EXPECT_LE(LargestStep(t, true), LargestStep(t, false) * 1.01f) << r.path << " clicks";
    } else {
      // A one-shot fades out before its end instead of being cut off.
      EXPECT_LT(std::fabs(t.samples().back()), 1e-3f) << r.path;
    }
  }
}

}  // namespace
}  // namespace brasswold::sounds

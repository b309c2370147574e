/*
 * Renders notes sample by sample and sums them into one buffer of floats, interleaved when stereo.
 * Add does the rendering: oscillator, lowpass, highpass, envelope, then gain and pan; AddChorus
 * only calls it with detuned copies. SoftClip and Normalize rework the whole buffer, so they
 * belong after the last note. The noise state lives in the track, which makes the order of noise
 * notes part of the result.
 */
#include "apps/brasswold-sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace brasswold::sounds {

namespace {

constexpr double kTwoPi = 6.283185307179586;

double EnvelopeAt(const Envelope& e, double t, double duration) {
  auto held = [&](double time) {
    if (time < e.attack) return e.attack > 0.0 ? time / e.attack : 1.0;
    const double since = time - e.attack;
    // exp(-6.9 t / decay) loses 60 dB over `decay` seconds.
    const double fall = e.decay > 0.0 ? std::exp(-6.907755 * since / e.decay) : 0.0;
    return e.sustain + (1.0 - e.sustain) * fall;
  };
  if (t < duration) return held(t);
  // The release starts from the level actually reached, so there is no jump. With attack 0.003,
  // decay 0.4, sustain 0.6 and duration 0.09 that is about 0.69, and half of it remains midway
  // through the release.
  const double atRelease = held(duration);
  if (e.release <= 0.0) return 0.0;
  const double r = (t - duration) / e.release;
  return r >= 1.0 ? 0.0 : atRelease * (1.0 - r);
}

double Oscillator(Wave wave, double phase, float noise) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Square:
      return p < 0.5 ? 1.0 : -1.0;
    case Wave::Saw:
      return 2.0 * p - 1.0;
    case Wave::Noise:
      return noise;
  }
  return 0.0;
}

double OnePoleCoefficient(double cutoff) {
  // The share of the distance to the input that the filter covers per sample: about 0.17 for 1300
  // Hz.
  return 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate);
}

}  // namespace

double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// At least one frame exists, so the wrap in Add never divides by zero. A zero seed is replaced
// because xorshift would stay at zero for good.
Track::Track(double seconds, int channels, bool loop, uint32_t seed)
    : channels_(channels < 2 ? 1 : 2),
      frames_(std::max<int64_t>(1, std::llround(seconds * kSampleRate))),
      loop_(loop),
      noise_(seed == 0 ? 1u : seed),
      samples_(static_cast<size_t>(frames_ * channels_), 0.0f) {}

float Track::NextNoise() {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<float>(noise_ & 0xFFFFu) / 32767.5f - 1.0f;
}

void Track::Add(const Note& n) {
  const double length = n.duration + n.envelope.release;
  const auto first = static_cast<int64_t>(std::llround(n.start * kSampleRate));
  const auto count = static_cast<int64_t>(std::ceil(length * kSampleRate));
  const double lowA = n.lowpass > 0.0 ? OnePoleCoefficient(n.lowpass) : 1.0;
  const double highA = n.highpass > 0.0 ? OnePoleCoefficient(n.highpass) : 0.0;
  // Equal-power panning: the centre gives each side about 0.707. Mono ignores pan and uses full
  // gain.
  const float left = channels_ == 2 ? static_cast<float>(std::sqrt(0.5 * (1.0 - n.pan))) : 1.0f;
  const float right = static_cast<float>(std::sqrt(0.5 * (1.0 + n.pan)));
  double phase = 0.0;
  double low = 0.0;
  double highState = 0.0;
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double f = n.frequency;
    if (n.endFrequency > 0.0 && n.duration > 0.0) {
      // Exponential sweeps sound even: each octave takes the same time.
      const double k = std::min(t / n.duration, 1.0);
      f = n.frequency * std::pow(n.endFrequency / n.frequency, k);
    }
    if (n.vibratoDepth > 0.0) {
      f *= std::pow(2.0, n.vibratoDepth / 12.0 * std::sin(kTwoPi * n.vibratoRate * t));
    }
    // Summing the phase keeps the wave continuous while sweeps and vibrato change the frequency.
    phase += f / kSampleRate;
    double x = Oscillator(n.wave, phase, n.wave == Wave::Noise ? NextNoise() : 0.0f);
    low += lowA * (x - low);
    x = low;
    // The highpass subtracts a slow running average, leaving the fast changes.
    if (highA > 0.0) {
      highState += highA * (x - highState);
      x -= highState;
    }
    const float v = static_cast<float>(x * EnvelopeAt(n.envelope, t, n.duration)) * n.gain;
    int64_t frame = first + i;
    if (loop_) {
      frame %= frames_;
      // The remainder of a negative number is negative in C++, so frame -1 becomes the last frame.
      if (frame < 0) frame += frames_;
    } else if (frame < 0 || frame >= frames_) {
      continue;
    }
    const size_t at = static_cast<size_t>(frame * channels_);
    if (channels_ == 1) {
      samples_[at] += v;
    } else {
      samples_[at] += v * left;
      samples_[at + 1] += v * right;
    }
  }
}

void Track::AddChorus(Note note, int voices, double detuneCents) {
  const double base = note.frequency;
  const double baseEnd = note.endFrequency;
  const float gain = note.gain / static_cast<float>(std::max(1, voices));
  const float pan = note.pan;
  for (int v = 0; v < voices; ++v) {
    // Spreads voices evenly from -1 to 1: three give -1, 0 and 1, which set both the detune and a
    // pan offset of up to 0.4.
    const double spread = voices > 1 ? (2.0 * v / (voices - 1) - 1.0) : 0.0;
    const double ratio = std::pow(2.0, spread * detuneCents / 1200.0);
    note.frequency = base * ratio;
    note.endFrequency = baseEnd > 0.0 ? baseEnd * ratio : 0.0;
    note.gain = gain;
    note.pan = std::clamp(pan + static_cast<float>(spread) * 0.4f, -1.0f, 1.0f);
    Add(note);
  }
}

void Track::Normalize(float peak) {
  float loudest = 0.0f;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // A silent track stays as it is, avoiding a division by zero.
  if (loudest <= 0.0f) return;
  const float scale = peak / loudest;
  for (float& s : samples_) s *= scale;
}

void Track::SoftClip(float drive) {
  if (drive <= 0.0f) return;
  // Dividing by tanh(drive) keeps a sample of 1 at 1; louder sums are squeezed, but can still
  // exceed 1 until Normalize.
  const float norm = std::tanh(drive);
  for (float& s : samples_) s = std::tanh(s * drive) / norm;
}

}  // namespace brasswold::sounds

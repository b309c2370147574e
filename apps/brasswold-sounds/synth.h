#pragma once
// A small additive synthesiser for the game's own sounds: oscillators and noise shaped by
// envelopes, pitch sweeps and one-pole filters, mixed into a track. Everything is
// deterministic (the noise is a seeded xorshift), so a build writes the same files every time.
//
// A track made as a loop wraps every note that runs past its end around to its start, so the
// loop repeats without a seam: the tail of the last bar sounds under the first.

#include <cstdint>
#include <vector>

namespace brasswold::sounds {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack rises linearly to full level; decay falls exponentially (the time to lose 60 dB)
// toward the sustain level; after the note's duration the release fades linearly to silence.
struct Envelope {
  double attack = 0.002;
  double decay = 0.2;
  float sustain = 0.0f;
  double release = 0.02;
};

struct Note {
  double start = 0.0;     // seconds
  double duration = 0.1;  // seconds before the release
  Wave wave = Wave::Sine;
  double frequency = 440.0;   // Hz at the start
  double endFrequency = 0.0;  // Hz at the end of the duration; 0: no sweep
  float gain = 0.5f;
  Envelope envelope;
  double lowpass = 0.0;   // one-pole cutoff in Hz; 0: open
  double highpass = 0.0;  // one-pole cutoff in Hz; 0: open
  float pan = 0.0f;       // -1 left .. 1 right (stereo tracks)
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;  // in semitones
};

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(double note);

class Track {
 public:
  // A track of `seconds`, mono or stereo; a loop wraps notes around its end.
  Track(double seconds, int channels, bool loop, uint32_t seed = 0x9E3779B9u);

  void Add(const Note& note);
  // Several detuned saws lowpassed together: a soft pad or a thick bass.
  void AddChorus(Note note, int voices, double detuneCents);

  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  bool loop() const { return loop_; }
  const std::vector<float>& samples() const { return samples_; }

  // Scales the whole track so its loudest sample sits at `peak`.
  void Normalize(float peak);
  // A gentle tanh saturation that keeps sums of many notes out of clipping.
  void SoftClip(float drive);

 private:
  float NextNoise();

  int channels_;
  int64_t frames_;
  bool loop_;
  uint32_t noise_;
  std::vector<float> samples_;
};

}  // namespace brasswold::sounds

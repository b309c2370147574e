/*
 * Builds short sound effects and looping music as sample tracks, and lists each under its clip
 * path. Small helpers make a Note (oscillator or noise, envelope, filters, pan), instrument
 * helpers such as Bell and Kick add several notes to a Track, and each recipe arranges these on a
 * timeline in seconds. Effects are mono tracks that drop what runs past their end; the three music
 * pieces are stereo loops that wrap it. Every recipe ends in Finished, so its gains matter
 * relative to one another and the final peak sets the level. Nothing is synthesised until a caller
 * runs an entry of the table.
 */
#include "apps/brasswold-sounds/recipes.h"

#include <array>
#include <initializer_list>

namespace brasswold::sounds {

namespace {

// ---- building blocks

Envelope Pluck(double decay, double release = 0.01) {
  // With a zero sustain the level falls toward silence, and the release cuts off what is left at
  // the note's end. For Pluck(0.05) on a 0.03 s note, about 2% remains when the release begins.
  return Envelope{0.002, decay, 0.0f, release};
}

// The parameters are not in Envelope's order: release comes before decay here, so that decay can
// have a default.
Envelope Swell(double attack, float sustain, double release, double decay = 1.0) {
  return Envelope{attack, decay, sustain, release};
}

Note Tone(double start, double duration, Wave wave, double frequency, float gain,
          Envelope envelope) {
  Note n;
  n.start = start;
  n.duration = duration;
  n.wave = wave;
  n.frequency = frequency;
  n.gain = gain;
  n.envelope = envelope;
  return n;
}

Note Sweep(double start, double duration, Wave wave, double from, double to, float gain,
           Envelope envelope) {
  // `from` must be above zero, since the synthesiser raises to / from to a power. A `to` of zero
  // turns the sweep off and holds the first pitch.
  Note n = Tone(start, duration, wave, from, gain, envelope);
  n.endFrequency = to;
  return n;
}

Note Burst(double start, double duration, float gain, Envelope envelope, double lowpass,
           double highpass = 0.0) {
  // Noise ignores the frequency, so only the filters colour it. Each burst draws from its track's
  // one noise generator, so adding or reordering bursts changes the samples of later ones.
  Note n = Tone(start, duration, Wave::Noise, 0.0, gain, envelope);
  n.lowpass = lowpass;
  n.highpass = highpass;
  return n;
}

// Both cutoffs are replaced: leaving out highpass opens it, even if the note already had one.
Note Filtered(Note n, double lowpass, double highpass = 0.0) {
  n.lowpass = lowpass;
  n.highpass = highpass;
  return n;
}

Note Panned(Note n, float pan) {
  n.pan = pan;
  return n;
}

// A bell: a sine with two inharmonic partials that fade faster than the fundamental.
void Bell(Track& t, double start, double frequency, float gain, double decay, float pan = 0.0f) {
  // The note lasts as long as its decay, so the fundamental is down by about 60 dB when it ends. A
  // bell therefore needs start + decay + 0.01 s of track: GemPickup's second one ends at 0.06 +
  // 0.28 + 0.01 = 0.35 s, exactly that track's length.
  t.Add(Panned(Tone(start, decay, Wave::Sine, frequency, gain, Pluck(decay)), pan));
  t.Add(Panned(Tone(start, decay, Wave::Sine, frequency * 2.76, gain * 0.35f, Pluck(decay * 0.4)),
               pan));
  t.Add(Panned(Tone(start, decay, Wave::Sine, frequency * 5.4, gain * 0.15f, Pluck(decay * 0.2)),
               pan));
}

// A brassy chord tone: detuned saws behind a filter, with a short swell.
void Brass(Track& t, double start, double duration, double midi, float gain) {
  Note n = Tone(start, duration, Wave::Saw, Midi(midi), gain, Swell(0.03, 0.7f, 0.25, 0.6));
  // Three voices at -9, 0 and +9 cents share the gain, so the chorus thickens the tone without
  // tripling its level.
  t.AddChorus(Filtered(n, 2200.0), 3, 9.0);
}

Track Mono(double seconds) {
  // Without a loop, samples past the end are dropped, so `seconds` must cover the latest start +
  // duration + release or the sound is cut off abruptly.
  return Track(seconds, 1, false);
}

// Must follow the last Add, because the scale comes from the loudest sample of the finished mix.
Track Finished(Track t, float peak) {
  t.Normalize(peak);
  return t;
}

// ---- music

// Music sits well under the effects: a loop plays on for minutes beside every cue.
constexpr float kMusicPeak = 0.35f;

void Kick(Track& t, double at, float gain) {
  // The fast drop from 140 to 42 Hz gives the thump, and the 10 ms noise burst below adds the
  // click at its front.
  t.Add(Sweep(at, 0.14, Wave::Sine, 140.0, 42.0, gain, Envelope{0.001, 0.35, 0.0f, 0.02}));
  t.Add(Burst(at, 0.01, gain * 0.25f, Pluck(0.02), 3000.0));
}

void Snare(Track& t, double at, float gain) {
  t.Add(Burst(at, 0.16, gain, Pluck(0.2, 0.02), 7000.0, 1200.0));
  t.Add(Tone(at, 0.08, Wave::Triangle, 185.0, gain * 0.6f, Pluck(0.12)));
}

void Hat(Track& t, double at, float gain, float pan) {
  // The 0.0 leaves the lowpass open; it is passed only to reach the highpass, which keeps the hat
  // above the other parts.
  t.Add(Panned(Burst(at, 0.03, gain, Pluck(0.05, 0.005), 0.0, 7000.0), pan));
}

void Pad(Track& t, double start, double duration, std::initializer_list<int> chord, float gain) {
  for (int midi : chord) {
    // The 0.8 s release outlasts the gap between chords, so one chord fades while the next swells
    // in. In LobbyMusic the last pad starts at 6 s, holds 1.9 s and ends at 8.7 s, so its final
    // 0.7 s sounds under the loop's first bar.
    Note n = Tone(start, duration, Wave::Saw, Midi(midi), gain, Swell(0.35, 0.65f, 0.8, 2.5));
    t.AddChorus(Filtered(n, 1300.0), 3, 14.0);
  }
}

void Bass(Track& t, double start, double duration, int midi, float gain) {
  t.Add(Filtered(
      Tone(start, duration, Wave::Triangle, Midi(midi), gain, Envelope{0.004, 0.6, 0.35f, 0.05}),
      900.0));
  // A sine one octave down carries the weight. Root 29 puts it at note 17, about 21.8 Hz, so lower
  // roots soon leave the audible range.
  t.Add(Tone(start, duration, Wave::Sine, Midi(midi - 12), gain * 0.5f,
             Envelope{0.004, 0.6, 0.35f, 0.05}));
}

Track LobbyMusic() {
  // 120 bpm, four bars of four beats: 8 s that loop.
  constexpr double beat = 0.5;
  // The length is a whole number of beats and of frames (8 s is 352800), so the wrap lands on the
  // beat. The seed fixes the hats' noise.
  Track t(16 * beat, 2, true, 0x1B0B1u);
  const std::array<std::array<int, 4>, 4> chords = {{
      {60, 64, 67, 71},  // Cmaj7
      {57, 60, 64, 67},  // Am7
      {53, 57, 60, 64},  // Fmaj7
      {55, 59, 62, 67},  // G
  }};
  // Each root lies two octaves below the first note of its chord, so the two tables must change
  // together.
  const std::array<int, 4> roots = {36, 33, 29, 31};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    const auto& c = chords[static_cast<size_t>(bar)];
    Pad(t, at, 4 * beat - 0.1, {c[0], c[1], c[2], c[3]}, 0.07f);
    for (int b = 0; b < 4; ++b) Bass(t, at + b * beat, beat * 0.8, roots[bar], 0.22f);
    for (int e = 0; e < 8; ++e) {
      // Stepping by three through four notes plays them in the order 0, 3, 2, 1, twice a bar. The
      // first bar gives 72, 83, 79, 76, an octave above the pad.
      const int note = c[static_cast<size_t>((e * 3) % 4)] + 12;
      // The note stops well before its decay is done: about 16% of the level is left at 0.12 s,
      // and the 10 ms release then damps it.
      Note pluck = Tone(at + e * beat / 2, 0.12, Wave::Triangle, Midi(note), 0.09f, Pluck(0.45));
      t.Add(Panned(Filtered(pluck, 3500.0), e % 2 ? 0.45f : -0.45f));
      // Hats fall midway between plucks, 0.125 s after each, and on the opposite side of the
      // stereo field.
      Hat(t, at + e * beat / 2 + beat / 4, 0.025f, e % 2 ? -0.3f : 0.3f);
    }
  }
  // Saturation depends on the absolute level of the mix, so it comes before the final scaling.
  // Changing a gain above changes the amount of saturation as well as the balance.
  t.SoftClip(1.2f);
  return Finished(std::move(t), kMusicPeak);
}

Track MatchMusic() {
  // 128 bpm, four bars: 7.5 s that loop.
  constexpr double beat = 60.0 / 128.0;
  Track t(16 * beat, 2, true, 0x2C4A7u);
  const std::array<std::array<int, 3>, 4> chords = {{
      {57, 60, 64},  // Am
      {53, 57, 60},  // F
      {48, 52, 55},  // C
      {55, 59, 62},  // G
  }};
  const std::array<int, 4> roots = {33, 29, 36, 31};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    const auto& c = chords[static_cast<size_t>(bar)];
    for (int b = 0; b < 4; ++b) {
      const double t0 = at + b * beat;
      Kick(t, t0, 0.55f);
      if (b % 2 == 1) Snare(t, t0, 0.28f);
      // The hat on the beat is quieter than the one half a beat later, which puts the accent on
      // the offbeat.
      Hat(t, t0, 0.05f, 0.25f);
      Hat(t, t0 + beat / 2, 0.09f, -0.25f);
      for (int e = 0; e < 2; ++e) {
        // Two bass notes a beat, each held for 70% of its 0.234 s slot. With the 0.03 s release
        // they end after about 0.194 s, leaving a short gap that keeps the pulse distinct.
        Note bass = Tone(t0 + e * beat / 2, beat / 2 * 0.7, Wave::Saw, Midi(roots[bar]), 0.2f,
                         Envelope{0.003, 0.3, 0.2f, 0.03});
        t.Add(Filtered(bass, 650.0));
      }
      // Chord stabs answer the snare half a beat after it, on the second and fourth beats.
      if (b % 2 == 1) {
        for (int n : c) {
          Note stab = Tone(t0 + beat / 2, beat * 0.3, Wave::Square, Midi(n + 12), 0.035f,
                           Envelope{0.004, 0.25, 0.2f, 0.06});
          // Odd note numbers go right and even ones left, so 57, 60, 64 places one note right and
          // two left.
          t.Add(Panned(Filtered(stab, 2400.0), n % 2 ? 0.35f : -0.35f));
        }
      }
    }
  }
  t.SoftClip(1.4f);
  return Finished(std::move(t), kMusicPeak);
}

Track ResultsMusic() {
  // 90 bpm, two bars of four beats: 5.33 s that loop.
  constexpr double beat = 60.0 / 90.0;
  Track t(8 * beat, 2, true, 0x3D5E9u);
  Pad(t, 0.0, 4 * beat - 0.15, {53, 57, 60, 65}, 0.07f);       // F
  Pad(t, 4 * beat, 4 * beat - 0.15, {48, 55, 60, 64}, 0.07f);  // C
  // Each root is struck twice for two beats, the second time more softly, under one chord of four
  // beats.
  Bass(t, 0.0, 2 * beat, 29, 0.2f);
  Bass(t, 2 * beat, 2 * beat, 29, 0.16f);
  Bass(t, 4 * beat, 2 * beat, 36, 0.2f);
  Bass(t, 6 * beat, 2 * beat, 36, 0.16f);
  const std::array<int, 8> melody = {72, 77, 76, 72, 71, 72, 67, 64};
  for (size_t i = 0; i < melody.size(); ++i) {
    // A bell rings for 1.1 s but the next comes after 0.667 s, so neighbours overlap on opposite
    // sides. The last starts at 4.667 s and wraps about 0.44 s into the start of the loop.
    Bell(t, static_cast<double>(i) * beat, Midi(melody[i]), 0.11f, 1.1, i % 2 ? 0.3f : -0.3f);
  }
  t.SoftClip(1.1f);
  return Finished(std::move(t), kMusicPeak * 0.9f);
}

// ---- interface

Track UiClick() {
  Track t = Mono(0.07);
  t.Add(Filtered(Tone(0.0, 0.03, Wave::Square, 1750.0, 0.4f, Pluck(0.05)), 5000.0));
  t.Add(Burst(0.0, 0.006, 0.3f, Pluck(0.01), 9000.0, 2000.0));
  return Finished(std::move(t), 0.8f);
}

Track UiBack() {
  Track t = Mono(0.16);
  t.Add(Tone(0.0, 0.06, Wave::Triangle, 784.0, 0.5f, Pluck(0.12)));
  // The second tone, a fifth lower, starts as the first begins its release, so the two join
  // without a gap.
  t.Add(Tone(0.06, 0.08, Wave::Triangle, 523.25, 0.5f, Pluck(0.15)));
  return Finished(std::move(t), 0.8f);
}

Track UiConfirm() {
  Track t = Mono(0.3);
  t.Add(Tone(0.0, 0.08, Wave::Triangle, 659.25, 0.45f, Pluck(0.2)));
  // Starts 10 ms before the first tone's release, a fifth higher; the quiet sine below doubles it
  // an octave up.
  t.Add(Tone(0.07, 0.2, Wave::Triangle, 987.77, 0.5f, Pluck(0.3)));
  t.Add(Tone(0.07, 0.2, Wave::Sine, 1975.5, 0.12f, Pluck(0.2)));
  return Finished(std::move(t), 0.8f);
}

Track UiError() {
  Track t = Mono(0.3);
  // Each buzz lasts 0.09 s plus a 0.02 s release, so 20 ms of silence separates the two.
  for (double at : {0.0, 0.13}) {
    t.Add(Filtered(Tone(at, 0.09, Wave::Square, 155.0, 0.5f, Envelope{0.003, 0.4, 0.6f, 0.02}),
                   1400.0));
  }
  return Finished(std::move(t), 0.75f);
}

Track UiOpen() {
  Track t = Mono(0.18);
  // The glide is even in octaves, so halfway through, at 0.07 s, the pitch is about 642 Hz and not
  // the mean of 700. UiClose runs the same range downward.
  t.Add(Sweep(0.0, 0.14, Wave::Sine, 420.0, 980.0, 0.5f, Envelope{0.01, 0.3, 0.3f, 0.03}));
  t.Add(Burst(0.0, 0.12, 0.08f, Swell(0.06, 0.4f, 0.04), 4000.0, 800.0));
  return Finished(std::move(t), 0.75f);
}

Track UiClose() {
  Track t = Mono(0.18);
  t.Add(Sweep(0.0, 0.14, Wave::Sine, 980.0, 420.0, 0.5f, Envelope{0.005, 0.3, 0.3f, 0.03}));
  t.Add(Burst(0.0, 0.1, 0.07f, Pluck(0.15), 3000.0, 600.0));
  return Finished(std::move(t), 0.75f);
}

Track UiSelect() {
  Track t = Mono(0.12);
  t.Add(Tone(0.0, 0.06, Wave::Triangle, 1318.5, 0.5f, Pluck(0.1)));
  t.Add(Tone(0.0, 0.04, Wave::Sine, 2637.0, 0.15f, Pluck(0.06)));
  return Finished(std::move(t), 0.8f);
}

Track UiSwitch() {
  Track t = Mono(0.12);
  t.Add(Filtered(Tone(0.0, 0.015, Wave::Square, 1200.0, 0.4f, Pluck(0.03)), 6000.0));
  t.Add(Filtered(Tone(0.05, 0.015, Wave::Square, 1600.0, 0.4f, Pluck(0.03)), 6000.0));
  return Finished(std::move(t), 0.8f);
}

// ---- rewards

Track RewardPurchase() {
  Track t = Mono(0.6);
  Bell(t, 0.0, 987.77, 0.4f, 0.35);
  Bell(t, 0.08, 1318.5, 0.45f, 0.5);
  return Finished(std::move(t), 0.8f);
}

Track RewardClaim() {
  Track t = Mono(0.75);
  const std::array<int, 4> notes = {72, 76, 79, 84};
  for (size_t i = 0; i < notes.size(); ++i) {
    // Bells start 70 ms apart but ring for 0.5 s, so the rising notes pile up into a chord.
    Bell(t, 0.07 * static_cast<double>(i), Midi(notes[i]), 0.35f, 0.5);
  }
  return Finished(std::move(t), 0.8f);
}

Track RewardHeroUnlock() {
  Track t = Mono(1.4);
  for (int midi : {60, 64, 67, 72}) Brass(t, 0.0, 0.8, midi, 0.16f);
  // The bells cycle through notes 84, 88 and 92 twice, over the held brass chord.
  for (int i = 0; i < 6; ++i) Bell(t, 0.25 + 0.09 * i, Midi(84 + (i % 3) * 4), 0.12f, 0.4);
  return Finished(std::move(t), 0.8f);
}

Track RewardUpgrade() {
  Track t = Mono(0.9);
  t.Add(Sweep(0.0, 0.35, Wave::Triangle, 330.0, 1320.0, 0.35f, Envelope{0.02, 0.6, 0.5f, 0.05}));
  // Enters just as the two-octave sweep reaches its top and starts to release; moving one means
  // moving the other.
  Bell(t, 0.35, 1760.0, 0.35f, 0.5);
  Bell(t, 0.42, 2637.0, 0.2f, 0.4);
  return Finished(std::move(t), 0.8f);
}

// ---- match

Track Damage() {
  Track t = Mono(0.25);
  t.Add(Sweep(0.0, 0.12, Wave::Sine, 150.0, 60.0, 0.7f, Pluck(0.22)));
  t.Add(Burst(0.0, 0.08, 0.35f, Pluck(0.12), 1800.0));
  return Finished(std::move(t), 0.85f);
}

Track WallImpact() {
  Track t = Mono(0.16);
  t.Add(Burst(0.0, 0.04, 0.5f, Pluck(0.08), 8000.0, 1500.0));
  t.Add(Tone(0.0, 0.05, Wave::Sine, 920.0, 0.25f, Pluck(0.12)));
  return Finished(std::move(t), 0.8f);
}

Track Reload() {
  Track t = Mono(0.36);
  t.Add(Burst(0.0, 0.015, 0.5f, Pluck(0.03), 6000.0, 1500.0));
  // Fills the space between the opening click and the closing one: it has faded out by 0.22 s, 20
  // ms before the last pair of sounds at 0.24 s.
  t.Add(
      Filtered(Sweep(0.05, 0.15, Wave::Saw, 300.0, 520.0, 0.12f, Swell(0.03, 0.5f, 0.02)), 2500.0));
  t.Add(Burst(0.24, 0.02, 0.6f, Pluck(0.04), 5000.0, 1000.0));
  t.Add(Tone(0.24, 0.03, Wave::Square, 700.0, 0.12f, Pluck(0.05)));
  return Finished(std::move(t), 0.8f);
}

Track Death() {
  Track t = Mono(0.9);
  t.Add(Filtered(Sweep(0.0, 0.7, Wave::Saw, 420.0, 55.0, 0.45f, Envelope{0.005, 0.9, 0.2f, 0.1}),
                 1500.0));
  t.Add(Burst(0.0, 0.4, 0.3f, Pluck(0.5), 1200.0));
  return Finished(std::move(t), 0.85f);
}

Track Respawn() {
  Track t = Mono(0.8);
  t.Add(Sweep(0.0, 0.5, Wave::Sine, 300.0, 1200.0, 0.4f, Swell(0.05, 0.6f, 0.2)));
  // Both sweeps rise by a factor of four in the same time, so they stay a fifth apart throughout.
  // Changing only one end frequency would make the interval drift.
  t.Add(Sweep(0.0, 0.5, Wave::Sine, 450.0, 1800.0, 0.2f, Swell(0.05, 0.6f, 0.2)));
  Bell(t, 0.45, 1568.0, 0.2f, 0.3);
  return Finished(std::move(t), 0.8f);
}

Track Kill() {
  Track t = Mono(0.4);
  t.Add(Filtered(Tone(0.0, 0.1, Wave::Square, 880.0, 0.3f, Pluck(0.2)), 3500.0));
  t.Add(Filtered(Tone(0.09, 0.2, Wave::Square, 1318.5, 0.3f, Pluck(0.3)), 3500.0));
  t.Add(Sweep(0.0, 0.1, Wave::Sine, 200.0, 70.0, 0.4f, Pluck(0.15)));
  return Finished(std::move(t), 0.85f);
}

Track GemPickup() {
  Track t = Mono(0.35);
  Bell(t, 0.0, 1568.0, 0.4f, 0.2);
  Bell(t, 0.06, 2093.0, 0.45f, 0.28);
  return Finished(std::move(t), 0.8f);
}

Track Victory() {
  Track t = Mono(2.0);
  const std::array<int, 4> rise = {60, 64, 67, 72};
  for (size_t i = 0; i < rise.size(); ++i) {
    // The steps are 0.15 s apart and each has a 0.25 s release, so they blend; the full chord
    // enters at 0.6 s, where a fifth step would fall.
    Brass(t, 0.15 * static_cast<double>(i), 0.14, rise[i], 0.3f);
  }
  for (int midi : {60, 64, 67, 72, 76}) Brass(t, 0.6, 1.0, midi, 0.13f);
  Bell(t, 0.6, Midi(84), 0.12f, 1.0);
  return Finished(std::move(t), 0.85f);
}

Track Defeat() {
  Track t = Mono(2.0);
  const std::array<int, 3> fall = {67, 63, 60};
  for (size_t i = 0; i < fall.size(); ++i) {
    Note n = Tone(0.32 * static_cast<double>(i), 0.3, Wave::Triangle, Midi(fall[i]), 0.4f,
                  Swell(0.02, 0.6f, 0.15, 0.8));
    t.Add(Filtered(n, 1800.0));
  }
  for (int midi : {48, 51, 55}) {
    // The chord enters at 0.96 s, one 0.32 s step after the third falling note. It ends at 0.96 +
    // 0.8 + 0.2 = 1.96 s, just inside the 2 s track.
    Note n = Tone(0.96, 0.8, Wave::Saw, Midi(midi), 0.1f, Swell(0.08, 0.6f, 0.2, 1.5));
    n.vibratoRate = 5.0;
    n.vibratoDepth = 0.12;
    t.AddChorus(Filtered(n, 900.0), 3, 10.0);
  }
  return Finished(std::move(t), 0.8f);
}

Track Countdown() {
  Track t = Mono(0.12);
  t.Add(Tone(0.0, 0.05, Wave::Sine, 1000.0, 0.5f, Pluck(0.1)));
  t.Add(Tone(0.0, 0.03, Wave::Triangle, 2000.0, 0.12f, Pluck(0.05)));
  return Finished(std::move(t), 0.8f);
}

Track UltimateReady() {
  Track t = Mono(0.95);
  t.Add(
      Filtered(Sweep(0.0, 0.45, Wave::Saw, 220.0, 880.0, 0.25f, Swell(0.05, 0.7f, 0.05)), 2600.0));
  // Runs an octave below the saw for the whole sweep, since both rise by a factor of four; the
  // first bell takes over at 0.45 s.
  t.Add(Sweep(0.0, 0.45, Wave::Sine, 110.0, 440.0, 0.3f, Swell(0.05, 0.7f, 0.05)));
  Bell(t, 0.45, 1760.0, 0.3f, 0.45);
  Bell(t, 0.52, 2217.5, 0.2f, 0.4);
  return Finished(std::move(t), 0.85f);
}

Track CrateImpact() {
  Track t = Mono(0.2);
  t.Add(Burst(0.0, 0.05, 0.5f, Pluck(0.09), 2200.0, 300.0));
  t.Add(Tone(0.0, 0.06, Wave::Sine, 210.0, 0.45f, Pluck(0.12)));
  t.Add(Tone(0.0, 0.04, Wave::Triangle, 470.0, 0.15f, Pluck(0.07)));
  return Finished(std::move(t), 0.85f);
}

// ---- combat defaults

Track DefaultFire() {
  Track t = Mono(0.24);
  t.Add(Burst(0.0, 0.06, 0.55f, Pluck(0.15), 5000.0, 300.0));
  // The falling sine gives the shot its body, while the noise and the faint square sweep give it
  // an edge.
  t.Add(Sweep(0.0, 0.08, Wave::Sine, 210.0, 70.0, 0.55f, Pluck(0.16)));
  t.Add(Filtered(Sweep(0.0, 0.05, Wave::Square, 900.0, 300.0, 0.08f, Pluck(0.06)), 3000.0));
  return Finished(std::move(t), 0.85f);
}

Track DefaultImpact() {
  Track t = Mono(0.16);
  t.Add(Sweep(0.0, 0.06, Wave::Sine, 180.0, 80.0, 0.5f, Pluck(0.12)));
  t.Add(Burst(0.0, 0.03, 0.4f, Pluck(0.07), 4500.0, 500.0));
  return Finished(std::move(t), 0.85f);
}

Track ObstacleDestruction() {
  Track t = Mono(0.95);
  t.Add(Burst(0.0, 0.5, 0.5f, Envelope{0.003, 0.8, 0.0f, 0.1}, 1800.0));
  const std::array<double, 5> crumbs = {0.08, 0.17, 0.29, 0.38, 0.52};
  for (size_t i = 0; i < crumbs.size(); ++i) {
    // Five unevenly spaced bursts over the long rumble, each 0.05 quieter than the last, from 0.35
    // down to 0.15. An eighth entry would reach zero gain.
    t.Add(
        Burst(crumbs[i], 0.03, 0.35f - 0.05f * static_cast<float>(i), Pluck(0.07), 3500.0, 400.0));
  }
  t.Add(Sweep(0.0, 0.25, Wave::Sine, 110.0, 40.0, 0.5f, Pluck(0.4)));
  return Finished(std::move(t), 0.85f);
}

// ---- development

// A steady, soft-edged tone: its loudness is easy to judge from one place to the next.
Track RangeTone() {
  Track t = Mono(0.5);
  // The high sustain and slow decay hold the level nearly flat: it slips only from 1 to about 0.94
  // before the release.
  t.Add(Tone(0.0, 0.4, Wave::Triangle, 523.25, 0.5f, Swell(0.02, 0.9f, 0.08, 3.0)));
  t.Add(Tone(0.0, 0.4, Wave::Sine, 1046.5, 0.12f, Swell(0.02, 0.9f, 0.08, 3.0)));
  return Finished(std::move(t), 0.8f);
}

}  // namespace

const std::vector<Recipe>& Recipes() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. Each entry holds only a function; every call of it renders a new track with the
  // same samples, since the seeds are fixed.
  static const std::vector<Recipe> recipes = {
      {"Audio/Interface/UiClick", UiClick},
      {"Audio/Interface/UiBack", UiBack},
      {"Audio/Interface/UiConfirm", UiConfirm},
      {"Audio/Interface/UiError", UiError},
      {"Audio/Interface/UiOpen", UiOpen},
      {"Audio/Interface/UiClose", UiClose},
      {"Audio/Interface/UiSelect", UiSelect},
      {"Audio/Interface/UiSwitch", UiSwitch},
      {"Audio/Rewards/RewardPurchase", RewardPurchase},
      {"Audio/Rewards/RewardClaim", RewardClaim},
      {"Audio/Rewards/RewardHeroUnlock", RewardHeroUnlock},
      {"Audio/Rewards/RewardUpgrade", RewardUpgrade},
      {"Audio/Match/Damage", Damage},
      {"Audio/Match/WallImpact", WallImpact},
      {"Audio/Match/Reload", Reload},
      {"Audio/Match/Death", Death},
      {"Audio/Match/Respawn", Respawn},
      {"Audio/Match/Kill", Kill},
      {"Audio/Match/GemPickup", GemPickup},
      {"Audio/Match/Victory", Victory},
      {"Audio/Match/Defeat", Defeat},
      {"Audio/Match/Countdown", Countdown},
      {"Audio/Match/UltimateReady", UltimateReady},
      {"Audio/Match/CrateImpact", CrateImpact},
      {"Audio/Combat/DefaultFire", DefaultFire},
      {"Audio/Combat/DefaultImpact", DefaultImpact},
      {"Audio/Combat/ObstacleDestruction", ObstacleDestruction},
      {"Audio/Music/LobbyMusic", LobbyMusic},
      {"Audio/Music/MatchMusic", MatchMusic},
      {"Audio/Music/ResultsMusic", ResultsMusic},
      {"Audio/Dev/RangeTone", RangeTone},
  };
  return recipes;
}

}  // namespace brasswold::sounds

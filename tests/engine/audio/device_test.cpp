// The OpenAL back end on a real device. One entry records through OpenAL Soft's wave-file
// driver and measures what came out: the level falls with distance as minDistance / distance
// and is held beyond maxDistance, and lowering the effects group lowers it. The other runs
// with no driver at all, as a machine without a sound device does.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_backend.h"
#include "engine/core/core.h"
#include "tests/fakes/recorded_levels.h"

namespace engine::audio {
namespace {

using core::GameObject;

// The sine runs at 441 Hz and half amplitude. At 44100 samples a second that is 100 samples a
// cycle, so a one-second clip holds 441 whole cycles and loops without a jump where its end meets
// its start.
std::shared_ptr<AudioClip> Tone(double seconds) {
  const int rate = 44100;
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.5f * static_cast<float>(std::sin(6.283185307 * 441.0 * i / rate));
  }
  return std::make_shared<AudioClip>("Tone", 1, rate, std::move(samples));
}

// Polls in 5 ms naps rather than one long sleep, because nothing else calls AudioSystem::Update
// while real time passes here. The steady clock keeps a change of the system time from stretching
// or cutting the wait.
void Wait(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    AudioSystem::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(DeviceRecording, TheRecordedLevelFallsWithDistanceAndWithTheEffectsVolume) {
  // The variable does two jobs: its presence turns the test on, and its value tells
  // RecordedStretchLevels what to read at the end.
  const char* recording = std::getenv("BRASSWOLD_RECORDING");
  if (!recording) GTEST_SKIP() << "runs as its own CTest entry with the wave-file driver";
  core::Runtime::Reset();
  AudioSystem::Register();
  ASSERT_TRUE(AudioSystem::StartDevice());

  GameObject::Create("Ears")->AddComponent<AudioListener>();
  auto mixer = AudioMixer::Create({{"Master", ""}, {"SFX", "Master"}}, {{"Effects", "SFX"}});
  GameObject* emitter = GameObject::Create("Emitter");
  auto* source = emitter->AddComponent<AudioSource>();
  source->SetClip(Tone(1.0));
  source->SetLoop(true);
  source->SetSpatialBlend(1.0f);
  source->SetMinDistance(3.0f);
  source->SetMaxDistance(36.0f);
  source->SetOutputGroup(mixer->FindGroup("SFX"));

  struct Segment {
    float distance;
    float effectsDb;
    double expected;  // relative to the first segment
  };
  // Expected levels are 3 / distance, with distance held at 36: 6 m gives 3 / 6 = 0.5 and 48 m
  // gives 3 / 36 = 1 / 12. The last segment returns to 3 m, so its drop to about 0.25 comes from
  // the effects volume alone.
  const std::vector<Segment> segments = {
      {3.0f, 0.0f, 1.0},    {6.0f, 0.0f, 0.5},         {12.0f, 0.0f, 0.25},
      {24.0f, 0.0f, 0.125}, {48.0f, 0.0f, 1.0 / 12.0}, {3.0f, -12.0f, DecibelsToGain(-12.0f)},
  };
  Wait(0.2);
  // Position and volume are set before Play so that a stretch keeps one level throughout. The 0.2
  // s of silence after each 0.3 s of tone separates the stretches in the recording.
  for (const Segment& s : segments) {
    emitter->transform().SetPosition({0.0f, 0.0f, s.distance});
    mixer->SetFloat("Effects", s.effectsDb);
    source->Play();
    Wait(0.3);
    source->Stop();
    Wait(0.2);
  }
  core::Runtime::Reset();
  AudioSystem::Stop();  // closes the device, which finishes the file

  const std::vector<double> levels = brasswold::testing::RecordedStretchLevels(recording);
  std::string heard;
  for (double l : levels) heard += std::to_string(l) + " ";
  // Fatal, because the loop below pairs levels with segments by index.
  ASSERT_EQ(levels.size(), segments.size()) << "levels: " << heard;
  for (size_t i = 0; i < segments.size(); ++i) {
    ::testing::Test::RecordProperty("level" + std::to_string(i),
                                    std::to_string(levels[i] / levels[0]));
    // Dividing by the first level cancels the absolute loudness of the recording. The tolerance is
    // a tenth of the expected value, so 0.5 accepts 0.45 to 0.55.
    EXPECT_NEAR(levels[i] / levels[0], segments[i].expected, segments[i].expected * 0.1)
        << "segment " << i << " at " << segments[i].distance << " m, effects "
        << segments[i].effectsDb << " dB";
  }
}

TEST(NoDevice, TheGameRunsSilentlyWithOneWarningAndTheSameDecisions) {
  if (!std::getenv("BRASSWOLD_EXPECT_NO_DEVICE")) {
    GTEST_SKIP() << "runs as its own CTest entry without a sound driver";
  }
  core::Runtime::Reset();
  AudioSystem::Register();
  core::LogCapture log;
  EXPECT_FALSE(AudioSystem::StartDevice());
  int warnings = 0;
  // Counts whatever is not Info, so an error would break the total of one just as a second warning
  // would.
  for (const core::LogEntry& e : log.entries()) warnings += e.level != core::LogLevel::Info;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "without sound"));
  // Fatal, because nullBackend() is dereferenced below.
  ASSERT_EQ(AudioSystem::backendKind(), AudioBackendKind::Null);

  auto* source = GameObject::Create("Voice")->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Silent("Tone", 1.0));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioSystem::nullBackend()->plays().size(), 1u);
  core::Runtime::Reset();
}

}  // namespace
}  // namespace engine::audio

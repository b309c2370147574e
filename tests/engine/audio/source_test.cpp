// Sources, the listener and the null back end: when a voice plays and stops, the gain a source
// is heard at, where a sound is placed, and what the record says a listener would hear.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_backend.h"
#include "engine/core/core.h"

namespace engine::audio {
namespace {

using core::FrameDriver;
using core::GameObject;

// Runs sources against the null back end, which plays nothing aloud and records each play for the
// tests to read. Frames advance only when a test steps them, so timing does not depend on the real
// clock.
class SourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::Runtime::Reset();
    AudioSystem::Register();
    AudioSystem::StartNull();
    record_ = AudioSystem::nullBackend();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use record_
    // without a check.
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override { core::Runtime::Reset(); }

  // The game object owns the returned source. Nothing plays until Play is called, so a test can
  // finish the settings first and have them in the recorded play.
  static AudioSource* MakeSource(const char* name, Vector3 at, std::shared_ptr<AudioClip> clip) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* source = g->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }
  static AudioListener* MakeListener(const char* name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    return g->AddComponent<AudioListener>();
  }
  // Both groups start at 0 dB, a gain of 1, so a test sees just the volumes it sets itself.
  static std::shared_ptr<AudioMixer> Mixer() {
    return AudioMixer::Create({{"Master", ""}, {"SFX", "Master"}},
                              {{"MasterVolume", "Master"}, {"EffectsVolume", "SFX"}});
  }

  NullAudioBackend* record_ = nullptr;
};

TEST_F(SourceTest, AVoicePlaysForItsClipsLengthAtItsPitchAndALoopUntilStopped) {
  auto source = MakeSource("Shot", {}, AudioClip::Silent("Shot", 0.5));
  EXPECT_FALSE(source->isPlaying());
  source->SetPitch(2.0f);  // 0.25 s of real time
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // After 0.2 s the 0.25 s voice is still sounding; the next 0.1 s takes it past its end.
  FrameDriver::StepSeconds(0.2);
  EXPECT_TRUE(source->isPlaying());
  FrameDriver::StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());

  source->SetLoop(true);
  source->Play();
  // Two seconds are eight lengths of the clip at this pitch, so only the loop can keep it playing.
  FrameDriver::StepSeconds(2.0);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Disabling the source stops it too; a disabled source does not start.
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceTest, TheHeardGainIsVolumeTimesTheGroupChainTimesTheMasterAndNeverChangesVolume) {
  auto mixer = Mixer();
  auto routed = MakeSource("Routed", {}, AudioClip::Silent("A", 1.0));
  routed->SetVolume(0.8f);
  routed->SetOutputGroup(mixer->FindGroup("SFX"));
  auto unrouted = MakeSource("Unrouted", {}, AudioClip::Silent("B", 1.0));
  unrouted->SetVolume(0.8f);

  mixer->SetFloat("EffectsVolume", -6.0206f);
  mixer->SetFloat("MasterVolume", -6.0206f);
  AudioListener::SetVolume(0.5f);
  // Two halvings in the mixer give 0.25, and the listener's 0.5 brings 0.8 down to 0.1. The
  // unrouted source skips the mixer and is heard at 0.4.
  EXPECT_NEAR(routed->EffectiveGain(), 0.8f * 0.25f * 0.5f, 1e-4f);
  EXPECT_NEAR(unrouted->EffectiveGain(), 0.8f * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(routed->volume(), 0.8f);

  routed->Play();
  ASSERT_EQ(record_->plays().size(), 1u);
  EXPECT_EQ(record_->plays().back().group, "SFX");
  EXPECT_NEAR(record_->plays().back().heardGain, 0.8f * 0.25f * 0.5f, 1e-4f);

  // A group change reaches a playing voice at the next frame.
  mixer->SetFloat("EffectsVolume", 0.0f);
  FrameDriver::Step();
  ASSERT_NE(record_->voiceParams(routed->voice()), nullptr);
  // The voice's gain leaves out the listener's volume: 0.8 times 1.0 for SFX times 0.5 for Master
  // is 0.4. With the listener's 0.5 it would be 0.2, as heardGain counts it.
  EXPECT_NEAR(record_->voiceParams(routed->voice())->gain, 0.8f * 0.5f, 1e-4f);
}

TEST_F(SourceTest, TheRecordFollowsTheInverseDistanceLawClampedToTheSourcesRange) {
  MakeListener("Ears", {0, 0, 0});
  struct Case {
    float distance;
    float heard;
  };
  // Heard gain is 3 / distance with distance clamped to 3 through 36. So 1.5 m counts as 3 and
  // gives 1, and 72 m counts as 36 and gives 1 / 12.
  for (const Case& c : {Case{1.5f, 1.0f}, Case{3.0f, 1.0f}, Case{6.0f, 0.5f}, Case{12.0f, 0.25f},
                        Case{36.0f, 1.0f / 12.0f}, Case{72.0f, 1.0f / 12.0f}}) {
    auto source = MakeSource("Voice", {0, 0, c.distance}, AudioClip::Silent("Tone", 1.0));
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(3.0f);
    source->SetMaxDistance(36.0f);
    source->Play();
    // Sources from earlier cases are still there, so the check reads the newest record.
    EXPECT_NEAR(record_->plays().back().heardGain, c.heard, 1e-4f) << c.distance << " m";
  }
  // At the listener, distance does not count.
  auto flat = MakeSource("Flat", {0, 0, 30}, AudioClip::Silent("Tone", 1.0));
  // This source keeps the default spatial blend, so its 30 m must not lower the gain.
  flat->Play();
  EXPECT_FALSE(record_->plays().back().spatial);
  EXPECT_FLOAT_EQ(record_->plays().back().heardGain, 1.0f);
}

TEST_F(SourceTest, ASoundIsPlacedWhereItsObjectStandsWhenPlayIsCalled) {
  MakeListener("Ears", {0, 0, 0});
  auto source = MakeSource("Voice", {0, 0, 3}, AudioClip::Silent("Tone", 1.0));
  source->SetSpatialBlend(1.0f);
  source->SetMinDistance(3.0f);
  source->SetMaxDistance(36.0f);
  // Lets a frame pass with the source at 3 m. If Play used the position of the last frame, it
  // would record 3 m and a gain of 1 instead of 24 m and 3 / 24 = 0.125.
  FrameDriver::Step();
  // Moved and played in the same frame: the play is heard from the new place, not the old.
  source->transform().SetPosition({0, 0, 24});
  source->Play();
  EXPECT_FLOAT_EQ(record_->plays().back().distance, 24.0f);
  EXPECT_NEAR(record_->plays().back().heardGain, 0.125f, 1e-4f);
  // A one-shot stays where it was started while its source moves on.
  source->PlayOneShot(AudioClip::Silent("Once", 1.0), 0.5f);
  EXPECT_TRUE(record_->plays().back().oneShot);
  // This gain is the one-shot's scale before distance is applied; at 24 m the play is still
  // recorded with 0.5.
  EXPECT_NEAR(record_->plays().back().gain, 0.5f, 1e-6f);
  EXPECT_EQ(record_->plays().back().position, Vector3(0, 0, 24));
}

// The two listeners that must be passed over are created first, one with its object inactive and
// one with its component disabled, so creation order alone would pick the wrong one.
TEST_F(SourceTest, TheFirstActiveEnabledListenerHears) {
  AudioListener* hidden = MakeListener("Hidden", {0, 0, 100});
  hidden->gameObject()->SetActive(false);
  AudioListener* off = MakeListener("Off", {0, 0, 200});
  off->SetEnabled(false);
  AudioListener* ears = MakeListener("Ears", {0, 0, 10});
  EXPECT_EQ(AudioSystem::activeListener(), ears);
  auto source = MakeSource("Voice", {0, 0, 16}, AudioClip::Silent("Tone", 1.0));
  source->SetSpatialBlend(1.0f);
  source->Play();
  // From the ears at 10 m the source at 16 m is 6 m away. Measured from the hidden listener it
  // would be 84 m, and from the disabled one 184 m.
  EXPECT_FLOAT_EQ(record_->plays().back().distance, 6.0f);
  GameObject::Destroy(ears->gameObject());
  // The destroyed listener stops counting at once, without a frame step, and neither of the other
  // two may take its place.
  EXPECT_EQ(AudioSystem::activeListener(), nullptr);
}

TEST_F(SourceTest, ACopiedSourceTakesTheSettingsButNotWhatPlays) {
  auto source = MakeSource("Original", {}, AudioClip::Silent("Tone", 5.0));
  source->SetVolume(0.3f);
  source->SetLoop(true);
  source->Play();
  GameObject* copy = core::Instantiate(source->gameObject(), nullptr);
  auto* copied = copy->GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
  EXPECT_TRUE(copied->loop());
  EXPECT_FALSE(copied->isPlaying());
  EXPECT_TRUE(source->isPlaying());
  // Destroying the original lets its voice go; the copy plays on a voice of its own.
  copied->Play();
  GameObject::Destroy(source->gameObject());
  FrameDriver::Step();
  EXPECT_TRUE(copied->isPlaying());
  // Just the copy's voice is left. A count of two would mean the destroyed source's five-second
  // loop had leaked its voice.
  EXPECT_EQ(record_->playingVoices(), 1);
}

TEST_F(SourceTest, AResetStopsEverythingAndForgetsTheRecordAndTheMasterVolume) {
  auto source = MakeSource("Voice", {}, AudioClip::Silent("Tone", 5.0));
  source->Play();
  AudioListener::SetVolume(0.2f);
  // The back end object survives the reset, which is why record_ can still be read afterwards. The
  // master volume is static, so without this reset it would carry over into the next test.
  core::Runtime::Reset();
  EXPECT_TRUE(record_->plays().empty());
  EXPECT_EQ(record_->playingVoices(), 0);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(SourceTest, ARecordReusedOnceTheLogHasWrappedHoldsOnlyTheNewPlay) {
  // The oldest record gives way to the newest: nothing of the spatial, looping, long-named play
  // it held may show through the plain one-shot written over it.
  MakeListener("Ears", {0, 0, 0});
  auto* loud = MakeSource("A source with a name too long for any short string", {0, 0, 12},
                          AudioClip::Silent("A looping clip with a long name of its own", 1.0));
  loud->SetSpatialBlend(1.0f);
  loud->SetLoop(true);
  loud->SetPitch(1.5f);
  auto mixer = Mixer();
  loud->SetOutputGroup(mixer->FindGroup("SFX"));
  loud->Play();
  auto* quiet = MakeSource("Q", {}, AudioClip::Silent("q", 1.0));
  // Starts at 1 because the loud play already took one record. The log is then exactly full with
  // the loud play still at the front, and the next play has to reuse its slot.
  for (size_t i = 1; i < NullAudioBackend::kRecordCapacity; ++i) quiet->Play();
  ASSERT_EQ(record_->plays().front().object, loud->gameObject()->name());
  quiet->PlayOneShot(AudioClip::Silent("Once", 1.0), 1.0f);
  ASSERT_EQ(record_->plays().size(), NullAudioBackend::kRecordCapacity);
  // A reference into the log, not a copy: another play could overwrite what it shows, so no play
  // may come before the checks below.
  const PlayRecord& reused = record_->plays().back();
  EXPECT_EQ(reused.clip, "Once");
  EXPECT_EQ(reused.object, "Q");
  EXPECT_EQ(reused.group, "");
  EXPECT_FALSE(reused.spatial);
  EXPECT_FALSE(reused.loop);
  EXPECT_TRUE(reused.oneShot);
  EXPECT_FLOAT_EQ(reused.distance, 0.0f);
  EXPECT_FLOAT_EQ(reused.pitch, 1.0f);
  EXPECT_EQ(reused.position, Vector3(0, 0, 0));
  EXPECT_EQ(record_->plays().front().object, "Q");
  // The total keeps counting past the capacity, while the log's size stays at it.
  EXPECT_EQ(record_->totalPlays(), NullAudioBackend::kRecordCapacity + 1);
}

TEST(PlayLogTest, KeepsTheLatestPlaysInOrderThroughWrapsAndClears) {
  PlayLog log(3);
  auto frames = [&log] {
    std::vector<uint64_t> out;
    for (const PlayRecord& r : log) out.push_back(r.frame);
    return out;
  };
  // Append hands back the slot to fill in. With room for three, frames 4 and 5 push out 1 and 2.
  for (uint64_t f = 1; f <= 5; ++f) log.Append().frame = f;
  EXPECT_EQ(frames(), (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_EQ(log.front().frame, 3u);
  EXPECT_EQ(log.back().frame, 5u);
  log.Clear();
  EXPECT_TRUE(log.empty());
  log.Append().frame = 6;
  EXPECT_EQ(frames(), (std::vector<uint64_t>{6}));
  // Five plays since the clear, 6 to 10, wrap the log again and leave the last three.
  for (uint64_t f = 7; f <= 10; ++f) log.Append().frame = f;
  EXPECT_EQ(frames(), (std::vector<uint64_t>{8, 9, 10}));

  PlayLog partial(5);  // cleared before it ever filled
  for (uint64_t f = 1; f <= 2; ++f) partial.Append().frame = f;
  partial.Clear();
  // Two cleared plays and four new ones come to more than the capacity of five. A clear that still
  // counted the old ones would lose a new frame or show a stale one.
  for (uint64_t f = 3; f <= 6; ++f) partial.Append().frame = f;
  std::vector<uint64_t> out;
  for (const PlayRecord& r : partial) out.push_back(r.frame);
  EXPECT_EQ(out, (std::vector<uint64_t>{3, 4, 5, 6}));
}

}  // namespace
}  // namespace engine::audio

// The mixer asset: its group tree, its exposed parameters in decibels and the gain a group
// chain gives.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine::audio {
namespace {

using assets::Resources;
using testing::ScratchFolder;

// A volume of -6.0206 dB is a gain of one half. The exposed names differ from the group names on
// purpose of lookup: "Music" is a group here but not a parameter.
constexpr const char* kMixer = R"({
  "$type": "AudioMixer",
  "groups": [
    {"name": "Master"},
    {"name": "Music", "parent": "Master", "volume": -6.0206},
    {"name": "SFX", "parent": "Master"},
    {"name": "UI", "parent": "SFX"}
  ],
  "exposedParameters": [
    {"name": "MasterVolume", "group": "Master"},
    {"name": "EffectsVolume", "group": "SFX"}
  ]
})";

// Loads mixers through Resources from a real JSON file in a scratch folder. The resource root and
// the loaded assets are static state that outlives a test, so TearDown undoes both.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Register();
    Resources::SetRoot(root_.path());
  }
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetRoot("");
  }
  // Every call writes the same file name, so what an earlier call loaded is dropped first and the
  // load reads the text just written.
  std::shared_ptr<AudioMixer> Load(const std::string& json) {
    root_.WriteText("Mixer.json", json);
    Resources::UnloadAll();
    return Resources::Load<AudioMixer>("Mixer");
  }
  ScratchFolder root_;
};

// Gain is 10^(dB / 20), so -20 dB gives 0.1. From -80 dB down the result is expected to be
// silence.
TEST(DecibelsTest, ConvertToLinearGainWithSilenceAtMinus80) {
  struct Case {
    float db;
    float gain;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f},
                        Case{-80.0f, 0.0f}, Case{-120.0f, 0.0f}}) {
    EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-4f) << c.db << " dB";
  }
}

TEST_F(MixerTest, AGroupHearsItsOwnVolumeTimesEveryParentAndExposedNamesSetThem) {
  auto mixer = Load(kMixer);
  ASSERT_TRUE(mixer);
  auto ui = mixer->FindGroup("UI");
  auto music = mixer->FindGroup("Music");
  ASSERT_TRUE(ui && music);
  EXPECT_EQ(ui->parent()->name(), "SFX");
  EXPECT_EQ(ui->mixer(), mixer.get());
  EXPECT_NEAR(music->chainGain(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(ui->chainGain(), 1.0f);

  EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
  EXPECT_TRUE(mixer->SetFloat("EffectsVolume", -20.0f));
  // UI has its own 1.0 times 0.1 from SFX times 0.5 from Master, which is 0.05. Music is not under
  // SFX, so it gets 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(ui->chainGain(), 0.05f, 1e-4f);
  EXPECT_NEAR(music->chainGain(), 0.25f, 1e-3f);
  float db = 0.0f;
  EXPECT_TRUE(mixer->GetFloat("EffectsVolume", db));
  EXPECT_FLOAT_EQ(db, -20.0f);

  // A name the mixer does not expose changes nothing.
  EXPECT_FALSE(mixer->SetFloat("Music", -80.0f));
  EXPECT_FALSE(mixer->GetFloat("Music", db));
  EXPECT_NEAR(music->chainGain(), 0.25f, 1e-3f);

  EXPECT_TRUE(mixer->SetFloat("MasterVolume", -80.0f));
  // Compared exactly: a zero anywhere in the chain makes the whole product zero.
  EXPECT_EQ(ui->chainGain(), 0.0f);
}

TEST_F(MixerTest, AGroupKeepsItsMixerAliveAfterTheResourceIsDropped) {
  // The mixer pointer returned by Load is a temporary that dies with this statement. After
  // UnloadAll the test holds nothing but the group, which must still reach a whole mixer with its
  // four groups.
  std::shared_ptr<AudioMixerGroup> sfx = Load(kMixer)->FindGroup("SFX");
  Resources::UnloadAll();
  ASSERT_TRUE(sfx->mixer());
  EXPECT_EQ(sfx->mixer()->groupCount(), 4u);
}

TEST_F(MixerTest, AMalformedTreeIsRefusedNamingTheProblem) {
  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"$type": "AudioMixer", "groups": [{"name": "SFX", "parent": "Master"}]})",
       "parent \"Master\""},
      {R"({"$type": "AudioMixer", "groups": [{"name": "A"}, {"name": "A"}]})", "listed twice"},
      {R"({"$type": "AudioMixer", "groups": [{"name": "A"}],
           "exposedParameters": [{"name": "P", "group": "B"}]})",
       "unknown group \"B\""},
  };
  for (const Case& c : cases) {
    try {
      Load(c.json);
      // Reached when Load returns instead of throwing. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const assets::AssetError& e) {
      // The message must name both the faulty entry and the file it came from.
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Mixer.json"), std::string::npos) << e.what();
    }
  }
  // A mixer built in code has no file to name, so the same kind of mistake surfaces as
  // std::invalid_argument.
  EXPECT_THROW(AudioMixer::Create({{"A", "Nobody"}}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace engine::audio

// Clips: decoding, the mono down-mix for world sounds, and where clip resources are found.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace engine::audio {
namespace {

using assets::Resources;
using testing::ScratchFolder;

TEST(AudioClipTest, DecodesAStereoFileAndMixesItDownToTheMeanOfItsChannels) {
  ScratchFolder scratch;
  // Left and right differ, so a down-mix that took one channel would show.
  const std::string file =
      scratch.WriteWav("stereo.wav", 2, 22050, {0.5f, -0.5f, 0.25f, 0.75f, -1.0f, 0.0f});
  auto clip = AudioClip::Decode(file, "Stereo");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->frames(), 3);
  EXPECT_NEAR(clip->length(), 3.0 / 22050.0, 1e-9);
  const std::vector<float>& mono = clip->monoSamples();
  ASSERT_EQ(mono.size(), 3u);
  // Means per frame: (0.5 - 0.5) / 2 = 0, (0.25 + 0.75) / 2 = 0.5, (-1 + 0) / 2 = -0.5. The
  // tolerance leaves room for rounding to 16 bits.
  EXPECT_NEAR(mono[0], 0.0f, 1e-3f);
  EXPECT_NEAR(mono[1], 0.5f, 1e-3f);
  EXPECT_NEAR(mono[2], -0.5f, 1e-3f);
}

TEST(AudioClipTest, AFileThatIsNoSoundIsRefusedWithTheReason) {
  ScratchFolder scratch;
  std::string error;
  EXPECT_EQ(AudioClip::Decode(scratch.path() + "/missing.wav", "Missing", &error), nullptr);
  EXPECT_NE(error.find("missing.wav"), std::string::npos);
  const std::string text = scratch.WriteText("text.wav", "this is not a sound file");
  // Emptied so that the message from the missing file cannot satisfy the check below.
  error.clear();
  EXPECT_EQ(AudioClip::Decode(text, "Text", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Bytes from a download are held to a sample budget read from their header, before any
// sample memory is taken.
TEST(AudioClipTest, BytesDecodeWithinTheirSampleBudget) {
  ScratchFolder scratch;
  // 200 interleaved values on 2 channels are 100 frames. The budget counts samples, not frames, so
  // 200 is just enough and 199 is one too few.
  const std::string file = scratch.WriteWav("stereo.wav", 2, 8000, std::vector<float>(200, 0.25f));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = AudioClip::DecodeBytes(bytes, "Tone", 200);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 100);
  EXPECT_EQ(clip->channels(), 2);
  std::string error;
  EXPECT_FALSE(AudioClip::DecodeBytes(bytes, "Tone", 199, &error));
  EXPECT_EQ(error, "holds more than 199 samples");
  // 30 bytes end inside the WAV header, before any sample data. This check and the next look only
  // at the result, as error still holds text from the refusal above.
  EXPECT_FALSE(AudioClip::DecodeBytes(bytes.substr(0, 30), "Tone", 200, &error));
  EXPECT_FALSE(AudioClip::DecodeBytes("", "Tone", 200, &error));
}

TEST(AudioClipTest, ASilentClipHasALengthAndNoSamples) {
  auto clip = AudioClip::Silent("Pause", 0.5, 8000);
  // 0.5 s at 8000 Hz gives 4000 frames, yet samples() stays empty, so frames() must not be used as
  // the size of that buffer.
  EXPECT_EQ(clip->frames(), 4000);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  EXPECT_TRUE(clip->samples().empty());
  EXPECT_EQ(AudioClip("Named").length(), 0.0);
}

// Points the resource root and the sound root at separate folders, so a test decides which root
// holds a file. Both roots and the loaded assets are shared through static calls, so TearDown
// resets them to keep one test's clips out of the next. It runs before the folder members are
// destroyed.
class ClipResources : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Register();
    Resources::SetRoot(resources_.path());
    AudioClips::SetSoundRoot(sounds_.path());
  }
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetRoot("");
    AudioClips::SetSoundRoot("");
  }
  // The labels must differ: process id and test name are the same for both members, so only the
  // label keeps their paths apart.
  ScratchFolder resources_{"resources"};
  ScratchFolder sounds_{"sounds"};
};

TEST_F(ClipResources, AClipIsFoundInTheResourcesBeforeTheGeneratedSoundsAndIsShared) {
  sounds_.WriteWav("Audio/Hit.wav", 1, 8000, {0.1f, 0.2f});
  // The request leaves out the ".wav" extension, and the clip's name is the last part of the path.
  auto generated = Resources::Load<AudioClip>("Audio/Hit");
  ASSERT_TRUE(generated);
  EXPECT_EQ(generated->name(), "Hit");
  EXPECT_EQ(generated->frames(), 2);
  // Compares pointers, so a second clip decoded from the same file would fail here.
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Hit"), generated);

  // An authored file of the same path wins over the generated one.
  Resources::UnloadAll();
  // The generated file stays in place, and the lengths tell the two apart: 2 frames for the
  // generated clip, 3 for the authored one. The unload above keeps the already loaded clip from
  // answering the next request.
  resources_.WriteWav("Audio/Hit.wav", 1, 8000, {0.1f, 0.2f, 0.3f});
  auto authored = Resources::Load<AudioClip>("Audio/Hit");
  ASSERT_TRUE(authored);
  EXPECT_EQ(authored->frames(), 3);
}

TEST_F(ClipResources, AMissingOrBrokenClipLoadsAsNone) {
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Nothing"), nullptr);
  sounds_.WriteText("Audio/Broken.wav", "not a sound");
  // Set up after the load of the missing clip, so the message checked below belongs to the broken
  // one. It must name "Broken.wav", with the extension that the request lacks.
  core::LogCapture log;
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(core::LogLevel::Error, "Broken.wav"));
}

}  // namespace
}  // namespace engine::audio

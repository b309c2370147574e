// The settings' volumes on the audio: the listener's master volume, the mixer's four
// parameters, tagged sources by their bus, untagged sources as effects, and the authored
// volume that scaling always starts from.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/settings/game_audio_source.h"
#include "game/settings/game_settings.h"

namespace brasswold::settings::testing {
namespace {

namespace fs = std::filesystem;
using engine::audio::AudioListener;
using engine::audio::AudioMixer;
using engine::audio::AudioSource;
using engine::core::GameObject;

// Creates sources in code, changes the settings' volumes and compares what reaches the listener,
// the mixer and each source. Without a bound mixer the master sits on the listener and each
// source's volume is its authored volume times its bus. With one, the listener goes to 1 and the
// mixer scales the sources routed into it, while other sources get master and bus multiplied into
// their own volume. SetUp gives each test its own preference file and a null audio system, then
// starts the settings afresh.
class AudioVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate
    // directories.
    dir_ = fs::temp_directory_path() /
           ("bw-volumes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Set before the settings are reset and started, so that they load from this test's file.
    engine::platform::Preferences::SetFilePath((dir_ / "preferences.json").string());
    engine::core::Runtime::Reset();
    engine::audio::AudioSystem::StartNull();
    GameSettings::ResetForProgramStart();
    engine::core::SceneManager::Register("Tests/Volumes/Empty", [](engine::core::Scene&) {});
    GameSettings::Bootstrap();
  }
  void TearDown() override {
    // The objects go first, then the settings and the store. The directory is removed last, when
    // nothing uses the file in it any more.
    engine::core::Runtime::Reset();
    GameSettings::ResetForProgramStart();
    engine::platform::Preferences::Unload();
    fs::remove_all(dir_);
  }
  // Without withUi the UI group still exists, but no parameter is exposed for it.
  static std::shared_ptr<AudioMixer> Mixer(bool withUi = true) {
    std::vector<AudioMixer::ExposedParameter> exposed = {{GameSettings::kMasterParameter, "Master"},
                                                         {GameSettings::kMusicParameter, "Music"},
                                                         {GameSettings::kSfxParameter, "SFX"}};
    if (withUi) exposed.push_back({GameSettings::kUiParameter, "UI"});
    return AudioMixer::Create(
        {{"Master", ""}, {"Music", "Master"}, {"SFX", "Master"}, {"UI", "Master"}}, exposed);
  }
  static AudioSource* Untagged(const char* name, float volume) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetVolume(volume);
    return source;
  }
  static GameAudioSource* Tagged(const char* name, GameAudioBus bus, float volume) {
    GameObject* g = GameObject::Create(name);
    auto* source = g->AddComponent<AudioSource>();
    auto* tag = g->AddComponent<GameAudioSource>();
    tag->Configure(bus, volume, source);
    return tag;
  }
  static float Db(const std::shared_ptr<AudioMixer>& mixer, const char* name) {
    float db = 0.0f;
    // The lookup fails for a parameter the mixer does not expose, so a zero returned for that
    // reason is reported here.
    EXPECT_TRUE(mixer->GetFloat(name, db));
    return db;
  }

  fs::path dir_;
};

TEST_F(AudioVolumes, WithoutAMixerTheListenerCarriesTheMasterAndSourcesTheirBus) {
  AudioSource* untagged = Untagged("Crackle", 1.0f);
  GameAudioSource* music = Tagged("Music", GameAudioBus::Music, 0.5f);
  GameAudioSource* ui = Tagged("Click", GameAudioBus::UI, 1.0f);
  GameSettings::SetMasterVolume(0.5f);
  GameSettings::SetSfxVolume(0.8f);
  GameSettings::SetMusicVolume(0.6f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
  EXPECT_FLOAT_EQ(untagged->volume(), 0.8f);
  // Gives 0.3. The master is left out because the listener already applies it, and counting it
  // here as well would halve the sound twice.
  EXPECT_FLOAT_EQ(music->Source()->volume(), 0.5f * 0.6f);
  EXPECT_FLOAT_EQ(ui->Source()->volume(), 0.8f) << "the interface bus follows the effects";
}

TEST_F(AudioVolumes, WithAMixerItsParametersScaleTheRoutedSourcesAndTheRestTakeTheMaster) {
  auto mixer = Mixer();
  AudioSource* routed = Untagged("Routed", 1.0f);
  routed->SetOutputGroup(mixer->FindGroup("SFX"));
  AudioSource* stray = Untagged("Stray", 1.0f);
  // A group of another mixer does not count as routed into the bound one.
  stray->SetOutputGroup(Mixer()->FindGroup("SFX"));
  GameSettings::SetMasterVolume(0.5f);
  GameSettings::SetSfxVolume(0.8f);
  // The volumes were set before the mixer was bound, so binding itself has to push them into the
  // parameters.
  GameSettings::BindAudioMixer(mixer);
  // Master and effects now come from the mixer. A listener still at 0.5 would apply the master a
  // second time.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FLOAT_EQ(routed->volume(), 1.0f);
  // The gain of 0.4 comes wholly from the mixer, since the source's own volume stays at 1.
  EXPECT_NEAR(routed->EffectiveGain(), 0.5f * 0.8f, 1e-4f);
  // Neither the listener nor the bound mixer scales this source, so its own volume carries both
  // factors: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(stray->volume(), 0.8f * 0.5f);
  // Half volume in decibels is 20 * log10(0.5) = -6.0206. The effects at 0.8 come to about -1.94.
  EXPECT_NEAR(Db(mixer, GameSettings::kMasterParameter), -6.0206f, 1e-3f);
  EXPECT_NEAR(Db(mixer, GameSettings::kSfxParameter), 20.0f * std::log10(0.8f), 1e-3f);
  EXPECT_NEAR(Db(mixer, GameSettings::kUiParameter), 20.0f * std::log10(0.8f), 1e-3f);
  GameSettings::SetMusicVolume(0.0f);
  // The logarithm of zero has no finite value, so silence is given as the floor of -80.
  EXPECT_FLOAT_EQ(Db(mixer, GameSettings::kMusicParameter), -80.0f);

  // A mixer that lacks a parameter leaves that bus alone and the others work.
  auto partial = Mixer(false);
  GameSettings::BindAudioMixer(partial);
  EXPECT_NEAR(Db(partial, GameSettings::kSfxParameter), 20.0f * std::log10(0.8f), 1e-3f);
  // Unbinding hands the master back to the listener.
  GameSettings::BindAudioMixer(nullptr);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
}

TEST_F(AudioVolumes, ScalingStartsFromTheAuthoredVolumeEveryTimeAndNeverCompounds) {
  AudioSource* untagged = Untagged("Crackle", 0.9f);
  GameAudioSource* tagged = Tagged("Hum", GameAudioBus::Sfx, 0.9f);
  auto* persistent = Untagged("Persistent", 0.9f);
  // Keeps this source through the scene loads in the loop, so it is the one that meets repeated
  // scaling.
  engine::core::SceneManager::DontDestroyOnLoad(persistent->gameObject());
  GameSettings::SetSfxVolume(0.5f);
  // Each pass scales again in four ways. From the authored 0.9 the result stays 0.45, while
  // scaling the scaled value would give 0.225 the second time.
  for (int i = 0; i < 3; ++i) {
    GameSettings::RefreshAudioSources();
    GameSettings::ApplyAll();
    engine::core::SceneManager::LoadImmediate("Tests/Volumes/Empty");
    GameSettings::SetSfxVolume(0.5f);
  }
  EXPECT_FLOAT_EQ(persistent->volume(), 0.45f) << "scaled once, not once per load";
  EXPECT_FLOAT_EQ(tagged->BaseVolume(), 0.9f);
  // (the scene's own sources went with their scene)
  EXPECT_FALSE(untagged->alive());

  // Code that sets a new volume sets the new authored volume.
  persistent->SetVolume(0.6f);
  // The new 0.6 was set while effects stood at 0.5. Full effects volume gives it back unchanged,
  // and half gives 0.3, not the 0.45 of the old authored volume.
  GameSettings::SetSfxVolume(1.0f);
  EXPECT_FLOAT_EQ(persistent->volume(), 0.6f);
  GameSettings::SetSfxVolume(0.5f);
  EXPECT_FLOAT_EQ(persistent->volume(), 0.3f);
}

TEST_F(AudioVolumes, ASourceMadeInADestroyedSourcesPlaceStartsFromItsOwnVolume) {
  GameSettings::SetSfxVolume(0.5f);
  AudioSource* first = Untagged("First", 1.0f);
  GameSettings::RefreshAudioSources();
  ASSERT_FLOAT_EQ(first->volume(), 0.5f);
  GameObject::Destroy(first->gameObject());
  // The step lets the destruction take effect before the next source is created.
  engine::core::FrameDriver::Step();
  // Very likely the freed slot: it must not inherit the first source's authored volume.
  AudioSource* second = Untagged("Second", 0.2f);
  GameSettings::RefreshAudioSources();
  // 0.2 * 0.5 = 0.1. Had it inherited the first source's authored 1.0, it would be 0.5.
  EXPECT_FLOAT_EQ(second->volume(), 0.1f);
}

TEST_F(AudioVolumes, ATaggedSourceAppliesItselfWhenEnabled) {
  GameSettings::SetMusicVolume(0.25f);
  GameObject* g = GameObject::Create("Late");
  // Inactive while it is put together, so that the components are enabled only by SetActive below.
  g->SetActive(false);
  auto* source = g->AddComponent<AudioSource>();
  auto* tag = g->AddComponent<GameAudioSource>();
  tag->Configure(GameAudioBus::Music, 0.8f, nullptr);
  EXPECT_EQ(tag->Source(), source) << "none given: the source on its own object";
  // Overwrites whatever Configure may have applied, so the 0.2 expected below can only come from
  // enabling.
  source->SetVolume(1.0f);
  g->SetActive(true);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f * 0.25f);
}

}  // namespace
}  // namespace brasswold::settings::testing

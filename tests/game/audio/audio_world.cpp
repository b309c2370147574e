/*
 * Builds and removes the isolated world in which the audio tests run. SetUp prepares a private
 * directory, a fresh game, the null back end and one scene whose content is supplied later.
 * StartService then writes the resource files, runs the startup hooks, loads the scene and steps a
 * frame; tuningJson, clipSeconds and withLibrary are read during that call, so a test sets them
 * beforehand. TearDown undoes the process-wide settings, since the next test shares them.
 */
#include "tests/game/audio/audio_world.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/preferences.h"
#include "game/settings/game_settings.h"
#include "game/updates/remote_content.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::audio::testing {

namespace {

namespace fs = std::filesystem;
using engine::assets::Resources;
using nlohmann::json;

constexpr const char* kScene = "Tests/Audio/Scene";

// A missing or malformed file makes the parse throw, which fails the test at this point.
json ReadShipped(const std::string& path) {
  std::ifstream in(std::string(BRASSWOLD_ASSET_DIR) + "/resources/" + path + ".json");
  return json::parse(in);
}

// An output stream does not create directories, so they are made first. The temporary stream
// closes at the end of its statement, so the file is complete before anything loads it.
void Write(const fs::path& file, const json& j) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << j.dump(2);
}

}  // namespace

void AudioWorld::SetUp() {
  // Process id plus test name keeps tests running in parallel processes out of each other's files.
  dir_ =
      fs::temp_directory_path() / ("bw-audio-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  engine::platform::Preferences::SetFilePath((dir_ / "preferences.json").string());
  Resources::UnloadAll();
  updates::RemoteContent::Reset();
  brasswold::testing::StartFreshGame();
  engine::core::Runtime::SetDevMode(true);
  engine::audio::AudioSystem::StartNull();
  // The callback reads build_ when the scene loads, so one registration serves every later
  // LoadScene. An empty build_ is skipped, as calling an empty std::function throws.
  engine::core::SceneManager::Register(kScene, [this](engine::core::Scene&) {
    if (build_) build_();
  });
}

void AudioWorld::TearDown() {
  // Goes first, so the running game is gone before the settings and resources it uses.
  engine::core::Runtime::Reset();
  engine::core::Runtime::SetDevMode(false);
  settings::GameSettings::ResetForProgramStart();
  Resources::UnloadAll();
  // WriteResources pointed the root into dir_, which is deleted below.
  Resources::SetRoot("");
  engine::platform::Preferences::Unload();
  fs::remove_all(dir_);
}

void AudioWorld::WriteResources() const {
  const fs::path root = dir_ / "resources";
  Write(root / "Brasswold/AudioMixer.json", ReadShipped("Brasswold/AudioMixer"));
  json library = ReadShipped("BrasswoldAudio");
  library["cueTuning"] = json::parse(tuningJson);
  // Without the library only this file is left out; its content is still read above, because the
  // loop below takes the clip paths from it.
  if (withLibrary) Write(root / "BrasswoldAudio.json", library);
  Resources::SetRoot(root.string());
  // Every clip the library and the combat defaults name plays as silence of a known length.
  std::vector<std::string> paths = {"Audio/Combat/DefaultFire", "Audio/Combat/DefaultImpact",
                                    "Audio/Combat/ObstacleDestruction"};
  for (const auto& [key, value] : library.items()) {
    // Only top-level strings that begin with "Audio/" count as clips; arrays such as cueTuning are
    // passed over.
    if (value.is_string() && value.get<std::string>().rfind("Audio/", 0) == 0) {
      paths.push_back(value.get<std::string>());
    }
  }
  for (const std::string& path : paths) {
    // The clip is named after the last part of its path, so "Audio/Match/Kill" becomes "Kill".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    Resources::Override<engine::audio::AudioClip>(
        path, engine::audio::AudioClip::Silent(name, clipSeconds));
  }
}

GameAudioService* AudioWorld::StartService(std::function<void()> build) {
  WriteResources();
  // The hooks create the service, so the resource root has to be in place by now.
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  if (!build) build = [] { MakeListener({0, 0, 0}); };
  LoadScene(std::move(build));
  engine::core::FrameDriver::Step();
  return GameAudioService::Instance();
}

void AudioWorld::LoadScene(std::function<void()> build) {
  // Has to be set before the load, which runs the registered callback and through it build_.
  build_ = std::move(build);
  engine::core::SceneManager::LoadImmediate(kScene);
  ++scenes_;
}

engine::core::GameObject* AudioWorld::MakeListener(engine::Vector3 at) {
  auto* g = engine::core::GameObject::Create("Listener");
  g->transform().SetPosition(at);
  g->AddComponent<engine::audio::AudioListener>();
  return g;
}

common::AudioClipPtr AudioWorld::Clip(const std::string& path) {
  return Resources::Load<engine::audio::AudioClip>(path);
}

// Dereferences the back end started in SetUp, so it is valid only while that null back end is
// running.
engine::audio::NullAudioBackend& AudioWorld::Record() const {
  return *engine::audio::AudioSystem::nullBackend();
}

// Returns copies taken at the time of the call, which do not follow the voices afterwards. Without
// a service the loop does not run and the list is empty.
std::vector<GameAudioService::VoiceState> AudioWorld::PlayingVoices() const {
  std::vector<GameAudioService::VoiceState> out;
  GameAudioService* s = GameAudioService::Instance();
  for (int i = 0; s && i < GameAudioService::MaxWorldVoices; ++i) {
    if (s->Voice(i).playing) out.push_back(s->Voice(i));
  }
  return out;
}

}  // namespace brasswold::audio::testing

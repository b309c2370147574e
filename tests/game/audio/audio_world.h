#pragma once
// A small world for the game's audio tests: a preference file and a resource root of their
// own holding the real mixer and a library like the shipped one (its tuning set by the test),
// every library clip replaced by silence of a known length, the null back end recording, and
// the audio service created the way the game creates it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/null_backend.h"
#include "engine/core/core.h"
#include "game/audio/game_audio_service.h"

namespace brasswold::audio::testing {

class AudioWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The library's cueTuning array (JSON); set before StartService.
  std::string tuningJson = "[]";
  // Length of every library clip, in seconds at pitch 1.
  double clipSeconds = 1.0;
  // Whether the resource root holds a library at all.
  bool withLibrary = true;

  // Creates the service (before-first-scene stage), loads a scene built by `build` and runs
  // one frame so the service binds the mixer.
  GameAudioService* StartService(std::function<void()> build = {});
  // Loads another scene, built by `build`.
  void LoadScene(std::function<void()> build);
  // A listener object at a position (the default scene has one at the origin).
  static engine::core::GameObject* MakeListener(engine::Vector3 at);
  // The library's clip at a path ("Audio/Match/Kill").
  static common::AudioClipPtr Clip(const std::string& path);

  engine::audio::NullAudioBackend& Record() const;
  // The world voices playing now, in pool order.
  std::vector<GameAudioService::VoiceState> PlayingVoices() const;

 private:
  void WriteResources() const;
  std::filesystem::path dir_;
  std::function<void()> build_;
  int scenes_ = 0;
};

}  // namespace brasswold::audio::testing

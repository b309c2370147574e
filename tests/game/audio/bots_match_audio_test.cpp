// A whole bots match with the shipped sounds on the null back end: what the record shows of
// the world voices. Never more than 20 play at once, distant bots' sounds are culled while the
// player's play at any distance, the player's sounds keep the larger share of the loudness
// budget, and every match event that makes a sound reaches a voice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_backend.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/audio/game_audio_service.h"
#include "game/headless/headless_match.h"
#include "game/settings/game_settings.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::audio::testing {
namespace {

namespace fs = std::filesystem;

struct Observed {
  int peakVoices = 0;
  int framesWithBoth = 0;
  int framesPlayerLouder = 0;
  double worstForegroundSum = 0.0;
  double worstBackgroundSum = 0.0;
  int farBackground = 0;  // world plays of others heard from beyond 36 m
  int foregroundPlays = 0;
  std::set<std::string> clips;
};

struct MatchCase {
  common::GameModeKind mode;
  int32_t seed;
  std::vector<std::string> clips;  // clips the match must have played
};

class BotsMatchAudio : public ::testing::TestWithParam<MatchCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bw-match-audio-" + std::to_string(getpid()) + "-" +
                                        std::to_string(static_cast<int>(GetParam().mode)));
    fs::create_directories(dir_);
    engine::platform::Preferences::SetFilePath((dir_ / "preferences.json").string());
    engine::assets::Resources::UnloadAll();
    brasswold::testing::StartFreshGame();
    engine::audio::AudioSystem::StartNull();
    engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    settings::GameSettings::ResetForProgramStart();
    engine::assets::Resources::UnloadAll();
    engine::platform::Preferences::Unload();
    fs::remove_all(dir_);
  }
  // Samples the voices and the fresh plays of every frame.
  void Observe() {
    GameAudioService* s = GameAudioService::Instance();
    if (!s) return;
    double foreground = 0.0, background = 0.0;
    int playing = 0;
    for (int i = 0; i < GameAudioService::MaxWorldVoices; ++i) {
      const GameAudioService::VoiceState v = s->Voice(i);
      if (!v.playing) continue;
      ++playing;
      (v.foreground ? foreground : background) += v.volume;
    }
    seen_.peakVoices = std::max(seen_.peakVoices, playing);
    seen_.worstForegroundSum = std::max(seen_.worstForegroundSum, foreground);
    seen_.worstBackgroundSum = std::max(seen_.worstBackgroundSum, background);
    if (foreground > 0.0 && background > 0.0) {
      ++seen_.framesWithBoth;
      if (foreground > background) ++seen_.framesPlayerLouder;
    }
    // A voice keeps the sound it started for the rest of its frame, so it tells whose it was.
    const engine::audio::NullAudioBackend& record = *engine::audio::AudioSystem::nullBackend();
    const auto& plays = record.plays();
    const uint64_t fresh = record.totalPlays() - recorded_;
    recorded_ = record.totalPlays();
    for (size_t k = plays.size() - std::min<size_t>(fresh, plays.size()); k < plays.size(); ++k) {
      const engine::audio::PlayRecord& p = plays[k];
      if (p.object.rfind("WorldVoice_", 0) != 0) continue;
      seen_.clips.insert(p.clip);
      const bool mine = s->Voice(std::stoi(p.object.substr(11))).foreground;
      seen_.foregroundPlays += mine ? 1 : 0;
      if (p.distance > GameAudioService::kAudibleRadius) seen_.farBackground += mine ? 0 : 1;
    }
  }

  fs::path dir_;
  Observed seen_;
  uint64_t recorded_ = 0;
};

TEST_P(BotsMatchAudio, TheRecordShowsThePoolTheCullAndThePlayerInFront) {
  ASSERT_NE(GameAudioService::Instance(), nullptr);
  ASSERT_NE(GameAudioService::Library(), nullptr) << "the shipped library loads with its clips";
  const int hook =
      engine::core::Runtime::AddHook(engine::core::FramePhase::FrameEnd, [this] { Observe(); });
  headless::HeadlessMatchOptions options;
  options.mode = GetParam().mode;
  options.seed = GetParam().seed;
  options.timeLimit = 45.0;
  headless::HeadlessMatchResult result;
  std::string message;
  const auto status = headless::RunHeadlessMatch(options, result, message);
  engine::core::Runtime::RemoveHook(hook);
  ASSERT_NE(status, headless::HeadlessMatchStatus::Failed) << message;
  const GameAudioService::WorldCueCounts counts = GameAudioService::Instance()->Counts();

  EXPECT_GT(counts.played, 100);
  EXPECT_LE(seen_.peakVoices, GameAudioService::MaxWorldVoices);
  EXPECT_GE(seen_.peakVoices, 4) << "a fight keeps several voices busy";
  EXPECT_GT(counts.tooFar, 0) << "bots fighting across the arena are culled";
  EXPECT_EQ(seen_.farBackground, 0) << "only the player's own sounds play from beyond 36 m";
  EXPECT_GT(seen_.foregroundPlays, 10);
  // The budget: the player's voices together never pass 0.52, the rest never pass 0.22.
  EXPECT_LE(seen_.worstForegroundSum, GameAudioService::kForegroundBudget + 1e-4);
  EXPECT_LE(seen_.worstBackgroundSum, GameAudioService::kBackgroundBudget + 1e-4);
  ASSERT_GT(seen_.framesWithBoth, 0);
  EXPECT_GT(seen_.framesPlayerLouder, seen_.framesWithBoth * 9 / 10)
      << "while both play, the player's sounds are the louder";
  for (const std::string& clip : GetParam().clips) {
    EXPECT_TRUE(seen_.clips.contains(clip)) << clip << " never played";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BotsMatchAudio,
                         ::testing::Values(MatchCase{common::GameModeKind::Annihilation,
                                                     3,
                                                     {"DefaultFire", "DefaultImpact", "Damage",
                                                      "Death", "Respawn", "Reload"}},
                                           MatchCase{common::GameModeKind::BattleRoyale,
                                                     7,
                                                     {"DefaultFire", "CrateImpact", "GemPickup",
                                                      "ObstacleDestruction", "Death"}}),
                         [](const auto& info) { return std::string(ToString(info.param.mode)); });

}  // namespace
}  // namespace brasswold::audio::testing

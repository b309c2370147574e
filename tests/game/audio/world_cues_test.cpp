// The audio service's world sounds: the voice pool and its stealing score, the distance cull,
// the repeat throttle, the loudness budget, the pitch generator, the listener, the placement
// around the player's hero and what every scene load resets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/audio/game_audio_service.h"
#include "tests/fakes/match_fixture.h"
#include "tests/game/audio/audio_world.h"

namespace brasswold::audio::testing {
namespace {

using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;

// Clips outside the library: untuned, so importance 0.3, gain 0.55 and pitch spread 0.025.
std::vector<common::AudioClipPtr> DistinctClips(int n, double seconds = 2.0) {
  std::vector<common::AudioClipPtr> clips;
  for (int i = 0; i < n; ++i) {
    clips.push_back(engine::audio::AudioClip::Silent("Clip" + std::to_string(i), seconds));
  }
  return clips;
}

class WorldCues : public AudioWorld {
 protected:
  // Fills every voice with an untuned non-local sound at the listener (score 1.3).
  void FillPool() {
    for (const common::AudioClipPtr& clip : DistinctClips(GameAudioService::MaxWorldVoices)) {
      ASSERT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 0}, false, 1.0f));
    }
    ASSERT_EQ(GameAudioService::ActiveWorldVoices(), GameAudioService::MaxWorldVoices);
  }
};

TEST_F(WorldCues, ANewSoundStealsOnlyAVoiceItStrictlyOutranks) {
  StartService();
  FillPool();
  auto late = engine::audio::AudioClip::Silent("Late", 2.0);
  // Equal score: the new sound is dropped and the old ones play on.
  EXPECT_FALSE(GameAudioService::PlayWorld(late, {0, 0, 0}, false, 1.0f));
  EXPECT_EQ(GameAudioService::Instance()->Counts().outranked, 1);

  // A local sound at 36 m scores 2 + 0.3 - 1 = 1.3, like a non-local one at the hero: no steal.
  EXPECT_FALSE(GameAudioService::PlayWorld(late, {0, 0, 36}, true, 1.0f));
  // Closer than 36 m it outranks them all and takes the first voice of the pool.
  EXPECT_TRUE(GameAudioService::PlayWorld(late, {0, 0, 35}, true, 1.0f));
  EXPECT_EQ(Record().plays().back().object, "WorldVoice_0");
  EXPECT_EQ(Record().plays().back().clip, "Late");
  EXPECT_EQ(GameAudioService::ActiveWorldVoices(), GameAudioService::MaxWorldVoices);

  // The least important busy voice goes next: a farther sound scored lower than the rest.
  GameAudioService* s = GameAudioService::Instance();
  EXPECT_GT(s->Voice(0).importance, s->Voice(1).importance);
  EXPECT_TRUE(GameAudioService::PlayWorld(DistinctClips(1)[0], {0, 0, 1}, true, 1.0f));
  EXPECT_EQ(Record().plays().back().object, "WorldVoice_1");
}

TEST_F(WorldCues, BeyondThirtySixMetresOnlyThePlayersOwnSoundsPlay) {
  StartService();
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.5);
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {0, 0, 36.5f}, false, 1.0f));
  EXPECT_EQ(GameAudioService::Instance()->Counts().tooFar, 1);
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 36.5f}, true, 1.0f));
  // The voice holds beyond its range at the level of 36 m.
  EXPECT_NEAR(Record().plays().back().distance, 36.5f, 1e-4f);
}

TEST_F(WorldCues, OneClipFromTwoBotsWithinTheThrottlePlaysOnceAndFromThePlayerTwice) {
  StartService();
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.5);
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {1, 0, 0}, false, 1.0f));
  FrameDriver::Step(0.03);
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {2, 0, 0}, false, 1.0f));
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 0}, true, 1.0f));
  // The player's play counts for the throttle too.
  FrameDriver::Step(0.03);
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {2, 0, 0}, false, 1.0f));
  FrameDriver::Step(0.05);
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {2, 0, 0}, false, 1.0f));
  EXPECT_EQ(GameAudioService::Instance()->Counts().repeated, 2);
}

TEST_F(WorldCues, WithoutAListenerNothingPlays) {
  StartService([] {});
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.5);
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {0, 0, 0}, true, 1.0f));
  EXPECT_FALSE(GameAudioService::PlayUltimateReady());
  GameAudioService::PlayKill({0, 0, 0});
  for (const auto& play : Record().plays()) EXPECT_NE(play.object.rfind("WorldVoice_", 0), 0u);
  EXPECT_EQ(GameAudioService::ActiveWorldVoices(), 0);
}

TEST_F(WorldCues, ThePlayersSoundsShareALargerBudgetThanTheRest) {
  tuningJson = R"([
    {"clip": "Audio/Match/Damage", "gain": 1}, {"clip": "Audio/Match/Kill", "gain": 1},
    {"clip": "Audio/Match/Death", "gain": 1}, {"clip": "Audio/Match/Respawn", "gain": 1}])";
  StartService();
  for (const char* path : {"Audio/Match/Damage", "Audio/Match/Kill", "Audio/Match/Death"}) {
    ASSERT_TRUE(GameAudioService::PlayWorld(Clip(path), {0, 0, 0}, true, 0.3f));
  }
  // Three foreground voices of 0.3 sum to 0.9: each is scaled to 0.3 × 0.52 / 0.9.
  for (const auto& v : PlayingVoices()) EXPECT_NEAR(v.volume, 0.3f * 0.52f / 0.9f, 1e-5f);
  // A background voice alone keeps its level up to 0.22.
  ASSERT_TRUE(GameAudioService::PlayWorld(Clip("Audio/Match/Respawn"), {0, 0, 0}, false, 0.2f));
  EXPECT_NEAR(GameAudioService::Instance()->Voice(3).volume, 0.2f, 1e-5f);
  // When the foreground voices end, the budget of the next frame lets the background alone.
  FrameDriver::Step();
  EXPECT_NEAR(GameAudioService::Instance()->Voice(0).volume, 0.3f * 0.52f / 0.9f, 1e-5f);
}

TEST_F(WorldCues, TheFirstPitchComesFromTheSeedAdvancedOnce) {
  StartService();
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.5);
  ASSERT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 0}, false, 1.0f));
  // 0x6D2B79F5 through x ^= x << 13, x ^= x >> 17, x ^= x << 5; low 16 bits 50975.
  EXPECT_EQ(GameAudioService::NextPitchState(GameAudioService::kPitchSeed), 0x40AEC71Fu);
  const float expected = 1.0f + (50975.0f / 32767.5f - 1.0f) * 0.025f;
  EXPECT_FLOAT_EQ(GameAudioService::Instance()->Voice(0).pitch, expected);
  EXPECT_FLOAT_EQ(Record().plays().back().pitch, expected);
  // Every pitch lies within 1 ± the spread.
  for (uint32_t x = 1, i = 0; i < 1000; ++i) {
    x = GameAudioService::NextPitchState(x);
    const float p = GameAudioService::PitchFor(x, 0.025f);
    ASSERT_GE(p, 0.975f);
    ASSERT_LE(p, 1.025f);
  }
}

TEST_F(WorldCues, TheListenerIsLookedUpAgainWhenTheKeptOneIsGoneOrInactive) {
  GameObject* kept = nullptr;
  StartService([&] { kept = MakeListener({0, 0, 0}); });
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.1);
  // Heard from the kept listener, a sound at 100 m is too far.
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {0, 0, 100}, false, 1.0f));

  kept->SetActive(false);
  GameObject* disabled = MakeListener({0, 0, 200});
  disabled->GetComponent<engine::audio::AudioListener>()->SetEnabled(false);
  GameObject* near = MakeListener({0, 0, 99});
  EXPECT_EQ(GameAudioService::Instance()->ListenerObject(), near);
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 100}, false, 1.0f));

  GameObject::Destroy(near);
  GameObject* fallback = GameAudioService::Instance()->ListenerObject();
  EXPECT_TRUE(fallback == kept || fallback == disabled)
      << "with no enabled listener left, any listener serves";
}

TEST_F(WorldCues, SoundsArePlacedAroundTheListenerAsTheyStandAroundThePlayersHero) {
  match::testing::Arena arena;
  StartService([&] {
    MakeListener({0, 20, -10});
    match::testing::ArenaOptions options;
    options.blue = 1;
    options.red = 1;
    arena = match::testing::BuildArena(options);
  });
  const Vector3 hero = arena.combatants[0].object->transform().position();
  ASSERT_TRUE(arena.combatants[0].match->IsPlayerControlled());
  auto clip = engine::audio::AudioClip::Silent("Shot", 0.1);
  ASSERT_TRUE(GameAudioService::PlayWorld(clip, hero + Vector3(3, 0, 0), false, 1.0f));
  EXPECT_NEAR(glm::length(Record().plays().back().position - Vector3(3, 20, -10)), 0.0f, 1e-3f);
  EXPECT_NEAR(Record().plays().back().distance, 3.0f, 1e-3f);
  // 36.5 m from the hero is too far, however near the listener that spot is.
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, hero + Vector3(0, 0, 36.5f), false, 1.0f));
}

TEST_F(WorldCues, ASceneLoadStopsTheVoicesForgetsTheThrottleAndRoutesEmittersToEffects) {
  GameObject* fighter = nullptr;
  StartService([&] {
    MakeListener({0, 0, 0});
    fighter = GameObject::Create("Fighter");
    fighter->AddComponent<CombatAudioEmitter>()->UseBuiltInDefaults();
  });
  // The first load already routed the emitter's own source.
  auto* own = fighter->GetComponent<engine::audio::AudioSource>();
  ASSERT_TRUE(own->outputGroup());
  EXPECT_EQ(own->outputGroup()->name(), "SFX");

  auto clip = engine::audio::AudioClip::Silent("Shot", 5.0);
  ASSERT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 0}, false, 1.0f));
  GameAudioService::PlayUiClip(clip);
  LoadScene([] { MakeListener({0, 0, 0}); });
  EXPECT_EQ(GameAudioService::ActiveWorldVoices(), 0);
  EXPECT_FALSE(GameAudioService::Instance()->UiSource()->isPlaying());
  // In the same instant, the same clip plays again: the throttle was forgotten.
  EXPECT_TRUE(GameAudioService::PlayWorld(clip, {0, 0, 0}, false, 1.0f));
}

TEST_F(WorldCues, ASecondServiceRemovesItselfAndTheFirstKeepsPlaying) {
  GameAudioService* service = StartService();
  GameObject* second = GameObject::Create("BrasswoldAudio");
  second->AddComponent<GameAudioService>();
  EXPECT_EQ(GameAudioService::Instance(), service);
  EXPECT_FALSE(second->alive());
  GameObject::Destroy(service->gameObject());
  EXPECT_EQ(GameAudioService::Instance(), nullptr);
  EXPECT_FALSE(GameAudioService::PlayWorld(DistinctClips(1)[0], {0, 0, 0}, true, 1.0f));
}

}  // namespace
}  // namespace brasswold::audio::testing

// The combat sound emitter: which clip each combat event plays, the two throttles, the crate
// hit, the own source without a library, and the ultimate-ready cue once per fill.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/ability_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/combat/ultimate_charge.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "tests/fakes/match_fixture.h"
#include "tests/game/audio/audio_world.h"

namespace brasswold::audio::testing {
namespace {

using engine::audio::AudioClip;
using engine::core::FrameDriver;
using engine::core::GameObject;

class EmitterTest : public AudioWorld {
 protected:
  static CombatAudioEmitter* MakeEmitter(const char* name, engine::Vector3 at = {0, 0, 0}) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* emitter = g->AddComponent<CombatAudioEmitter>();
    emitter->UseBuiltInDefaults();
    return emitter;
  }
  size_t PlaysOf(const std::string& clip) const {
    size_t n = 0;
    for (const auto& p : Record().plays()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  // An arena whose match is playing, with the player first in the roster.
  match::testing::Arena PlayingArena() {
    match::testing::Arena arena;
    StartService([&] {
      MakeListener({0, 0, 0});
      match::testing::ArenaOptions options;
      options.blue = 1;
      options.red = 1;
      arena = match::testing::BuildArena(options);
    });
    arena.controller->SelectMode(common::GameModeKind::Annihilation);
    // Through the countdown and the spawn protection.
    FrameDriver::StepSeconds(3.0);
    return arena;
  }
};

TEST_F(EmitterTest, TheEmitterPrefersTheProfilesClipsOverItsDefaults) {
  StartService();
  CombatAudioEmitter* emitter = MakeEmitter("Fighter");
  const common::AudioClipPtr fire = emitter->FireClip();
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->name(), "DefaultFire");
  EXPECT_EQ(emitter->ImpactClipFor(true)->name(), "DefaultImpact");

  auto weapon = std::make_shared<characters::WeaponDefinition>();
  auto weaponShot = std::make_shared<common::AudioClip>("WeaponShot");
  auto weaponHit = std::make_shared<common::AudioClip>("WeaponHit");
  weapon->ConfigureAudio(weaponShot, weaponHit, nullptr);
  emitter->SetWeaponProfile(weapon);
  EXPECT_EQ(emitter->FireClip(), weaponShot);
  EXPECT_EQ(emitter->ImpactClipFor(false), weaponHit);

  // An ultimate without an impact clip falls back to the weapon's, then to the default.
  auto ultimate = std::make_shared<characters::AbilityDefinition>();
  emitter->SetUltimateProfile(ultimate);
  EXPECT_EQ(emitter->ImpactClipFor(true), weaponHit);
  auto ultimateHit = std::make_shared<common::AudioClip>("UltimateHit");
  ultimate->ConfigureAudio(nullptr, ultimateHit);
  EXPECT_EQ(emitter->ImpactClipFor(true), ultimateHit);
  EXPECT_EQ(emitter->ImpactClipFor(false), weaponHit);
  emitter->SetWeaponProfile(nullptr);
  EXPECT_EQ(emitter->ImpactClipFor(false)->name(), "DefaultImpact");

  // Every cue is safe without a target or a profile.
  emitter->PlayTargetImpact(nullptr, false);
  emitter->PlayUltimateEmission(nullptr);
  emitter->PlayUltimateFinish(nullptr);
  emitter->SetUltimateProfile(nullptr);
  emitter->PlayUltimate();
}

TEST_F(EmitterTest, HitsOfOneEmitterShareAThrottleAndEmittersAreThrottledApart) {
  StartService();
  // Two hit clips, so the world's own repeat throttle does not couple the two emitters.
  auto weapon = [](const char* hit) {
    auto w = std::make_shared<characters::WeaponDefinition>();
    w->ConfigureAudio(nullptr, common::AudioClip::Silent(hit, 0.2), nullptr);
    return w;
  };
  CombatAudioEmitter* first = MakeEmitter("First");
  first->SetWeaponProfile(weapon("FirstHit"));
  CombatAudioEmitter* second = MakeEmitter("Second");
  second->SetWeaponProfile(weapon("SecondHit"));
  FrameDriver::Step(0.1);
  first->PlayImpact({1, 0, 0}, false);
  FrameDriver::Step(0.03);
  second->PlayImpact({1, 0, 0}, false);
  first->PlayImpact({1, 0, 0}, false);
  FrameDriver::Step(0.03);
  // 0.06 s after the first: past the world's 0.045 s, still inside the emitter's 0.07 s.
  first->PlayImpact({1, 0, 0}, false);
  EXPECT_EQ(PlaysOf("FirstHit"), 1u);
  EXPECT_EQ(PlaysOf("SecondHit"), 1u);
  FrameDriver::Step(0.03);
  first->PlayImpact({1, 0, 0}, false);
  EXPECT_EQ(PlaysOf("FirstHit"), 2u);
}

TEST_F(EmitterTest, EmissionsHaveTheirOwnThrottle) {
  StartService();
  CombatAudioEmitter* emitter = MakeEmitter("Caster");
  characters::UltimateVfxProfile profile;
  profile.emissionClip = common::AudioClip::Silent("Emission", 0.2);
  FrameDriver::Step(0.1);
  emitter->PlayUltimateEmission(&profile);
  emitter->PlayImpact({0, 0, 0}, false);  // a hit does not hold an emission back
  FrameDriver::Step(0.05);
  emitter->PlayUltimateEmission(&profile);
  FrameDriver::Step(0.01);
  emitter->PlayUltimateEmission(&profile);
  EXPECT_EQ(PlaysOf("Emission"), 2u);
  EXPECT_EQ(PlaysOf("DefaultImpact"), 1u);
}

TEST_F(EmitterTest, ACrateHitPlaysTheCrateClipAtTheCrate) {
  StartService();
  CombatAudioEmitter* emitter = MakeEmitter("Shooter");
  GameObject* crate = GameObject::Create("Crate");
  crate->transform().SetPosition({4, 0, 0});
  auto* crateHealth = crate->AddComponent<combat::Health>(50.0f);
  crate->AddComponent<match::modes::BattleRoyaleCrate>();
  GameObject* wall = GameObject::Create("Target");
  auto* targetHealth = wall->AddComponent<combat::Health>(50.0f);
  FrameDriver::Step(0.1);
  emitter->PlayTargetImpact(crateHealth, false);
  EXPECT_EQ(Record().plays().back().clip, "CrateImpact");
  EXPECT_NEAR(Record().plays().back().distance, 4.0f, 1e-4f);
  // Crate hits and ordinary hits share one throttle.
  emitter->PlayTargetImpact(targetHealth, false);
  EXPECT_EQ(PlaysOf("DefaultImpact"), 0u);
  FrameDriver::Step(0.1);
  emitter->PlayTargetImpact(targetHealth, false);
  EXPECT_EQ(PlaysOf("DefaultImpact"), 1u);
}

TEST_F(EmitterTest, WithoutALibraryTheOwnSourcePlaysAndWithOneADroppedSoundStaysDropped) {
  withLibrary = false;
  StartService();
  ASSERT_EQ(GameAudioService::Library(), nullptr);
  CombatAudioEmitter* emitter = MakeEmitter("Fighter");
  // No library: the world voices still play what emitters hand in, with the untuned defaults.
  emitter->PlayFire();
  EXPECT_EQ(Record().plays().back().object, "WorldVoice_0");
  // Without a listener the service plays nothing, and the own source plays it once instead.
  LoadScene([] {});
  emitter = MakeEmitter("Fighter");
  emitter->PlayFire();
  ASSERT_FALSE(Record().plays().empty());
  EXPECT_TRUE(Record().plays().back().oneShot);
  EXPECT_EQ(Record().plays().back().object, "Fighter");
  EXPECT_EQ(Record().plays().back().clip, "DefaultFire");
}

TEST_F(EmitterTest, ASoundThePoolDropsIsNotReplayedOnTheOwnSource) {
  StartService();
  for (int i = 0; i < GameAudioService::MaxWorldVoices; ++i) {
    GameAudioService::PlayWorld(common::AudioClip::Silent("Busy" + std::to_string(i), 5.0),
                                {0, 0, 0}, true, 1.0f);
  }
  CombatAudioEmitter* emitter = MakeEmitter("Bot", {0, 0, 10});
  const uint64_t before = Record().totalPlays();
  emitter->PlayFire();
  EXPECT_EQ(Record().totalPlays(), before);
}

TEST_F(EmitterTest, ThePlayersFullMeterCuesOncePerFillAndABotsNever) {
  match::testing::Arena arena = PlayingArena();
  auto& player = arena.combatants[0];
  auto& bot = arena.combatants[1];
  ASSERT_TRUE(player.match->IsPlayerControlled());
  ASSERT_TRUE(player.match->IsAlive());
  player.object->AddComponent<CombatAudioEmitter>();
  bot.object->AddComponent<CombatAudioEmitter>();
  auto* playerCharge = player.object->GetComponent<combat::UltimateCharge>();
  auto* botCharge = bot.object->GetComponent<combat::UltimateCharge>();

  botCharge->AddCharge(1000.0f);
  playerCharge->AddCharge(1000.0f);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(PlaysOf("UltimateReady"), 1u);
  // Still full: no second cue. Emptied and filled again in the same life: a second cue.
  playerCharge->ResetCharge();
  playerCharge->AddCharge(1000.0f);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(PlaysOf("UltimateReady"), 2u);
  // The cue is played at the listener, not in the world.
  EXPECT_FALSE(Record().plays().back().spatial);

  // A meter that fills while the player is dead stays quiet; the respawn empties it, and the
  // next fill cues.
  playerCharge->ResetCharge();
  player.health->ApplyDamage(1000.0f, bot.object);
  ASSERT_FALSE(player.match->IsAlive());
  playerCharge->AddCharge(1000.0f);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(PlaysOf("UltimateReady"), 2u);
  FrameDriver::StepSeconds(4.0);
  ASSERT_TRUE(player.match->IsAlive());
  playerCharge->AddCharge(1000.0f);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(PlaysOf("UltimateReady"), 3u);
}

TEST_F(EmitterTest, ThePlayersCuesHaveLocalPriority) {
  match::testing::Arena arena = PlayingArena();
  auto* playerEmitter = arena.combatants[0].object->AddComponent<CombatAudioEmitter>();
  playerEmitter->UseBuiltInDefaults();
  auto* botEmitter = arena.combatants[1].object->AddComponent<CombatAudioEmitter>();
  botEmitter->UseBuiltInDefaults();
  botEmitter->PlayFire();
  playerEmitter->PlayFire();
  const auto voices = PlayingVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_FALSE(voices[0].foreground);
  EXPECT_TRUE(voices[1].foreground);
  EXPECT_GT(voices[1].importance, voices[0].importance);
}

}  // namespace
}  // namespace brasswold::audio::testing

// The audio service and the combat emitter before the audio layer: silent without a service,
// one service at a time, and the emitter's choice of clip.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/ability_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/audio_clip.h"
#include "game/game.h"

namespace {

using brasswold::abilities::AbilityDefinition;
using brasswold::audio::AudioClip;
using brasswold::audio::CombatAudioEmitter;
using brasswold::audio::GameAudioService;
using brasswold::combat::WeaponDefinition;
using engine::core::GameObject;

// Checks the audio service's static calls and the combat emitter without any sound output. The
// static calls go through the one registered service instance and have to cope with there being
// none; the emitter picks clips from its own defaults and from the weapon and ultimate profiles
// set on it. Both the instance and the game objects live in the global runtime, so the fixture
// resets that before and after each test and registers the game again after the first reset.
class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(Audio, WithoutAServiceEveryCueIsSilent) {
  ASSERT_EQ(GameAudioService::Instance(), nullptr);
  auto clip = std::make_shared<AudioClip>("Shot");
  EXPECT_FALSE(GameAudioService::PlayWorld(clip, {1, 2, 3}, true, 1));
  EXPECT_FALSE(GameAudioService::PlayUltimateReady());
  EXPECT_EQ(GameAudioService::Library(), nullptr);
  EXPECT_EQ(GameAudioService::ActiveWorldVoices(), 0);
  // These cues return nothing to check; the test passes if they come back without a service to
  // play on.
  GameAudioService::PlayDamage({}, true);
  GameAudioService::PlayWallImpact({}, false);
  GameAudioService::PlayReload({}, false);
  GameAudioService::PlayDeath({}, false);
  GameAudioService::PlayRespawn({}, false);
  GameAudioService::PlayKill({});
  GameAudioService::PlayGem({}, false);
  GameAudioService::PlayReward(brasswold::audio::GameUiReward::Upgrade);
}

TEST_F(Audio, ASecondServiceRemovesItself) {
  GameObject* first = GameObject::Create("BrasswoldAudio");
  auto* service = first->AddComponent<GameAudioService>();
  EXPECT_EQ(GameAudioService::Instance(), service);
  GameObject* second = GameObject::Create("BrasswoldAudio");
  // The component's pointer is not kept, because the second service destroys its own object while
  // being added. No frame is stepped before the checks, so the removal is immediate.
  second->AddComponent<GameAudioService>();
  EXPECT_EQ(GameAudioService::Instance(), service);
  EXPECT_FALSE(second->alive());
  // Destroying the holder has to clear the instance at once, or the static calls would go on
  // reaching a dead service.
  GameObject::Destroy(first);
  EXPECT_EQ(GameAudioService::Instance(), nullptr);
}

TEST_F(Audio, TheEmitterPrefersTheProfilesClipsOverItsDefaults) {
  GameObject* combatant = GameObject::Create("Combatant");
  auto* emitter = combatant->AddComponent<CombatAudioEmitter>();
  auto fire = std::make_shared<AudioClip>("Fire");
  auto impact = std::make_shared<AudioClip>("Impact");
  // These are the lowest level of the choice: they are used only while no profile offers a clip.
  emitter->Configure(fire, impact, nullptr);
  EXPECT_EQ(emitter->FireClip(), fire);
  EXPECT_EQ(emitter->ImpactClipFor(true), impact);

  auto weapon = std::make_shared<WeaponDefinition>();
  auto weaponShot = std::make_shared<AudioClip>("WeaponShot");
  auto weaponHit = std::make_shared<AudioClip>("WeaponHit");
  weapon->ConfigureAudio(weaponShot, weaponHit, nullptr);
  // From here the weapon's clips win over the defaults for both kinds of impact.
  emitter->SetWeaponProfile(weapon);
  EXPECT_EQ(emitter->FireClip(), weaponShot);
  EXPECT_EQ(emitter->ImpactClipFor(false), weaponHit);

  // An ultimate without an impact clip falls back to the weapon's.
  auto ultimate = std::make_shared<AbilityDefinition>();
  // The ultimate has no clips yet, so an ultimate impact still resolves to the weapon's clip, not
  // to the emitter's default.
  emitter->SetUltimateProfile(ultimate);
  EXPECT_EQ(emitter->ImpactClipFor(true), weaponHit);
  auto ultimateHit = std::make_shared<AudioClip>("UltimateHit");
  // The clip is added after the profile was handed over and is still found, so the emitter looks
  // it up on each request. Copying clips in SetUltimateProfile would break this.
  ultimate->ConfigureAudio(nullptr, ultimateHit);
  EXPECT_EQ(emitter->ImpactClipFor(true), ultimateHit);
  // The ultimate's clip applies only when the argument is true; an ordinary hit keeps the
  // weapon's.
  EXPECT_EQ(emitter->ImpactClipFor(false), weaponHit);

  // Every cue is safe without a service, a target or a profile.
  emitter->PlayFire();
  emitter->PlayImpact();
  emitter->PlayTargetImpact(nullptr, false);
  // Here the target is the emitter's own object, which gets its Health only now, after the emitter
  // was added.
  emitter->PlayTargetImpact(combatant->AddComponent<brasswold::combat::Health>(), true);
  emitter->PlayUltimate();
  emitter->PlayUltimateEmission(nullptr);
  brasswold::vfx::UltimateVfxProfile profile;
  emitter->PlayUltimateEmission(&profile);
  emitter->PlayUltimateFinish(&profile);
  emitter->PlayReload();
  emitter->PlayWallImpact({});
  emitter->PlayDestruction();
}

TEST_F(Audio, TheEmitterFollowsTheMeterOfItsObject) {
  GameObject* combatant = GameObject::Create("Combatant");
  auto* charge = combatant->AddComponent<brasswold::combat::UltimateCharge>();
  combatant->AddComponent<CombatAudioEmitter>();
  // Filling the meter of a combatant that is nobody's player plays nothing and breaks nothing.
  charge->AddCharge(100);
  engine::core::FrameDriver::Step();
  EXPECT_TRUE(charge->IsReady());
  // Exactly one handler: a second subscription would make the emitter react twice to each change
  // of the meter.
  EXPECT_EQ(charge->ChargeChanged.handlerCount(), 1u);
  // Disabling drops the subscription right away, with no frame in between, so a disabled emitter
  // no longer hears the meter.
  combatant->GetComponent<CombatAudioEmitter>()->SetEnabled(false);
  EXPECT_EQ(charge->ChargeChanged.handlerCount(), 0u);
}

}  // namespace

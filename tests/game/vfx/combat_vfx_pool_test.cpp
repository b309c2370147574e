// The combatant's effect pools: sizes made ahead and kept, the profile voice limit, pool
// retirement, warming, and ending effects without their callbacks.
#include <vector>

#include "engine/math/vector_math.h"
#include "game/combat/tank_weapon.h"
#include "tests/game/vfx/fixture.h"

namespace brasswold::vfx::testing {
namespace {

using engine::math::Identity;

class CombatVfxPoolTest : public VfxTest {};

// The same template fills the muzzle and impact slots, yet each slot gets its own pool of 4, which
// makes 8 instances in all.
TEST_F(CombatVfxPoolTest, TypedPoolsMakeFourAheadAndKeepAtMostSixteenIdle) {
  auto spark = SparkTemplate();
  CombatVfxPool* pool = PoolWith(spark, spark, nullptr, nullptr);
  EXPECT_EQ(pool->TypedInstanceCount(CombatVfxType::Muzzle), 4);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 4);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Impact), 4);
  EXPECT_EQ(pool->GenericInstanceCount(), 8);
  // Idle instances wait inactive under the combatant.
  EXPECT_EQ(EffectChildren(pool->gameObject()), 8);

  // None of these can return during the loop because no frame is stepped, so all 20 are out at
  // once.
  for (int i = 0; i < 20; ++i) {
    pool->Play(CombatVfxType::Muzzle, Vector3(float(i), 0, 0), Identity(), 1.0f, nullptr);
  }
  // Lent out without limit: 4 reused, 16 made.
  EXPECT_EQ(pool->TypedInstanceCount(CombatVfxType::Muzzle), 20);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 0);

  // The sparks die within 0.3 s and come back; beyond 16 idle ones they are destroyed.
  FrameDriver::StepFrames(30, kFrame);
  // Thirty frames are 0.6 s, so all 20 sparks have ended. The pool takes back 16 and destroys the
  // other 4, which leaves no instance lent out.
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 16);
  EXPECT_EQ(pool->TypedInstanceCount(CombatVfxType::Muzzle), 16);
  FrameDriver::Step(kFrame);  // destroyed objects are freed at the end of a frame
  // The 16 kept muzzle sparks and the 4 impact sparks that were never played.
  EXPECT_EQ(EffectChildren(pool->gameObject()), 16 + 4);
}

TEST_F(CombatVfxPoolTest, AuthoredSizesAreRaisedToSensibleValues) {
  auto spark = SparkTemplate();
  // A capacity of 0 and a maximum of -3 are both raised to 1, and the one instance made ahead
  // shows that the corrected numbers are the ones used.
  CombatVfxPool* pool = PoolWith(spark, nullptr, nullptr, nullptr, 0, -3);
  EXPECT_EQ(pool->defaultCapacity, 1);
  EXPECT_EQ(pool->maxSize, 1);
  EXPECT_EQ(pool->TypedInstanceCount(CombatVfxType::Muzzle), 1);
}

TEST_F(CombatVfxPoolTest, PlayOfATypeWithoutTemplateOrOutsideTheFourDoesNothing) {
  auto spark = SparkTemplate();
  CombatVfxPool* pool = PoolWith(spark, nullptr, nullptr, nullptr);
  // The live object count is the baseline: an instance made for either call below would raise it,
  // even if no pool listed it.
  const size_t objects = Runtime::liveObjectCount();
  pool->Play(CombatVfxType::Explosion, Vector3(0), Identity(), 1.0f, nullptr);
  // The value 7 names none of the four types, so it must be turned away before it is used to pick
  // a pool.
  pool->Play(static_cast<CombatVfxType>(7), Vector3(0), Identity(), 1.0f, nullptr);
  EXPECT_EQ(Runtime::liveObjectCount(), objects);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 4);
}

TEST_F(CombatVfxPoolTest, APlayedTypedEffectLeavesTheCombatantAndComesBackWhenItsParticlesDie) {
  auto spark = SparkTemplate();
  CombatVfxPool* pool = PoolWith(spark, spark, spark, spark);
  GameObject* tank = pool->gameObject();
  // Four pools of 4 put 16 idle instances under the tank. Lending one leaves 3 in the impact pool
  // and 15 children.
  pool->Play(CombatVfxType::Impact, Vector3(3, 1, 2), Identity(), 2.0f, nullptr);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Impact), 3);
  EXPECT_EQ(EffectChildren(tank), 15);  // the lent one stands at the scene root
  // At 0.1 s the burst particles, which live 0.2 s, are still there. After 20 more frames, at 0.5
  // s, they are gone and the instance is under the tank again.
  FrameDriver::StepFrames(5, kFrame);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Impact), 3);  // still alive
  FrameDriver::StepFrames(20, kFrame);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Impact), 4);
  EXPECT_EQ(EffectChildren(tank), 16);
}

TEST_F(CombatVfxPoolTest, TracesAndConesComeFromTheMuzzlePoolAndEndOnTheirOwnClock) {
  auto spark = SparkTemplate();
  CombatVfxPool* pool = PoolWith(spark, nullptr, nullptr, nullptr);
  // Only the muzzle slot has a template, and both calls draw from it: 4 idle less 2 lent leaves 2.
  pool->PlayTrace(Vector3(0), Vector3(0, 0, 5), nullptr);
  pool->PlayCone(Vector3(0), Vector3(0, 0, 3), 1.2f, nullptr);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 2);
  FrameDriver::StepFrames(5, kFrame);  // 0.1 s: the trace (0.085 s) is over
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 3);
  // The spark's particles have a lifetime of 0.2 s, so a return by 0.14 s cannot have waited for
  // them.
  FrameDriver::StepFrames(2, kFrame);  // 0.14 s: the cone (0.12 s) too
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Muzzle), 4);
}

TEST_F(CombatVfxPoolTest, ProfilePoolsMakeThreeAheadAndAtMostTwentyFourLive) {
  auto glow = GlowTemplate("Tests/VFX/Glow");
  // With no typed templates, the pools and instances counted below come from profile effects
  // alone.
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  auto profile = Profile(glow);
  pool->WarmProfile(profile.get());
  EXPECT_EQ(pool->ProfilePoolCount(), 1);
  EXPECT_EQ(pool->ProfileIdleCount(glow), 3);
  // Retained effects include idle and playing ones: 3 idle here, and 24 below when all of them are
  // playing.
  EXPECT_EQ(pool->RetainedProfileEffects(), 3);

  std::vector<PooledCombatVfx*> playing;
  // The first 3 plays use the warmed instances and the other 21 make new ones. No frame passes, so
  // all 24 overlap.
  for (int i = 0; i < 24; ++i) {
    playing.push_back(
        pool->PlayProfile(glow, Vector3(0), Identity(), 1.0f, 1.0f, nullptr, nullptr, nullptr));
    ASSERT_NE(playing.back(), nullptr) << i;
  }
  EXPECT_EQ(pool->ActiveProfileEffects(), 24);
  EXPECT_EQ(pool->PeakProfileEffects(), 24);
  // The 25th play gets null instead of a new instance or one taken from a running effect, so
  // callers must accept null. The refusal raises neither the peak nor the retained count.
  EXPECT_EQ(pool->PlayProfile(glow, Vector3(0), Identity(), 1.0f, 1.0f, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(pool->PeakProfileEffects(), 24);
  EXPECT_EQ(pool->RetainedProfileEffects(), 24);

  // All 24 end together; a current template keeps its pool with every idle instance.
  FrameDriver::StepFrames(55, kFrame);
  // 55 frames are 1.1 s, just past the 1 s lifetime given to each effect.
  EXPECT_EQ(pool->ActiveProfileEffects(), 0);
  EXPECT_EQ(pool->ProfileIdleCount(glow), 24);
  // The peak is a high-water mark and does not fall when the effects end.
  EXPECT_EQ(pool->PeakProfileEffects(), 24);
}

TEST_F(CombatVfxPoolTest, AProfileEffectPlayedWhileTheComponentIsDisabledIsRefused) {
  auto glow = GlowTemplate("Tests/VFX/Glow");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  // Disabling the component is enough to refuse effects, though its object remains active. Callers
  // get null, as they do when the limit is reached.
  pool->SetEnabled(false);
  EXPECT_EQ(pool->PlayProfile(glow, Vector3(0), Identity(), 1.0f, 1.0f, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(pool->PlayProfile(nullptr, Vector3(0), Identity(), 1, 1, nullptr, nullptr, nullptr),
            nullptr);
  pool->SetEnabled(true);
  // Enabling it again is all that is needed; the same template plays without being warmed first.
  EXPECT_NE(pool->PlayProfile(glow, Vector3(0), Identity(), 1.0f, 1.0f, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(CombatVfxPoolTest, APoolOutsideTheCurrentProfilesGoesWithItsLastEffect) {
  auto current = GlowTemplate("Tests/VFX/Current");
  auto other = GlowTemplate("Tests/VFX/Other");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  auto ultimate = Profile(current);
  // Warming makes `current` part of the current profiles. `other` is never warmed, so its pool
  // exists only because something plays from it.
  pool->WarmProfile(ultimate.get());
  ASSERT_EQ(pool->ProfilePoolCount(), 1);

  pool->PlayProfile(other, Vector3(0), Identity(), 0.1f, 1.0f, nullptr, nullptr, nullptr);
  pool->PlayProfile(other, Vector3(0), Identity(), 0.3f, 1.0f, nullptr, nullptr, nullptr);
  pool->PlayProfile(current, Vector3(0), Identity(), 0.1f, 1.0f, nullptr, nullptr, nullptr);
  EXPECT_EQ(pool->ProfilePoolCount(), 2);
  // Each pool made 3 ahead: `other` has 2 playing and 1 idle, `current` has 1 playing and 2 idle.
  EXPECT_EQ(pool->RetainedProfileEffects(), 6);

  FrameDriver::StepFrames(8, kFrame);  // the short ones are over, one of `other` plays on
  EXPECT_EQ(pool->ProfilePoolCount(), 2);
  // This brings the time to 0.36 s, past the 0.3 s of the longer `other` effect. With nothing
  // playing and no current profile naming the template, the pool is removed with its idle
  // instances.
  FrameDriver::StepFrames(10, kFrame);
  EXPECT_EQ(pool->ProfilePoolCount(), 1);
  // -1 means that there is no pool for this template, as distinct from 0 for a pool with every
  // instance lent out.
  EXPECT_EQ(pool->ProfileIdleCount(other), -1);
  EXPECT_EQ(pool->ProfileIdleCount(current), 3);
  EXPECT_EQ(pool->RetainedProfileEffects(), 3);
}

TEST_F(CombatVfxPoolTest, WarmProfileWithNoneStillKeepsTheWeaponProfile) {
  auto weaponEffect = GlowTemplate("Tests/VFX/Weapon");
  auto ultimateEffect = GlowTemplate("Tests/VFX/Ultimate");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  // The weapon sits on the same object as the pool. WarmProfile is handed only the ultimate's
  // profile, so the second pool counted below must come from this weapon's definition.
  auto* weapon = pool->gameObject()->AddComponent<combat::TankWeapon>();
  weapon->definition = std::make_shared<characters::WeaponDefinition>();
  weapon->definition->ConfigurePresentation(Profile(nullptr, weaponEffect));

  auto ultimate = Profile(ultimateEffect);
  pool->WarmProfile(ultimate.get());
  EXPECT_EQ(pool->ProfilePoolCount(), 2);
  // Passing none drops the ultimate from the current profiles. Its pool has nothing playing, so it
  // goes at once, while the weapon's pool keeps its 3 idle instances.
  pool->WarmProfile(nullptr);
  EXPECT_EQ(pool->ProfilePoolCount(), 1);
  EXPECT_EQ(pool->ProfileIdleCount(weaponEffect), 3);
  EXPECT_EQ(pool->ProfileIdleCount(ultimateEffect), -1);
}

TEST_F(CombatVfxPoolTest, ResetPresentationEndsEffectsWithoutTheirNaturalEnd) {
  auto glow = GlowTemplate("Tests/VFX/Glow");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  int finished = 0;
  // The effect has an owner, a 2 s lifetime and a callback, so there is a natural end that the
  // reset must cancel.
  PooledCombatVfx* effect = pool->PlayProfile(glow, Vector3(0), Identity(), 2.0f, 1.0f, nullptr,
                                              pool->gameObject(), [&] { ++finished; });
  ASSERT_NE(effect, nullptr);
  pool->ResetPresentation();
  // Read before the next frame: nothing warmed this template, and an instance destroyed with its
  // pool is freed only at the end of a frame.
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(pool->ActiveProfileEffects(), 0);
  // Three seconds, well past the 2 s lifetime, so a callback that was merely delayed would show up
  // here.
  FrameDriver::StepFrames(150, kFrame);
  EXPECT_EQ(finished, 0);
}

TEST_F(CombatVfxPoolTest, StopAttachedEndsOnlyTheEffectsThatBelongToTheOwner) {
  auto glow = GlowTemplate("Tests/VFX/Glow");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  // The owner argument is what makes an effect attached. Both effects come from the same template
  // and pool, so nothing else about them decides which one is stopped.
  auto* attached = pool->PlayProfile(glow, Vector3(0), Identity(), 2.0f, 1.0f, nullptr,
                                     pool->gameObject(), nullptr);
  auto* loose =
      pool->PlayProfile(glow, Vector3(0), Identity(), 2.0f, 1.0f, nullptr, nullptr, nullptr);
  pool->StopAttached();
  EXPECT_FALSE(attached->IsPlaying());
  EXPECT_TRUE(loose->IsPlaying());
  EXPECT_EQ(pool->ActiveProfileEffects(), 1);
}

TEST_F(CombatVfxPoolTest, AnAttachedEffectMovesWithTheCombatantAndALooseOneStays) {
  auto glow = GlowTemplate("Tests/VFX/Glow");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  GameObject* tank = pool->gameObject();
  auto* attached =
      pool->PlayProfile(glow, Vector3(1, 0, 0), Identity(), 2.0f, 1.0f, nullptr, tank, nullptr);
  auto* loose =
      pool->PlayProfile(glow, Vector3(1, 0, 0), Identity(), 2.0f, 1.0f, nullptr, nullptr, nullptr);
  // The attached effect keeps its offset of 1 on X while the tank moves 10 on Z, so it ends at x =
  // 1, z = 10. The loose one has no owner and remains at z = 0.
  tank->transform().SetPosition(Vector3(0, 0, 10));
  FrameDriver::Step(kFrame);
  EXPECT_NEAR(attached->transform().position().z, 10.0f, 1e-4f);
  EXPECT_NEAR(attached->transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(loose->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(CombatVfxPoolTest, DestroyingTheCombatantDestroysEveryInstanceEvenThoseLentOut) {
  auto spark = SparkTemplate();
  auto glow = GlowTemplate("Tests/VFX/Glow");
  CombatVfxPool* pool = PoolWith(spark, nullptr, nullptr, nullptr);
  // One of the 4 sparks is lent out and stands at the scene root, so destroying the tank's
  // children alone would miss it. The same goes for the glow effect below.
  pool->Play(CombatVfxType::Muzzle, Vector3(0), Identity(), 1.0f, nullptr);
  int finished = 0;
  pool->PlayProfile(glow, Vector3(0), Identity(), 1.0f, 1.0f, nullptr, nullptr,
                    [&] { ++finished; });
  const size_t before = Runtime::liveObjectCount();
  GameObject::Destroy(pool->gameObject());
  // Destruction takes effect at the end of a frame, so the count is right only after this step.
  FrameDriver::Step(kFrame);
  // The tank, its 4 sparks and the glow pool's 3 instances are all gone.
  EXPECT_EQ(Runtime::liveObjectCount(), before - 8);
  // 1.2 s in all, past the 1 s lifetime: the callback of the destroyed effect must not run later
  // either.
  FrameDriver::StepFrames(60, kFrame);
  EXPECT_EQ(finished, 0);
}

TEST_F(CombatVfxPoolTest, PlayGeometryDrawsTheProfileTraceForItsLifetime) {
  auto line = GlowTemplate("Tests/VFX/Trace");
  CombatVfxPool* pool = PoolWith(nullptr, nullptr, nullptr, nullptr);
  // The template goes in the trace slot and the active slot stays empty, so only the geometry call
  // can play it.
  auto profile = Profile(nullptr, line);
  profile->traceLifetime = 0.1f;
  pool->PlayGeometry(profile.get(), Vector3(0), Vector3(0, 0, 4), 1.0f, 0.0f);
  EXPECT_EQ(pool->ActiveProfileEffects(), 1);
  // 0.12 s, just past the trace lifetime of 0.1 s set on the profile.
  FrameDriver::StepFrames(6, kFrame);
  EXPECT_EQ(pool->ActiveProfileEffects(), 0);
  // A template outside the current profiles: its pool went with the trace.
  EXPECT_EQ(pool->ProfilePoolCount(), 0);
  // No profile means no trace, and the call must not fail on the null pointer.
  pool->PlayGeometry(nullptr, Vector3(0), Vector3(1), 1.0f, 0.0f);
  EXPECT_EQ(pool->ActiveProfileEffects(), 0);
}

}  // namespace
}  // namespace brasswold::vfx::testing

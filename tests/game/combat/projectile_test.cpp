// Projectiles and their pool: flight, hits, explosions counted once per target, the
// friendly-fire rule, the owner's meter, hero shots (lob arc and duration, piercing, bursts,
// walls) and the pool's sizes.
#include <optional>

#include "game/match/match_combatant.h"

#include "tests/fakes/combat_fixture.h"

namespace brasswold::combat::testing {
namespace {

class ProjectileTest : public CombatTest {};

TEST_F(ProjectileTest, APlainShotFliesStraightAndReturnsToItsPoolWhenItsLifetimeEnds) {
  Tank t = MakeTank();
  const int idle = t.pool->IdleCount();
  // After the position and direction come speed, damage, explosion radius, friendly fire and
  // lifetime. The direction has length 2 and must be normalised: one step of 0.02 s at speed 10
  // moves the shot 0.2 m to z 5.2, where the raw vector would take it to 5.4.
  Projectile* p = Shoot(t, Vector3(0, 0.9f, 5), Vector3(0, 0, 2), 10.0f, 25.0f, 0.0f, true, 0.1f);
  EXPECT_TRUE(p->IsLaunched());
  EXPECT_EQ(t.pool->IdleCount(), idle - 1);
  EXPECT_EQ(p->transform().parent(), nullptr);  // detached while in flight
  FrameDriver::Step(kStep);
  EXPECT_NEAR(p->transform().position().z, 5.2f, 1e-5f);
  FrameDriver::StepFrames(5, kStep);  // five steps of float time may fall short of 0.1 s
  EXPECT_FALSE(p->IsLaunched());
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->transform().parent(), &t.object->transform());
  EXPECT_EQ(t.pool->IdleCount(), idle);
  // A returned projectile drops its owner, so the next flight cannot inherit it.
  EXPECT_EQ(p->Owner(), nullptr);
}

TEST_F(ProjectileTest, LaunchClampsItsNumbers) {
  Tank t = MakeTank();
  // Negative speed, damage and radius become 0, and the lifetime is raised to 0.01 s. That is
  // still shorter than one step of 0.02 s, so the first step ends the shot even though it neither
  // moves nor has a direction.
  Projectile* p = Shoot(t, Vector3(0, 5, 0), Vector3(0), -3.0f, -10.0f, -1.0f, false, 0.0f);
  EXPECT_FLOAT_EQ(p->Speed(), 0.0f);
  EXPECT_FLOAT_EQ(p->Damage(), 0.0f);
  EXPECT_FLOAT_EQ(p->ExplosionRadius(), 0.0f);
  EXPECT_FLOAT_EQ(p->Lifetime(), 0.01f);
  FrameDriver::Step(kStep);
  EXPECT_FALSE(p->IsLaunched());
}

TEST_F(ProjectileTest, ADirectHitDamagesOnceChargesTheOwnerAndPlaysAnImpact) {
  Tank t = MakeTank("Tank", Vector3(0), true);
  Health* target = Target("Target", Vector3(0, 0.4f, 6));
  HitLog log;
  log.Watch(target);
  t.weapon->TryFire();
  FrameDriver::StepFrames(30, kStep);
  EXPECT_EQ(log.hits, 1);
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 75.0f);
  ASSERT_EQ(log.sources.size(), 1u);
  EXPECT_EQ(log.sources[0], t.object);
  EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), 25.0f);
  // A muzzle flash and an impact were lent out (and came back).
  EXPECT_EQ(t.effects->TypedInstanceCount(vfx::CombatVfxType::Muzzle), 4);
  // The run lasts 30 steps, or 0.6 s, which covers both the flight and the impact effect. All four
  // impacts are therefore idle again.
  EXPECT_EQ(t.effects->TypedIdleCount(vfx::CombatVfxType::Impact), 4);
  EXPECT_EQ(t.pool->ActiveCount(), 0);
}

TEST_F(ProjectileTest, TheMeterGainsOnlyWhatWasDealt) {
  Tank t = MakeTank();
  Health* target = Target("Target", Vector3(0, 0.4f, 6), 10.0f);
  // 25 damage meets a target with 10 health, so 10 is dealt and the meter gets 10. Charging by the
  // shot's nominal damage would give 25.
  Shoot(t, Vector3(0, 0.9f, 1.5f), math::kForward, 18.0f, 25.0f);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_TRUE(target->IsDead());
  EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), 10.0f);
}

TEST_F(ProjectileTest, AShotNeverHurtsItsOwnerOrTheOwnersChildrenEvenWithFriendlyFire) {
  Tank t = MakeTank();
  // A turret of the tank with its own health, right in the line of fire.
  Health* own = Target("Turret", Vector3(0, 0.4f, 3));
  // Keeps the world position, so the turret stays at z 3 in front of the target at z 8. The shot
  // has to pass through it: being harmless to the turret is not enough, as a shot stopped there
  // would leave the target at 100.
  own->transform().SetParent(&t.object->transform(), true);
  Health* target = Target("Target", Vector3(0, 0.4f, 8));
  Shoot(t, Vector3(0, 0.9f, 0), math::kForward, 18.0f, 25.0f);
  FrameDriver::StepFrames(40, kStep);
  EXPECT_FLOAT_EQ(t.health->CurrentHealth(), 100.0f);
  EXPECT_FLOAT_EQ(own->CurrentHealth(), 100.0f);
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 75.0f);
}

TEST_F(ProjectileTest, AShotStartingInsideAnEnemyHitsItAtOnceWithoutEffects) {
  Tank t = MakeTank("Tank", Vector3(0), true);
  Health* target = Target("Target", Vector3(0, 0.4f, 4));
  Projectile* p = Shoot(t, Vector3(0, 0.9f, 4), math::kForward, 18.0f, 25.0f);
  // One step is enough because the shot already overlaps the target when it starts. An impact lent
  // out in this step would still be playing, so four idle out of four means that none was used.
  FrameDriver::Step(kStep);
  EXPECT_FALSE(p->IsLaunched());
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 75.0f);
  EXPECT_EQ(t.effects->TypedIdleCount(vfx::CombatVfxType::Impact), 4);
  EXPECT_EQ(t.effects->TypedInstanceCount(vfx::CombatVfxType::Impact), 4);
}

TEST_F(ProjectileTest, AnExplosionDamagesEveryTargetInItsRadiusOnceWhateverItsColliders) {
  Tank t = MakeTank();
  // The direct target, a second target made of three colliders, and one outside the radius.
  Health* direct = Target("Direct", Vector3(0, 0.4f, 8));
  Health* triple = Target("Triple", Vector3(2, 0.4f, 8));
  // The extra spheres have no health of their own and belong to the parent's. Counting colliders
  // instead of healths would hurt this target three times, for 90 instead of 30.
  for (float dz : {-0.6f, 0.6f}) {
    auto* part = GameObject::Create("Part", triple->gameObject());
    part->transform().SetLocalPosition(Vector3(0, 0.5f, dz));
    part->AddComponent<engine::physics::SphereCollider>()->SetRadius(0.3f);
  }
  Health* far = Target("Far", Vector3(6, 0.4f, 8));
  HitLog directLog, tripleLog, farLog;
  directLog.Watch(direct);
  tripleLog.Watch(triple);
  farLog.Watch(far);

  // The shot bursts at the near side of the direct target, around z 7.5. With a radius of 3 it
  // reaches the target at x 2 but not the one at x 6. The meter adds up both hits, 2 * 30 = 60.
  Shoot(t, Vector3(0, 0.9f, 2), math::kForward, 18.0f, 30.0f, 3.0f);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_EQ(directLog.hits, 1);
  EXPECT_EQ(tripleLog.hits, 1);
  EXPECT_EQ(farLog.hits, 0);
  // No falloff: every target in the radius takes the full damage.
  EXPECT_FLOAT_EQ(direct->CurrentHealth(), 70.0f);
  EXPECT_FLOAT_EQ(triple->CurrentHealth(), 70.0f);
  EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), 60.0f);
}

TEST_F(ProjectileTest, AnExplosionAgainstAWallStillCatchesTargetsNearby) {
  Tank t = MakeTank();
  Wall("Wall", Vector3(0, 1, 10), Vector3(4, 2, 1));
  Health* beside = Target("Beside", Vector3(1.5f, 0.4f, 8.5f));
  // The shot flies along x 0, past the target at x 1.5, and meets the wall's near face at z 10 -
  // 0.5 = 9.5. The wall has no health, yet it sets off the blast, and the target is well within
  // 2.5 m of that point.
  Shoot(t, Vector3(0, 0.9f, 2), math::kForward, 18.0f, 20.0f, 2.5f);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_FLOAT_EQ(beside->CurrentHealth(), 80.0f);
}

TEST_F(ProjectileTest, OnceTheMatchIsOverAShotInFlightDealsNothing) {
  Tank t = MakeTank();
  Health* target = Target("Target", Vector3(0, 0.4f, 6));
  bool over = false;
  common::MatchLink::Answers answers;
  // The flag is captured by reference, so changing it later changes the installed answer. The shot
  // is launched while the match runs, which shows that the question is asked at the hit and not
  // only at launch. The radius of 2 extends this to the blast.
  answers.matchOver = [&] { return over; };
  common::MatchLink::Install(answers);
  Projectile* p = Shoot(t, Vector3(0, 0.9f, 1.5f), math::kForward, 18.0f, 25.0f, 2.0f);
  FrameDriver::Step(kStep);
  over = true;
  FrameDriver::StepFrames(30, kStep);
  EXPECT_FALSE(p->IsLaunched());
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 100.0f);
  EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), 0.0f);
}

// The friendly-fire rule, with teams and matches answered by a stand-in for the match.
struct FriendlyFireCase {
  // Becomes the last part of the generated test name, so it has to be unique and made of letters
  // and digits.
  const char* name;
  bool friendlyFire;
  std::optional<bool> matchHostility;  // none: not both combatants of one match
  common::TeamId ownerTeam;
  common::TeamId targetTeam;
  // The expected result: whether the target loses health.
  bool damages;
};

class FriendlyFireTest : public ProjectileTest,
                         public ::testing::WithParamInterface<FriendlyFireCase> {};

TEST_P(FriendlyFireTest, TheRuleDecidesWhetherTheShotHurts) {
  const FriendlyFireCase& c = GetParam();
  Tank t = MakeTank();
  Health* target = Target("Target", Vector3(0, 0.4f, 6));
  GameObject* owner = t.object;
  GameObject* victim = target->gameObject();
  common::MatchLink::Answers answers;
  // The lambdas refer to this test's locals, so the answers are usable only while the test body
  // runs. The teams come from the case alone; no team components are needed.
  answers.teamOf = [&](const GameObject* g) {
    if (g == owner) return c.ownerTeam;
    if (g == victim) return c.targetTeam;
    return common::TeamId::None;
  };
  // The pair is ignored because there is only one. An empty answer means that no match covers
  // both, which leaves the decision to the teams.
  answers.hostileInMatch = [&](const GameObject*, const GameObject*) { return c.matchHostility; };
  common::MatchLink::Install(answers);

  Projectile* p =
      Shoot(t, Vector3(0, 0.9f, 1.5f), math::kForward, 18.0f, 25.0f, 0.0f, c.friendlyFire);
  // The owner's team is already known right after the launch, before the first step.
  EXPECT_EQ(p->OwnerTeam(), c.ownerTeam);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_EQ(target->CurrentHealth() < 100.0f, c.damages);
  EXPECT_FALSE(p->IsLaunched());          // a refused target still stops the shot
  EXPECT_TRUE(p->FriendlyFireEnabled());  // reset for the next flight
}

using common::TeamId;
// The rule is read in order. Friendly fire on hurts without further questions. Otherwise the
// match's answer decides if there is one: Blue against Red with an answer of false is spared.
// Without an answer, only two equal teams spare the target, and a side without a team counts as a
// fair target, whether it is the owner or the victim.
INSTANTIATE_TEST_SUITE_P(
    Rule, FriendlyFireTest,
    ::testing::Values(
        FriendlyFireCase{"OnHitsTeammates", true, false, TeamId::Blue, TeamId::Blue, true},
        FriendlyFireCase{"MatchSameTeam", false, false, TeamId::Blue, TeamId::Blue, false},
        FriendlyFireCase{"MatchEnemies", false, true, TeamId::Blue, TeamId::Red, true},
        FriendlyFireCase{"MatchDecidesOverTeams", false, false, TeamId::Blue, TeamId::Red, false},
        FriendlyFireCase{"OutsideSameTeam", false, std::nullopt, TeamId::Red, TeamId::Red, false},
        FriendlyFireCase{"OutsideOtherTeam", false, std::nullopt, TeamId::Red, TeamId::Blue, true},
        FriendlyFireCase{"OutsideTargetWithoutTeam", false, std::nullopt, TeamId::Red, TeamId::None,
                         true},
        FriendlyFireCase{"OutsideOwnerWithoutTeam", false, std::nullopt, TeamId::None, TeamId::Blue,
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectileTest, OutsideAMatchTheTeamMembersDecide) {
  Tank t = MakeTank();
  t.object->AddComponent<match::TeamMember>(common::TeamId::Blue);
  Health* ally = Target("Ally", Vector3(-2, 0.4f, 6));
  ally->gameObject()->AddComponent<match::TeamMember>(common::TeamId::Blue);
  Health* enemy = Target("Enemy", Vector3(0, 0.4f, 6));
  enemy->gameObject()->AddComponent<match::TeamMember>(common::TeamId::Red);
  Health* loner = Target("Loner", Vector3(2, 0.4f, 6));
  // One shot for each lane. The lanes are 2 m apart and the targets about 1 m wide, so each shot
  // meets only its own target. The loner has no team component and is hurt like the enemy.
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    Shoot(t, Vector3(x, 0.9f, 1.5f), math::kForward, 18.0f, 25.0f, 0.0f, false);
  }
  FrameDriver::StepFrames(30, kStep);
  EXPECT_FLOAT_EQ(ally->CurrentHealth(), 100.0f);
  EXPECT_FLOAT_EQ(enemy->CurrentHealth(), 75.0f);
  EXPECT_FLOAT_EQ(loner->CurrentHealth(), 75.0f);
}

// ---------------------------------------------------------------- hero shots

class HeroShotTest : public ProjectileTest {
 protected:
  // At speed 20 a shot covers 0.4 m in a step of 0.02 s, so the default range of 10 m takes about
  // 25 steps. The step counts in the tests below follow from this.
  static characters::AttackPattern Pattern(characters::AttackDelivery delivery, float range = 10.0f,
                                           int penetration = 1, float radius = 0.0f) {
    characters::AttackPattern p;
    p.delivery = delivery;
    p.damage = 20.0f;
    p.range = range;
    p.speed = 20.0f;
    p.penetration = penetration;
    p.radius = radius;
    return p;
  }
};

TEST_F(HeroShotTest, ALobRisesTwoMetresAndLastsHalfItsRangeToAPointFiveMetresAway) {
  Tank t = MakeTank();
  Projectile* p = t.pool->Get();
  const Vector3 from(0, 0.15f, 0);
  // The aim point lies on the ground, but the lob ends at its launch height of 0.15. LobPoint
  // takes seconds since launch. With t as the fraction of the duration, the height gained is 8 * t
  // * (1 - t): 2 m at half time and 1.5 m after a quarter.
  p->LaunchCharacter(from, math::kForward, Pattern(characters::AttackDelivery::Lob),
                     Vector3(0, 0, 5), t.object, t.pool->ReleaseAction(), true);
  EXPECT_FLOAT_EQ(p->LobDuration(), 0.5f);
  EXPECT_EQ(p->LobTarget(), Vector3(0, 0.15f, 5));
  EXPECT_NEAR(p->LobPoint(0.25f).y, 0.15f + 2.0f, 1e-5f);  // mid-flight
  EXPECT_NEAR(p->LobPoint(0.25f).z, 2.5f, 1e-5f);
  EXPECT_NEAR(p->LobPoint(0.125f).y, 0.15f + 8.0f * 0.25f * 0.75f, 1e-5f);

  // It flies the arc in the physics steps and lands on time.
  FrameDriver::StepFrames(12, kStep);
  EXPECT_NEAR(p->transform().position().y, p->LobPoint(0.24f).y, 1e-4f);
  EXPECT_TRUE(p->IsLaunched());
  // Now 26 steps or 0.52 s have passed, just over the duration of 0.5 s. The lob must end on its
  // target at z 5 and not overshoot to 5.2.
  FrameDriver::StepFrames(14, kStep);
  EXPECT_FALSE(p->IsLaunched());
  EXPECT_NEAR(p->transform().position().z, 5.0f, 1e-4f);
}

TEST_F(HeroShotTest, AShortLobStillLastsAFifthOfASecondAndALongOneAtMostOne) {
  Tank t = MakeTank();
  struct Case {
    Vector3 target;
    float expected;
  };
  // With this pattern a metre takes 0.1 s. 1 m would give 0.1 s and is raised to 0.2; 30 m would
  // give 3 s and is cut to 1. The third target checks that both axes count: 3 and 4 make 5 m, so
  // 0.5 s.
  for (const Case& c : {Case{Vector3(0, 0, 1), 0.2f}, Case{Vector3(0, 0, 30), 1.0f},
                        Case{Vector3(3, 0, 4), 0.5f}}) {
    Projectile* p = t.pool->Get();
    p->LaunchCharacter(Vector3(0, 0.15f, 0), math::kForward,
                       Pattern(characters::AttackDelivery::Lob), c.target, t.object,
                       t.pool->ReleaseAction(), true);
    EXPECT_FLOAT_EQ(p->LobDuration(), c.expected) << c.target.z;
    // No frame runs in this test, so the lob would stay in flight; it is handed back by hand.
    t.pool->Release(p);
  }
}

TEST_F(HeroShotTest, AHeroShotPiercesAsManyTargetsAsItsPenetration) {
  for (int penetration : {0, 1, 2}) {
    // Each round needs a fresh world. Otherwise the hurt targets of the round before would still
    // stand in the line of fire.
    Runtime::Reset();
    Tank t = MakeTank();
    Health* first = Target("First", Vector3(0, 0.4f, 3));
    Health* second = Target("Second", Vector3(0, 0.4f, 6));
    Projectile* p = t.pool->Get();
    p->LaunchCharacter(Vector3(0, 0.9f, 1.2f), math::kForward,
                       Pattern(characters::AttackDelivery::Projectile, 10.0f, penetration),
                       Vector3(0, 0, 10), t.object, t.pool->ReleaseAction(), true);
    FrameDriver::StepFrames(40, kStep);
    EXPECT_FLOAT_EQ(first->CurrentHealth(), 80.0f) << penetration;
    // A penetration of 0 still hits one target, just like 1. With 2 the shot goes on to the second
    // target, and each hit adds its 20 to the meter.
    EXPECT_FLOAT_EQ(second->CurrentHealth(), penetration >= 2 ? 80.0f : 100.0f) << penetration;
    EXPECT_FALSE(p->IsLaunched());
    // Primary hero shots charge the meter.
    EXPECT_FLOAT_EQ(t.charge->CurrentCharge(), penetration >= 2 ? 40.0f : 20.0f);
  }
}

TEST_F(HeroShotTest, AShotWithARadiusBurstsAtTheFirstTargetAndAtTheEndOfItsRange) {
  struct Burst {
    Vector3 centre;
    bool charges;
  };
  std::vector<Burst> bursts;
  int damageCalls = 0;
  Projectile::HeroRules rules;
  // Replaces the damage rule with a counter that touches no health. A direct hit by the shot would
  // therefore show up in the count, not in the target's health.
  rules.damage = [&](GameObject*, Health*, const characters::AttackPattern&, bool, Vector3) {
    ++damageCalls;
    return 0.0f;
  };
  // Records the burst instead of creating an area. The shot must pass on a pattern whose delivery
  // is Area, together with its own charging flag, which is false for the first shot and true for
  // the second.
  rules.spawnArea = [&](GameObject*, const characters::AttackPattern& area, Vector3 centre,
                        bool charges) {
    EXPECT_EQ(area.delivery, characters::AttackDelivery::Area);
    bursts.push_back({centre, charges});
  };
  Projectile::SetHeroRules(rules);

  Tank t = MakeTank();
  Health* target = Target("Target", Vector3(0, 0.4f, 4));
  Projectile* p = t.pool->Get();
  p->LaunchCharacter(Vector3(0, 0.9f, 1.2f), math::kForward,
                     Pattern(characters::AttackDelivery::Projectile, 10.0f, 1, 2.0f),
                     Vector3(0, 0, 10), t.object, t.pool->ReleaseAction(), false);
  FrameDriver::StepFrames(20, kStep);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(damageCalls, 0);  // the area deals the burst's damage, not the shot
  EXPECT_FLOAT_EQ(target->CurrentHealth(), 100.0f);
  // 0.12 m out along the normal (back toward the shooter), then 0.5 m down.
  EXPECT_NEAR(bursts[0].centre.z, 3.5f - 0.12f, 1e-3f);
  EXPECT_NEAR(bursts[0].centre.y, 0.9f - 0.5f, 1e-3f);
  EXPECT_FALSE(bursts[0].charges);

  // With nothing in the way it bursts where its range runs out.
  bursts.clear();
  // Clears the path, so that the second shot can only end by its range.
  GameObject::Destroy(target->gameObject());
  p = t.pool->Get();
  p->LaunchCharacter(Vector3(0, 0.9f, 1.2f), math::kForward,
                     Pattern(characters::AttackDelivery::Projectile, 4.0f, 1, 2.0f),
                     Vector3(0, 0, 10), t.object, t.pool->ReleaseAction(), true);
  FrameDriver::StepFrames(20, kStep);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_FALSE(p->IsLaunched());
  // From z 1.2 a range of 4 ends at 5.2. The shot advances 0.4 m a step and may end a little
  // beyond, so only the lower bound is fixed; the burst must then lie where the projectile
  // stopped, without the offset used at a target.
  EXPECT_GE(bursts[0].centre.z, 1.2f + 4.0f - 1e-3f);
  EXPECT_NEAR(bursts[0].centre.z, p->transform().position().z, 1e-5f);
  EXPECT_TRUE(bursts[0].charges);
}

TEST_F(HeroShotTest, AHeroShotSpawnedInsideAWallEndsAtOnce) {
  Tank t = MakeTank("Tank", Vector3(0), true);
  Wall("Wall", Vector3(0, 1, 3), Vector3(4, 2, 1));
  Projectile* p = t.pool->Get();
  // The start lies in the middle of the wall, which spans z 2.5 to 3.5. Unlike the plain shot that
  // starts inside an enemy, this one plays an impact before it ends.
  p->LaunchCharacter(Vector3(0, 0.9f, 3), math::kForward,
                     Pattern(characters::AttackDelivery::Projectile), Vector3(0, 0, 10), t.object,
                     t.pool->ReleaseAction(), true);
  FrameDriver::Step(kStep);
  EXPECT_FALSE(p->IsLaunched());
  // The hero impact is playing.
  EXPECT_EQ(t.effects->TypedIdleCount(vfx::CombatVfxType::Impact), 3);
}

TEST_F(HeroShotTest, AHeroShotWhoseOwnerIsGoneEndsAtOnce) {
  Tank t = MakeTank();
  Projectile* p = t.pool->Get();
  // The owner is null and the path is clear. The range alone would keep the shot flying for about
  // 25 steps, so ending in the first one is due to the missing owner.
  p->LaunchCharacter(Vector3(0, 0.9f, 1.2f), math::kForward,
                     Pattern(characters::AttackDelivery::Projectile), Vector3(0, 0, 10), nullptr,
                     t.pool->ReleaseAction(), true);
  FrameDriver::Step(kStep);
  EXPECT_FALSE(p->IsLaunched());
}

// ---------------------------------------------------------------- the pool

TEST_F(ProjectileTest, ThePoolMakesTwelveAheadAndKeepsAtMostThirtyTwo) {
  Tank t = MakeTank();
  EXPECT_EQ(t.pool->CreatedCount(), 12);
  EXPECT_EQ(t.pool->IdleCount(), 12);
  std::vector<Projectile*> taken;
  // The first 12 requests use up the idle projectiles and the other 28 create new ones: the limit
  // of 32 applies to what is kept idle, not to what may fly.
  for (int i = 0; i < 40; ++i) taken.push_back(t.pool->Get());
  EXPECT_EQ(t.pool->CreatedCount(), 12 + 28);
  EXPECT_EQ(t.pool->ActiveCount(), 40);
  for (Projectile* p : taken) t.pool->Release(p);
  EXPECT_EQ(t.pool->IdleCount(), 32);
  EXPECT_EQ(t.pool->ActiveCount(), 0);
  // The children are counted after a frame, by which time the 8 surplus projectiles must be gone
  // from the tank. The tank may have other children, so only those with a Projectile count.
  FrameDriver::Step(kStep);
  int children = 0;
  for (size_t i = 0; i < t.object->transform().childCount(); ++i) {
    if (t.object->transform().GetChild(i)->gameObject()->GetComponent<Projectile>()) ++children;
  }
  EXPECT_EQ(children, 32);
}

TEST_F(ProjectileTest, ReleaseAllActiveBringsEveryShotInFlightBackUnderThePool) {
  Tank t = MakeTank();
  std::vector<Projectile*> flying;
  for (int i = 0; i < 5; ++i) {
    flying.push_back(Shoot(t, Vector3(float(i), 0.9f, 3), math::kForward, 5.0f, 10.0f));
  }
  FrameDriver::Step(kStep);
  // Works on shots in mid-flight, which are detached from the tank: each must be switched off and
  // put back under it without waiting for its lifetime.
  t.pool->ReleaseAllActive();
  for (Projectile* p : flying) {
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->transform().parent(), &t.object->transform());
  }
  EXPECT_EQ(t.pool->ActiveCount(), 0);
  EXPECT_EQ(t.pool->IdleCount(), 12);
  // A second return of the same projectile is ignored rather than handing it out twice.
  t.pool->Release(flying[0]);
  EXPECT_EQ(t.pool->IdleCount(), 12);
  // The returned projectiles fly again normally.
  Projectile* again = Shoot(t, Vector3(0, 0.9f, 3), math::kForward, 5.0f, 10.0f, 0.0f, true, 0.05f);
  // Five steps are 0.1 s, twice the lifetime of 0.05 s, so the shot ends by itself and goes back
  // to the pool.
  FrameDriver::StepFrames(5, kStep);
  EXPECT_FALSE(again->IsLaunched());
  EXPECT_EQ(t.pool->IdleCount(), 12);
}

TEST_F(ProjectileTest, APoolWithoutTemplateSaysSoOnceAndTheWeaponDoesNotFire) {
  engine::core::LogCapture capture;
  Tank t = MakeTank();
  auto* bare = GameObject::Create("Bare")->AddComponent<ProjectilePool>();
  EXPECT_EQ(bare->Get(), nullptr);
  EXPECT_EQ(bare->Get(), nullptr);
  // Both requests return null but only the first one logs, so a weapon that keeps asking does not
  // flood the log.
  EXPECT_EQ(capture.Count(engine::core::LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Contains("ProjectilePool requires a projectile prefab."));
  t.weapon->projectilePool = bare;
  EXPECT_FALSE(t.weapon->TryFire());
  // A shot that gets no projectile must not cost ammunition.
  EXPECT_EQ(t.weapon->CurrentAmmo(), 3);
}

TEST_F(ProjectileTest, DestroyingThePoolDestroysItsShotsInFlight) {
  Tank t = MakeTank();
  Projectile* p = Shoot(t, Vector3(0, 0.9f, 3), math::kForward, 5.0f, 10.0f, 0.0f, true, 0.05f);
  // A raw pointer cannot tell whether its object still exists; the Ref turns false once it is
  // destroyed. The shot is not a child of the tank while it flies, so the pool has to take it
  // along explicitly.
  engine::core::Ref<Projectile> ref(p);
  GameObject::Destroy(t.pool);
  FrameDriver::StepFrames(5, kStep);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace brasswold::combat::testing

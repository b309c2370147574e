// The deliveries of one emission: hitscan traces with penetration, walls and chains, melee and
// cone sweeps, projectiles and lobs through the projectile pool, and the fans of emissions.
#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/math/vector_math.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/hero_attacks/character_attack_area.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

namespace math = engine::math;

// Runs single attack patterns through a hero's executor and reads the outcome from the health that
// bodies around it are missing. Traces, chains and sweeps are complete when TryExecute returns, so
// their checks follow at once. Projectiles and lobs need GivePool before the attack, and a
// projectile's hit shows only after RunFor has stepped the frames of its flight. Tests that depend
// on sides start a team match before making their bodies; the others use bodies without a team,
// which the hero can strike.
class DeliveryTest : public HeroAttackTest {
 protected:
  static characters::AttackPattern Trace(int penetration = 1, float range = 20) {
    characters::AttackPattern p = Pattern(characters::AttackDelivery::Hitscan);
    p.penetration = penetration;
    p.range = range;
    return p;
  }
  // Serves both cone and melee, which the tests hold to the same rules. The spread is the full
  // angle, so 90 reaches 45 degrees to each side of the facing.
  static characters::AttackPattern Sweep(characters::AttackDelivery delivery, float spread,
                                         float range) {
    characters::AttackPattern p = Pattern(delivery);
    p.spread = spread;
    p.range = range;
    return p;
  }
  // Gives the hero a projectile pool of small spheres.
  static ProjectilePool* GivePool(GameObject* hero) {
    auto tmpl =
        std::make_shared<engine::core::ObjectTemplate>("Test/HeroShot", [](GameObject* parent) {
          GameObject* g = GameObject::Create("HeroShot", parent);
          auto* sphere = g->AddComponent<engine::physics::SphereCollider>();
          sphere->SetRadius(0.1f);
          sphere->SetIsTrigger(true);
          g->AddComponent<Projectile>();
          return g;
        });
    // Configured before it wakes, as an authored pool is.
    engine::core::ConstructionScope scope;
    auto* pool = hero->AddComponent<ProjectilePool>();
    pool->Configure(tmpl, 4, 8);
    return pool;
  }
  // Looks through the whole scene and keeps what is launched, because projectiles waiting in a
  // pool exist too and must not be counted.
  static std::vector<Projectile*> Flying() {
    std::vector<Projectile*> out;
    for (Projectile* p : engine::core::FindObjectsByType<Projectile>()) {
      if (p->IsLaunched()) out.push_back(p);
    }
    return out;
  }
  // Takes a length of time from now, not an absolute time, so calls can follow one another. The
  // tolerance in the loop keeps rounding in the clock from adding a frame.
  static void RunFor(double seconds) {
    const double until = engine::core::Time::time() + seconds;
    while (engine::core::Time::time() < until - 1e-9) engine::core::FrameDriver::Step(kFrame);
  }
};

// ---------------------------------------------------------------- hitscan

TEST_F(DeliveryTest, ATracePiercesUpToItsPenetration) {
  struct Case {
    int penetration;
    std::vector<float> expected;  // missing health of the three in a row, nearest first
  };
  // A penetration of 0 still strikes one target, just as 1 does, and 5 strikes no more than the
  // three that are there.
  const Case cases[] = {{0, {10, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 10, 0}}, {5, {10, 10, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penetration);
    // Without a fresh world the row of the case before would stand in the same places and absorb
    // part of the trace.
    engine::core::Runtime::Reset();
    GameObject* hero = Hero("Hero", {0, 0, 0});
    std::vector<GameObject*> row;
    for (int i = 0; i < 3; ++i) row.push_back(Body("Enemy", {0, 0, 3.0f + 2.0f * i}, std::nullopt));
    ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(c.penetration), false));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Missing(row[i]), c.expected[i]) << i;
  }
}

TEST_F(DeliveryTest, AnAllyStopsATraceUnharmedAndAWallStopsItForEveryone) {
  StartTeamMatch();
  GameObject* hero = Hero("Hero", {0, 0, 0}, common::TeamId::Blue);
  GameObject* ally = Body("Ally", {0, 0, 3}, common::TeamId::Blue);
  GameObject* enemy = Body("Enemy", {0, 0, 6}, common::TeamId::Red);
  // With a penetration of 1 the ally uses up the only strike, so the enemy behind it is spared
  // even though the ally takes no damage.
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(1), false));
  EXPECT_FLOAT_EQ(Missing(ally), 0);
  EXPECT_FLOAT_EQ(Missing(enemy), 0);
  // Allies count against the penetration, but let a piercing trace through.
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(2), false));
  EXPECT_FLOAT_EQ(Missing(ally), 0);
  EXPECT_FLOAT_EQ(Missing(enemy), 10);

  // The wall stands between the ally at 3 and the enemy at 6. A penetration of 5 leaves strikes to
  // spare, so the enemy's missing health can stay at 10 only because walls are never pierced.
  Wall("Wall", {0, 1, 4.5f}, {3, 2, 0.3f});
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(5), false));
  EXPECT_FLOAT_EQ(Missing(enemy), 10);
}

TEST_F(DeliveryTest, ATraceFromInsideAWallStrikesNothingBeyondIt) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* enemy = Body("Enemy", {0, 0, 4}, std::nullopt);
  Wall("Pillar", {0, 1, 0.3f}, {1, 2, 0.5f});  // the attack origin lies inside it
  // The high penetration rules out a used-up trace: only the wall around the origin can protect
  // the enemy.
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(5), false));
  EXPECT_FLOAT_EQ(Missing(enemy), 0);
}

TEST_F(DeliveryTest, ATraceStartingInsideATargetStrikesItAndGoesOn) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* hugging = Body("Hugging", {0, 0, 0.5f}, std::nullopt);  // overlaps the origin
  GameObject* behind = Body("Behind", {0, 0, 4}, std::nullopt);
  // The body at the origin counts as the first of the two strikes, which leaves exactly one for
  // the body behind it.
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(2), false));
  EXPECT_FLOAT_EQ(Missing(hugging), 10);
  EXPECT_FLOAT_EQ(Missing(behind), 10);
}

TEST_F(DeliveryTest, ASaturatedTraceDeliversNothingBeyondItsStart) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  // 128 targets in a row fill the trace's buffer.
  std::vector<GameObject*> row;
  // The panels stand 0.1 m apart from z = 1.0 to 13.7, well inside the range of 20, so all 128 lie
  // on the trace.
  for (int i = 0; i < 128; ++i) {
    GameObject* g = Object("Panel", {0, 0.9f, 1.0f + 0.1f * float(i)});
    g->AddComponent<engine::physics::BoxCollider>()->SetSize({1, 1, 0.02f});
    g->AddComponent<Health>();
    row.push_back(g);
  }
  // A penetration of 200 exceeds the number of panels, so the buffer is the limit. A full buffer
  // cannot be told from one that overflowed, and the nearest hit might be among those left out.
  // The attack is still accepted, but even the front panel stays unharmed.
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(200, 20), false));
  EXPECT_FLOAT_EQ(Missing(row.front()), 0);
  // With one panel fewer it pierces them all.
  GameObject::Destroy(row.back());
  // Drops the pointer to the destroyed panel, so that back() below means the last panel still
  // standing.
  row.pop_back();
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Trace(200, 20), false));
  EXPECT_FLOAT_EQ(Missing(row.front()), 10);
  EXPECT_FLOAT_EQ(Missing(row.back()), 10);
}

// ---------------------------------------------------------------- chains

TEST_F(DeliveryTest, AChainJumpsToTheNextTwoEnemiesInOrder) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  // The trace strikes the first; the others stand in a row 3 m apart, off the trace's line.
  std::vector<GameObject*> row;
  for (int i = 0; i < 4; ++i) row.push_back(Body("Enemy", {3.0f * i, 0, 5}, std::nullopt));
  std::vector<std::string> order;
  for (GameObject* g : row) {
    Log(HealthOf(g));
    // The name is read when the hit lands, not when the handler is added, so the names given below
    // are the ones recorded.
    HealthOf(g)->Damaged.Add([&order, g](float, GameObject*) { order.push_back(g->name()); });
  }
  for (int i = 0; i < 4; ++i) row[i]->SetName("Enemy " + std::to_string(i));
  // The penetration of 10 leaves the two links as the only limit. The third enemy stands 6 m from
  // the first, so the chain must jump on from the second to reach it. The fourth is just 3 m past
  // the third and is spared because the links are used up.
  characters::AttackPattern p = Trace(10);
  p.special = characters::SpecialAction::Chain;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  EXPECT_EQ(order, (std::vector<std::string>{"Enemy 0", "Enemy 1", "Enemy 2"}));
  EXPECT_FLOAT_EQ(Missing(row[3]), 0);
}

TEST_F(DeliveryTest, AChainNeverCrossesAWallNorReachesBeyondFourMetres) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* struck = Body("Struck", {0, 0, 5}, std::nullopt);
  GameObject* walled = Body("Walled", {3, 0, 5}, std::nullopt);
  // Each of the two neighbours tests one limit: the walled one is only 3 m from the struck enemy
  // but has the wall between, while this one has a clear line at 4.6 m.
  GameObject* far = Body("Far", {-4.6f, 0, 5}, std::nullopt);
  Wall("Wall", {1.5f, 1, 5}, {0.2f, 2, 3});
  characters::AttackPattern p = Trace(1);
  p.special = characters::SpecialAction::Chain;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  EXPECT_FLOAT_EQ(Missing(struck), 10);
  EXPECT_FLOAT_EQ(Missing(walled), 0);
  EXPECT_FLOAT_EQ(Missing(far), 0);
}

TEST_F(DeliveryTest, ChainLinksCountAgainstPenetrationAndAreNeverStruckTwice) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  // All on the trace's line: the first is struck, the chain reaches the next two, and the
  // trace, holding three struck targets, has used up its penetration of 3.
  std::vector<GameObject*> row;
  for (int i = 0; i < 4; ++i) row.push_back(Body("Enemy", {0, 0, 3.0f + 3.0f * i}, std::nullopt));
  DamageLog& second = Log(HealthOf(row[1]));
  // The struck enemy and its two links make three, which equals the penetration. The range of 30
  // reaches well past the fourth enemy at z = 12, so distance is not what spares it.
  characters::AttackPattern p = Trace(3, 30);
  p.special = characters::SpecialAction::Chain;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  // The second enemy is a link of the chain and also lies on the trace, so a trace that went on
  // without regard to links would hit it twice.
  EXPECT_EQ(second.hits.size(), 1u);
  EXPECT_FLOAT_EQ(Missing(row[0]), 10);
  EXPECT_FLOAT_EQ(Missing(row[2]), 10);
  // The fourth is neither chained (two links only) nor pierced (penetration used up).
  EXPECT_FLOAT_EQ(Missing(row[3]), 0);
}

TEST_F(DeliveryTest, ChainHasNoEffectBeyondATrace) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GameObject* inCone = Body("InCone", {0, 0, 3}, std::nullopt);
  // This body is about 40 degrees off the facing, outside the 15 degrees that a spread of 30
  // allows to each side. It is only 2.5 m from the body in the cone, so a chain, if one ran, would
  // reach it.
  GameObject* beside = Body("Beside", {2.5f, 0, 3}, std::nullopt);
  characters::AttackPattern p = Sweep(characters::AttackDelivery::Cone, 30, 5);
  p.special = characters::SpecialAction::Chain;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  EXPECT_FLOAT_EQ(Missing(inCone), 10);
  EXPECT_FLOAT_EQ(Missing(beside), 0);
}

// ---------------------------------------------------------------- cones

TEST_F(DeliveryTest, AConeHitsInsideItsAngleWithAClearLineOnly) {
  for (characters::AttackDelivery delivery :
       {characters::AttackDelivery::Cone, characters::AttackDelivery::Melee}) {
    SCOPED_TRACE(int(delivery));
    engine::core::Runtime::Reset();
    StartTeamMatch();
    GameObject* hero = Hero("Hero", {0, 0, 0}, common::TeamId::Blue);
    // Turns a bearing and a distance into a ground position: 0 degrees is straight ahead along +Z,
    // and positive angles turn toward +X.
    auto at = [](float degrees, float distance) {
      const float r = degrees * engine::math::kPi / 180.0f;
      return Vector3(std::sin(r) * distance, 0, std::cos(r) * distance);
    };
    GameObject* inside = Body("Inside", at(40, 4), common::TeamId::Red);
    GameObject* outside = Body("Outside", at(-50, 4), common::TeamId::Red);
    GameObject* sheltered = Body("Sheltered", at(-10, 4), common::TeamId::Red);
    // The crate shares the bearing of the sheltered body and stands nearer, at 2.5 m against 4 m.
    // That body is well inside the angle and the range, so only the blocked line spares it.
    Crate("Crate", at(-10, 2.5f), {1, 2, 0.3f});
    GameObject* ally = Body("Ally", at(10, 3), common::TeamId::Blue);
    GameObject* distant = Body("Distant", at(0, 6), common::TeamId::Red);
    ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Sweep(delivery, 90, 5), false));
    EXPECT_FLOAT_EQ(Missing(inside), 10);
    EXPECT_FLOAT_EQ(Missing(outside), 0);
    EXPECT_FLOAT_EQ(Missing(sheltered), 0);
    EXPECT_FLOAT_EQ(Missing(ally), 0);
    EXPECT_FLOAT_EQ(Missing(distant), 0);
  }
}

TEST_F(DeliveryTest, TheConesVisualReachStopsAtWallsOnly) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  const Vector3 origin = executor->Origin();
  EXPECT_FLOAT_EQ(executor->ConeVisualReach(origin, {0, 0, 1}, 6), 6);
  Body("Target", {0, 0, 2}, std::nullopt);  // targets do not shorten it
  EXPECT_FLOAT_EQ(executor->ConeVisualReach(origin, {0, 0, 1}, 6), 6);
  // The wall is 0.2 thick around z = 4.1, so its near face is at 4.0, and that is the reach
  // expected instead of the full 6.
  Wall("Wall", {0, 1, 4.1f}, {3, 2, 0.2f});
  EXPECT_NEAR(executor->ConeVisualReach(origin, {0, 0, 1}, 6), 4.0f, 1e-4f);
}

// ---------------------------------------------------------------- fans

TEST_F(DeliveryTest, SimultaneousEmissionsFanAcrossTheSpread) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  std::vector<GameObject*> targets;
  // Three emissions across 30 degrees leave at -15, 0 and 15. The body at 30 stands where one more
  // step would go, so it is hit if the spread is taken as the angle to one side or if a fourth
  // emission leaves.
  for (float degrees : {-15.0f, 0.0f, 15.0f, 30.0f}) {
    const float r = degrees * engine::math::kPi / 180.0f;
    targets.push_back(Body("Target", {std::sin(r) * 8, 0, std::cos(r) * 8}, std::nullopt));
  }
  characters::AttackPattern p = Trace(1);
  p.count = 3;
  p.spread = 30;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  EXPECT_FLOAT_EQ(Missing(targets[0]), 10);
  EXPECT_FLOAT_EQ(Missing(targets[1]), 10);
  EXPECT_FLOAT_EQ(Missing(targets[2]), 10);
  EXPECT_FLOAT_EQ(Missing(targets[3]), 0);

  // A count below 1 emits once.
  p.count = -3;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  // The single emission goes straight ahead, not along an edge of the fan: only the middle target
  // is struck again, going from 10 to 20.
  EXPECT_FLOAT_EQ(Missing(targets[1]), 20);
  EXPECT_FLOAT_EQ(Missing(targets[0]), 10);
}

TEST_F(DeliveryTest, ALobFanLandsOnAnArcAroundTheCaster) {
  // The hero stands away from the world's origin, so an arc drawn around the origin instead of the
  // caster would fail the distance check.
  GameObject* hero = Hero("Hero", {2, 0, 1});
  GivePool(hero);
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Lob);
  p.count = 3;
  p.spread = 40;
  p.range = 10;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  std::vector<Projectile*> shells = Flying();
  ASSERT_EQ(shells.size(), 3u);
  std::vector<float> angles;
  for (Projectile* shell : shells) {
    // The aimed landing point is read straight after launch, so no flight has to be simulated.
    const Vector3 offset = shell->LobTarget() - Vector3(2, 0, 1);
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 10.0f, 1e-3f);
    angles.push_back(std::atan2(offset.x, offset.z) * 180.0f / engine::math::kPi);
  }
  // The order in which the scene search returns shells is not relied on, so the angles are sorted
  // before they are compared with -20, 0 and 20.
  std::sort(angles.begin(), angles.end());
  EXPECT_NEAR(angles[0], -20.0f, 1e-2f);
  EXPECT_NEAR(angles[1], 0.0f, 1e-2f);
  EXPECT_NEAR(angles[2], 20.0f, 1e-2f);
}

// ---------------------------------------------------------------- projectiles

TEST_F(DeliveryTest, AProjectileFliesToItsTargetAndAWallStopsIt) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  ProjectilePool* pool = GivePool(hero);
  GameObject* enemy = Body("Enemy", {0, 0, 6}, std::nullopt);
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Projectile, 12);
  p.speed = 20;
  p.range = 10;
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  EXPECT_EQ(pool->ActiveCount(), 1);
  // At a speed of 20 the 6 m to the enemy take 0.3 s and the whole range of 10 takes 0.5 s, so
  // after 0.6 s the shot has struck or run out either way.
  RunFor(0.6);
  EXPECT_FLOAT_EQ(Missing(enemy), 12);
  // The meter gains exactly the damage dealt, here 12, and only through the hit in flight.
  EXPECT_EQ(hero->GetComponent<UltimateCharge>()->CurrentCharge(), 12);
  EXPECT_TRUE(Flying().empty());

  Wall("Wall", {0, 1, 3}, {3, 2, 0.3f});
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  RunFor(0.6);
  EXPECT_FLOAT_EQ(Missing(enemy), 12);
  EXPECT_TRUE(Flying().empty());
}

TEST_F(DeliveryTest, ABurstingProjectileLeavesAnAreaThatDealsTheDamage) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GivePool(hero);
  GameObject* enemy = Body("Enemy", {0, 0, 6}, std::nullopt);
  // This body is 1.2 m to the side of the flight line, so the shot itself passes it by and only
  // the burst can reach it.
  GameObject* neighbour = Body("Neighbour", {1.2f, 0, 6}, std::nullopt);
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Projectile, 40);
  p.speed = 20;
  p.range = 10;
  p.radius = 2;  // bursts into an area of radius 2 that deals 40 at once (duration 0)
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(p, false));
  RunFor(0.6);
  // Exactly 40, not 80: the projectile's own contact adds nothing to the area's damage.
  EXPECT_FLOAT_EQ(Missing(enemy), 40);
  EXPECT_FLOAT_EQ(Missing(neighbour), 40);
  // The area has already ended but stays in the executor's list, which also holds idle areas.
  ASSERT_EQ(ExecutorOf(hero)->Areas().size(), 1u);
}

}  // namespace
}  // namespace brasswold::combat::testing

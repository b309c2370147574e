// The shared hit rules: hostility, clear lines, first contact and its ties, damage and its
// consequences, displacement and the flash position.
#include <array>

#include "engine/physics/physics.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

using engine::physics::Collider;
using Query = CharacterCombatQuery;

class QueryTest : public HeroAttackTest {};

TEST_F(QueryTest, HostilityFollowsTeamsInAMatchAndIsAlwaysTrueForObstacles) {
  StartTeamMatch();
  GameObject* attacker = Body("Attacker", {0, 0, 0}, common::TeamId::Blue);
  GameObject* ally = Body("Ally", {2, 0, 0}, common::TeamId::Blue);
  GameObject* enemy = Body("Enemy", {4, 0, 0}, common::TeamId::Red);
  Health* crate = Crate("Crate", {6, 0, 0});
  GameObject* stray = Body("Outside", {8, 0, 0}, std::nullopt);

  EXPECT_FALSE(Query::Hostile(attacker, HealthOf(ally)));
  EXPECT_TRUE(Query::Hostile(attacker, HealthOf(enemy)));
  EXPECT_TRUE(Query::Hostile(attacker, crate));
  EXPECT_TRUE(Query::Hostile(attacker, HealthOf(stray)));
  // Never oneself, nor anything under oneself, nor the dead, nor nothing.
  EXPECT_FALSE(Query::Hostile(attacker, HealthOf(attacker)));
  Health* part = GameObject::Create("Part", attacker)->AddComponent<Health>();
  EXPECT_FALSE(Query::Hostile(attacker, part));
  HealthOf(enemy)->ApplyDamage(1000, nullptr);
  EXPECT_FALSE(Query::Hostile(attacker, HealthOf(enemy)));
  EXPECT_FALSE(Query::Hostile(attacker, nullptr));
}

TEST_F(QueryTest, CombatantsOutsideAMatchAreFairTargetsEvenOnOneTeam) {
  GameObject* attacker = Body("Attacker", {0, 0, 0}, common::TeamId::Blue);
  GameObject* teammate = Body("Teammate", {2, 0, 0}, common::TeamId::Blue);
  EXPECT_TRUE(Query::Hostile(attacker, HealthOf(teammate)));
}

TEST_F(QueryTest, BetweenCombatantsTheMatchsAnswerDecidesAndWithoutOneTheyAreFairTargets) {
  GameObject* attacker = Body("Attacker", {0, 0, 0}, common::TeamId::Blue);
  GameObject* friendly = Body("Friendly", {2, 0, 0}, common::TeamId::Red);
  GameObject* rival = Body("Rival", {4, 0, 0}, common::TeamId::Blue);
  GameObject* stranger = Body("Stranger", {6, 0, 0}, common::TeamId::Red);
  // A stand-in for the match that knows two of the pairs, whatever their teams say.
  common::MatchLink::Answers answers;
  answers.hostileInMatch = [&](const GameObject* owner,
                               const GameObject* target) -> std::optional<bool> {
    if (owner != attacker) return std::nullopt;
    if (target == friendly) return false;
    if (target == rival) return true;
    return std::nullopt;
  };
  common::MatchLink::Install(answers);

  EXPECT_FALSE(Query::Hostile(attacker, HealthOf(friendly)));
  EXPECT_TRUE(Query::Hostile(attacker, HealthOf(rival)));
  EXPECT_TRUE(Query::Hostile(attacker, HealthOf(stranger)));
  EXPECT_FLOAT_EQ(Query::Damage(attacker, HealthOf(friendly),
                                Pattern(characters::AttackDelivery::Hitscan), true, {0, 0.9f, 0}),
                  0);
  // The match is never asked to make the dead or oneself a target.
  EXPECT_FALSE(Query::Hostile(attacker, HealthOf(attacker)));
}

TEST_F(QueryTest, CombatantsNeverBlockALineButCratesAndWallsDo) {
  GameObject* owner = Body("Owner", {0, 0, 0}, common::TeamId::Blue);
  Body("Between", {0, 0, 3}, common::TeamId::Red);
  const Vector3 from = Query::Raised({0, 0, 0});
  const Vector3 to = Query::Raised({0, 0, 6});
  EXPECT_TRUE(Query::Clear(from, to, owner, nullptr));

  Crate("Crate", {0, 0, 4.5f});
  EXPECT_FALSE(Query::Clear(from, to, owner, nullptr));
  // The destination's own colliders never block the way to it.
  GameObject* far = Wall("Far", {0, 0.9f, 9}, {1, 2, 1});
  EXPECT_TRUE(Query::Clear(Query::Raised({0, 0, 5.5f}), {0, 0.9f, 9}, owner, far));
  // Points closer than a centimetre are always clear.
  EXPECT_TRUE(Query::Clear(from, from + Vector3(0.005f, 0, 0), owner, nullptr));
}

TEST_F(QueryTest, ASaturatedLineCountsAsBlocked) {
  // 130 combatant panels: none of them blocks, but the buffer fills, so the line cannot be
  // trusted.
  for (int i = 0; i < 130; ++i) {
    GameObject* g = Object("Panel", {0, 0.9f, 1.0f + 0.05f * float(i)});
    g->AddComponent<engine::physics::BoxCollider>()->SetSize({1, 1, 0.01f});
    g->AddComponent<match::MatchCombatant>();
  }
  EXPECT_FALSE(Query::Clear({0, 0.9f, 0}, {0, 0.9f, 10}, nullptr, nullptr));
  // Short of the panels the line is clear again.
  EXPECT_TRUE(Query::Clear({0, 0.9f, 0}, {0, 0.9f, 0.9f}, nullptr, nullptr));
}

// Two boxes whose faces both touch the query sphere at exactly the same distance.
struct TieCase {
  const char* name;
  bool firstIsTarget;
  bool secondIsTarget;
  const char* expected;
};

TEST_F(QueryTest, InitialContactTiesGoToWallsThenToTheLaterCandidate) {
  const TieCase cases[] = {
      {"wall found first, then target", false, true, "First"},
      {"target found first, then wall", true, false, "Second"},
      {"two walls", false, false, "Second"},
      {"two targets", true, true, "Second"},
  };
  for (const TieCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::core::Runtime::Reset();
    // Creation order is the overlap order: "First" is found before "Second".
    GameObject* first = Wall("First", {-0.6f, 0, 0}, {1, 1, 1});
    GameObject* second = Wall("Second", {0.6f, 0, 0}, {1, 1, 1});
    if (c.firstIsTarget) first->AddComponent<Health>();
    if (c.secondIsTarget) second->AddComponent<Health>();
    Collider* contact = nullptr;
    Vector3 point;
    ASSERT_TRUE(Query::InitialContact({0, 0, 0}, 0.2f, nullptr, contact, point, nullptr));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->gameObject()->name(), c.expected);
  }
}

TEST_F(QueryTest, InitialContactPrefersTheNearestAndSkipsOwnerProjectilesAndStruckTargets) {
  GameObject* owner = Body("Owner", {0, -0.9f, 0}, std::nullopt);  // origin inside its capsule
  Health* near = Crate("Near", {0.5f, -1, 0}, {0.4f, 2, 0.4f});    // face at x = 0.3
  Wall("Far", {-1.0f, 0, 0}, {1, 1, 1});                           // face at x = -0.5
  Collider* contact = nullptr;
  Vector3 point;
  ASSERT_TRUE(Query::InitialContact({0, 0, 0}, 0.6f, owner, contact, point, nullptr));
  EXPECT_EQ(contact->gameObject()->name(), "Near");
  EXPECT_NEAR(point.x, 0.3f, 1e-4f);

  HealthSet struck{near};
  ASSERT_TRUE(Query::InitialContact({0, 0, 0}, 0.6f, owner, contact, point, &struck));
  EXPECT_EQ(contact->gameObject()->name(), "Far");

  // Nothing in reach: no contact, and the point stays at the origin.
  EXPECT_FALSE(Query::InitialContact({0, 0, 0}, 0.1f, owner, contact, point, &struck));
  EXPECT_EQ(contact, nullptr);
  EXPECT_EQ(point, Vector3(0, 0, 0));
}

TEST_F(QueryTest, ASaturatedInitialContactIsBlockedWithoutAContact) {
  for (int i = 0; i < 128; ++i) Wall("Stack", {0, 0, 0.001f * float(i)}, {1, 1, 1});
  Collider* contact = reinterpret_cast<Collider*>(1);
  Vector3 point{5, 5, 5};
  EXPECT_TRUE(Query::InitialContact({0, 0, 0}, 0.1f, nullptr, contact, point, nullptr));
  EXPECT_EQ(contact, nullptr);
  EXPECT_EQ(point, Vector3(0, 0, 0));
}

TEST_F(QueryTest, DamageChargesSlowsAndPushesOnlyWhenItDeals) {
  GameObject* owner = Body("Owner", {0, 0, 0}, std::nullopt);
  auto* meter = owner->AddComponent<UltimateCharge>();
  GameObject* target = Body("Target", {0, 0, 3}, std::nullopt);
  auto* motor = target->AddComponent<tanks::TankMotor>();
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Hitscan, 20);
  p.slow = 0.4f;
  p.slowDuration = 2;
  p.displacement = 1.5f;

  EXPECT_FLOAT_EQ(Query::Damage(owner, HealthOf(target), p, true, {0, 0.9f, 0}), 20);
  EXPECT_FLOAT_EQ(meter->CurrentCharge(), 20);
  auto* effects = target->GetComponent<CharacterCombatEffects>();
  ASSERT_NE(effects, nullptr);
  EXPECT_FLOAT_EQ(effects->SlowAmount(), 0.4f);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.6f);
  EXPECT_NEAR(target->transform().position().z, 4.5f, 1e-4f);
  EXPECT_NEAR(target->transform().position().y, 0.0f, 1e-4f);  // pushed horizontally only

  // An ultimate's hit does not charge.
  EXPECT_FLOAT_EQ(Query::Damage(owner, HealthOf(target), p, false, {0, 0.9f, 0}), 20);
  EXPECT_FLOAT_EQ(meter->CurrentCharge(), 20);

  // A target that takes no damage is neither slowed nor pushed, and charges nothing.
  GameObject* shielded = Body("Shielded", {3, 0, 0}, std::nullopt);
  shielded->GetComponent<DamageModifierController>()->SetIncomingModifier(this, 0);
  EXPECT_FLOAT_EQ(Query::Damage(owner, HealthOf(shielded), p, true, {0, 0.9f, 0}), 0);
  EXPECT_FLOAT_EQ(meter->CurrentCharge(), 20);
  EXPECT_EQ(shielded->GetComponent<CharacterCombatEffects>(), nullptr);
  EXPECT_EQ(shielded->transform().position(), Vector3(3, 0, 0));

  // A prop has no speed to cut: it takes the damage and the push, and gets no effects.
  GameObject* prop = Body("Prop", {0, 0, -3}, std::nullopt);
  EXPECT_FLOAT_EQ(Query::Damage(owner, HealthOf(prop), p, true, {0, 0.9f, 0}), 20);
  EXPECT_EQ(prop->GetComponent<CharacterCombatEffects>(), nullptr);
  EXPECT_NEAR(prop->transform().position().z, -4.5f, 1e-4f);
}

TEST_F(QueryTest, AnExecutionPushesEachTargetOnce) {
  GameObject* owner = Body("Owner", {0, 0, 0}, std::nullopt);
  GameObject* target = Body("Target", {0, 0, 3}, std::nullopt);
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Projectile);
  p.displacement = 2;
  p.DisplacedTargets = std::make_shared<characters::DisplacedTargetSet>();
  characters::AttackPattern secondShot = p.Copy();
  Query::Damage(owner, HealthOf(target), p, true, {0, 0.9f, 0});
  Query::Damage(owner, HealthOf(target), secondShot, true, {0, 0.9f, 0});
  EXPECT_NEAR(target->transform().position().z, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Missing(target), 20);
}

TEST_F(QueryTest, NoDamageLandsOnceTheMatchIsFinished) {
  StartTeamMatch();
  GameObject* owner = Body("Owner", {0, 0, 0}, common::TeamId::Blue);
  GameObject* enemy = Body("Enemy", {0, 0, 3}, common::TeamId::Red);
  PlayAndFinish();
  ASSERT_EQ(match_->State(), common::MatchState::Finished);
  EXPECT_FLOAT_EQ(Query::Damage(owner, HealthOf(enemy),
                                Pattern(characters::AttackDelivery::Hitscan), true, {0, 0.9f, 0}),
                  0);
  EXPECT_FLOAT_EQ(Missing(enemy), 0);
}

TEST_F(QueryTest, DisplacementStopsJustShortOfAWall) {
  GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
  // The capsule's front is at z = 0.42; the wall's face is 1 m further.
  Wall("Wall", {0, 1, 1.42f + 0.5f}, {4, 2, 1});
  Query::Move(target, {0, 0, 1}, 3);
  EXPECT_NEAR(target->transform().position().z, 0.95f, 1e-3f);
  // Backwards for a negative distance, with nothing in the way.
  Query::Move(target, {0, 0, 1}, -2);
  EXPECT_NEAR(target->transform().position().z, -1.05f, 1e-3f);
  // A kinematic body stays.
  target->GetComponent<engine::physics::Rigidbody>()->SetIsKinematic(true);
  Query::Move(target, {1, 0, 0}, 2);
  EXPECT_NEAR(target->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(QueryTest, AFlashIsPulledBackBeforeAThinWall) {
  const Vector3 origin{0, 0.9f, 0};
  // A clear way: the socket itself.
  EXPECT_EQ(Query::SafeFlashPosition(origin, {0, 0.9f, 1}, nullptr), Vector3(0, 0.9f, 1));
  Wall("Thin", {0, 0.9f, 0.5f}, {2, 2, 0.02f});  // near face at z = 0.49
  const Vector3 flash = Query::SafeFlashPosition(origin, {0, 0.9f, 1}, nullptr);
  EXPECT_NEAR(flash.z, 0.47f, 1e-4f);
  EXPECT_NEAR(flash.y, 0.9f, 1e-5f);
  // An origin inside a wall flashes where that wall is touched: the origin itself.
  Wall("Around", {3, 0.9f, 0}, {1, 1, 1});
  EXPECT_EQ(Query::SafeFlashPosition({3, 0.9f, 0}, {3, 0.9f, 2}, nullptr), Vector3(3, 0.9f, 0));
}

}  // namespace
}  // namespace brasswold::combat::testing

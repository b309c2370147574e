// Attack areas: their ticks and tick scale, healing, the renewed slow of a harmless area, the
// pull, walls, and their end.
#include "game/hero_attacks/character_attack_area.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

// Checks what an attack area does to the bodies around it: damage, healing, slow and pull, tick by
// tick, up to the moment it switches itself off. Spawn places an area through the owner's
// executor, and AreaPattern supplies its damage, duration and radius. A test then moves the area
// on either by calling Advance with chosen times or by stepping the frame driver, and reads the
// result from health, logs and positions.
class AreaTest : public HeroAttackTest {
 protected:
  // An area made by the owner's executor, as the attacks make them.
  hero_attacks::CharacterAttackArea* Spawn(GameObject* owner, const characters::AttackPattern& p,
                                           Vector3 centre, bool charge = true) {
    hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(owner);
    executor->SpawnArea(p, centre, charge);
    // SpawnArea's result is not used here, so the new area is found by its exact position among
    // the running ones. Two running areas on the same centre would return whichever comes first in
    // the list, so tests that need the right pointer give each area its own centre.
    for (const auto& area : executor->Areas()) {
      if (area && area->IsRunning() && area->transform().position() == centre) return area.get();
    }
    return nullptr;
  }
  static characters::AttackPattern AreaPattern(float damage, float duration, float radius = 3) {
    characters::AttackPattern p = Pattern(characters::AttackDelivery::Area, damage);
    p.duration = duration;
    p.radius = radius;
    return p;
  }
};

struct TickCase {
  const char* name;
  float duration;
  std::vector<float> expectedHits;  // damage 40 per second
};

TEST_F(AreaTest, TicksEveryQuarterSecondScaledToTheirLength) {
  // At 40 damage per second a full tick carries 40 * 0.25 = 10. A duration of 0.6 s leaves 0.1 s
  // after two full ticks, so the third carries 40 * 0.1 = 4. With no positive duration there is
  // nothing to scale by, and the one tick carries the whole 40.
  const TickCase cases[] = {
      {"2 s: eight quarter ticks", 2.0f, {10, 10, 10, 10, 10, 10, 10, 10}},
      {"0.6 s: the last tick is short", 0.6f, {10, 10, 4}},
      {"0 s: one full tick", 0.0f, {40}},
      {"negative: one full tick", -1.0f, {40}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty world; otherwise the target of the case before would still
    // stand at the same point.
    engine::core::Runtime::Reset();
    GameObject* owner = Hero("Owner", {0, 0, -10});
    GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
    DamageLog& log = Log(HealthOf(target));
    hero_attacks::CharacterAttackArea* area = Spawn(owner, AreaPattern(40, c.duration), {0, 0, 0});
    ASSERT_NE(area, nullptr);
    // Driven by hand in steps of 0.05 s until it ends by itself.
    int steps = 0;
    // The cap makes an area that never ends fail the checks below instead of hanging the test; 2 s
    // need only about 40 steps. The first step advances by zero, because the first tick is due at
    // time 0.
    while (area->IsRunning() && steps < 100) {
      area->Advance(steps == 0 ? 0.0f : 0.05f);
      ++steps;
    }
    // This stops the test on a wrong count, since the loop after it indexes expectedHits by the
    // number of logged hits.
    ASSERT_EQ(log.hits.size(), c.expectedHits.size());
    for (size_t i = 0; i < log.hits.size(); ++i) EXPECT_NEAR(log.hits[i], c.expectedHits[i], 1e-4f);
    EXPECT_FALSE(area->gameObject()->activeSelf());
  }
}

TEST_F(AreaTest, ALongFrameRunsEveryTickItCovers) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
  DamageLog& log = Log(HealthOf(target));
  hero_attacks::CharacterAttackArea* area = Spawn(owner, AreaPattern(40, 2), {0, 0, 0});
  area->Advance(0.6f);  // ticks at 0, 0.25 and 0.5
  EXPECT_EQ(log.hits.size(), 3u);
  // The step goes far past the 2 s duration, yet only the five ticks still due, at 0.75 to 1.75 s,
  // may run. The total therefore stays at 40 * 2 = 80 however long the frame was.
  area->Advance(5.0f);  // the rest, then the end
  EXPECT_EQ(log.hits.size(), 8u);
  EXPECT_NEAR(log.Total(), 80.0f, 1e-3f);
  EXPECT_FALSE(area->IsRunning());
}

TEST_F(AreaTest, AreasRunFromTheFrameAndEndWithinTheFrameOfADurationZero) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
  hero_attacks::CharacterAttackArea* area = Spawn(owner, AreaPattern(30, 0), {0, 0, 0});
  // Nothing calls Advance here: a single frame must both deliver the tick and switch the object
  // off.
  engine::core::FrameDriver::Step(kFrame);
  EXPECT_FLOAT_EQ(Missing(target), 30);
  EXPECT_FALSE(area->gameObject()->activeSelf());
}

TEST_F(AreaTest, HealsTheCasterAndAlliesButNeverHurtsThem) {
  StartTeamMatch();
  GameObject* caster = Hero("Caster", {0, 0, 0}, common::TeamId::Blue);
  GameObject* ally = Body("Ally", {1, 0, 0}, common::TeamId::Blue);
  GameObject* enemy = Body("Enemy", {0, 0, 1}, common::TeamId::Red);
  HealthOf(caster)->ApplyDamage(50, nullptr);
  HealthOf(ally)->ApplyDamage(50, nullptr);
  characters::AttackPattern p = AreaPattern(8, 1);
  p.healing = 10;
  hero_attacks::CharacterAttackArea* area = Spawn(caster, p, {0, 0, 0});
  // The log is attached after the 50 damage dealt above, so any entry in it could only come from
  // the area.
  DamageLog& allyLog = Log(HealthOf(ally));
  for (int i = 0; i < 30 && area->IsRunning(); ++i) area->Advance(0.05f);
  // Four ticks of 2.5 each.
  EXPECT_NEAR(HealthOf(caster)->CurrentHealth(), 60, 1e-3f);
  EXPECT_NEAR(HealthOf(ally)->CurrentHealth(), 60, 1e-3f);
  EXPECT_TRUE(allyLog.hits.empty());
  EXPECT_NEAR(Missing(enemy), 8, 1e-3f);
}

TEST_F(AreaTest, AHarmlessSlowingAreaRenewsAShortSlowOnEveryTick) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
  auto* motor = target->AddComponent<tanks::TankMotor>();
  characters::AttackPattern p = AreaPattern(0, 1);  // ticks at 0, 0.25, 0.5 and 0.75 s
  p.slow = 0.5f;
  p.slowDuration = 5;  // belongs to damaging hits, which this area never makes
  Spawn(owner, p, {0, 0, 0});
  // Steps whole frames up to an absolute time, so calls must ask for rising times. The small
  // tolerance keeps rounding in the summed clock from adding a frame. A target without an effects
  // component counts as not slowed.
  auto slowAt = [&](double until) {
    while (engine::core::Time::time() < until - 1e-9) engine::core::FrameDriver::Step(0.05);
    auto* effects = target->GetComponent<CharacterCombatEffects>();
    return effects ? effects->SlowAmount() : 0.0f;
  };
  EXPECT_FLOAT_EQ(slowAt(0.1), 0.5f);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.5f);
  EXPECT_FLOAT_EQ(slowAt(1.0), 0.5f);  // the area is over, the last renewal is not
  // The last tick reached the target at about 0.75 s (within one frame), so its 0.35 s slow
  // runs out by 1.15 s at the latest.
  EXPECT_FLOAT_EQ(slowAt(1.2), 0.0f);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(Missing(target), 0);
}

TEST_F(AreaTest, APullAreaPullsTowardItsCentreOnceForTheWholeArea) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  GameObject* target = Body("Target", {3, 0, 0}, std::nullopt);
  characters::AttackPattern p = AreaPattern(10, 1, 5);
  p.special = characters::SpecialAction::Pull;
  p.displacement = 2;  // authored outward, used inward
  // Spawn goes straight to SpawnArea and not through TryExecute, so the test supplies the set of
  // displaced targets itself. All ticks of the area share it: the first moves the target from x =
  // 3 to x = 1, and the other three must leave it there.
  p.DisplacedTargets = std::make_shared<characters::DisplacedTargetSet>();
  hero_attacks::CharacterAttackArea* area = Spawn(owner, p, {0, 0, 0});
  while (area->IsRunning()) area->Advance(0.05f);
  EXPECT_NEAR(target->transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(Missing(target), 10, 1e-3f);
}

TEST_F(AreaTest, NeedsAClearLineToItsCentre) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  GameObject* sheltered = Body("Sheltered", {2.5f, 0, 0}, std::nullopt);
  GameObject* exposed = Body("Exposed", {-2, 0, 0}, std::nullopt);
  // The wall stands between the centre and the sheltered body. Both bodies are within the radius
  // of 3, so only the blocked line can explain the difference in damage.
  Wall("Wall", {1.5f, 1, 0}, {0.2f, 2, 4});
  hero_attacks::CharacterAttackArea* area = Spawn(owner, AreaPattern(40, 0), {0, 0, 0});
  area->Advance(0.0f);
  EXPECT_FLOAT_EQ(Missing(sheltered), 0);
  EXPECT_FLOAT_EQ(Missing(exposed), 40);
}

TEST_F(AreaTest, EndsAtOnceWhenItsOwnerIsGone) {
  // The source is a plain body and the area is begun directly, so no executor owns it. The area
  // itself has to notice that its source is gone.
  GameObject* source = Body("Source", {0, 0, -10}, std::nullopt);
  GameObject* target = Body("Target", {0, 0, 0}, std::nullopt);
  auto* area =
      GameObject::Create("CharacterAttackArea")->AddComponent<hero_attacks::CharacterAttackArea>();
  area->Begin(source, AreaPattern(40, 2), {0, 0, 0}, true);
  area->Advance(0.0f);
  EXPECT_FLOAT_EQ(Missing(target), 10);
  GameObject::Destroy(source);
  // A step of 0.3 s covers the tick due at 0.25 s, which must be dropped: the target stays at the
  // 10 lost to the first tick.
  area->Advance(0.3f);
  EXPECT_FALSE(area->gameObject()->activeSelf());
  EXPECT_FALSE(area->IsRunning());
  EXPECT_FLOAT_EQ(Missing(target), 10);
}

TEST_F(AreaTest, TheExecutorReusesIdleAreasAndDestroysThemWithItself) {
  GameObject* owner = Hero("Owner", {0, 0, -10});
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(owner);
  hero_attacks::CharacterAttackArea* first = Spawn(owner, AreaPattern(10, 5), {0, 0, 0});
  hero_attacks::CharacterAttackArea* second = Spawn(owner, AreaPattern(10, 5), {5, 0, 0});
  ASSERT_NE(first, second);
  EXPECT_EQ(executor->Areas().size(), 2u);
  EXPECT_EQ(first->gameObject()->name(), "CharacterAttackArea");
  // Areas are root objects, so destroying the hero does not take them along through the hierarchy;
  // the executor has to do that, as the end of this test checks.
  EXPECT_EQ(first->gameObject()->parent(), nullptr);
  executor->ResetForMatch();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->activeSelf());
  // A match starts with idle areas made ahead, none running; idle areas are taken again, the
  // oldest first, before a new one is made.
  constexpr size_t prepared = hero_attacks::CharacterAttackExecutor::kPreparedAreas;
  ASSERT_EQ(executor->Areas().size(), prepared);
  for (const auto& area : executor->Areas()) {
    EXPECT_FALSE(area->gameObject()->activeSelf());
    EXPECT_FALSE(area->IsRunning());
  }
  EXPECT_EQ(Spawn(owner, AreaPattern(10, 5), {1, 0, 0}), first);
  // Takes the idle areas that are left, so the list keeps its size. The spawn after the loop finds
  // none idle and has to add one.
  for (size_t i = 1; i < prepared; ++i) Spawn(owner, AreaPattern(10, 5), {float(i) + 1, 0, 0});
  EXPECT_EQ(executor->Areas().size(), prepared);
  Spawn(owner, AreaPattern(10, 5), {9, 0, 0});
  EXPECT_EQ(executor->Areas().size(), prepared + 1);

  // The reference is taken while the area is alive and turns false once it is destroyed, which the
  // raw pointer could not show.
  engine::core::Ref<hero_attacks::CharacterAttackArea> kept(first);
  GameObject::Destroy(owner);
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace brasswold::combat::testing

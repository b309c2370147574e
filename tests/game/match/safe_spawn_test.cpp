// The danger score, the choice among the safest candidates and spawn protection.

#include <cmath>
#include <set>
#include <stdexcept>

#include "game/match/safe_spawn_selector.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;

// Checks how a spawn point is chosen and how a combatant is shielded after it. Danger adds up
// terms for enemies and recent samples, Select drops invalid candidates and draws among those with
// the lowest danger, and the fixed predicates here stand in for the world in both. Protection
// works on a real combatant instead: it acts through the damage modifiers, ends early when the
// weapon fires, and shows an indicator while it lasts.
const SafeSpawnSelector::SightlinePredicate kAlwaysSeen = [](Vector3, Vector3) { return true; };
const SafeSpawnSelector::SightlinePredicate kNeverSeen = [](Vector3, Vector3) { return false; };
// The predicate answers whether a point is invalid, so false lets every candidate through.
const SafeSpawnSelector::InvalidPredicate kAllValid = [](Vector3) { return false; };

TEST(SafeSpawnSelectorTest, DangerAddsEveryTerm) {
  SafeSpawnSettings s;
  const std::vector<Vector3> none;
  // Without enemies or samples the sum is exactly zero, even with a predicate that sees
  // everything.
  EXPECT_EQ(SafeSpawnSelector::Danger(Vector3(0), none, s, kAlwaysSeen, nullptr, nullptr), 0.0f);

  // An enemy 3 m away that sees the spawn: critical, nearby, sight line and nearest terms.
  const std::vector<Vector3> enemy = {Vector3(3, 0, 0)};
  // The terms are 10 for the critical distance, 3 for being nearby, 6 for the sight line and about
  // 8.33 for the nearest enemy, 27.33 together.
  const float expected = 20.0f * 0.5f + 3.0f + 6.0f + 10.0f * (1.0f - 3.0f / 18.0f);
  EXPECT_NEAR(SafeSpawnSelector::Danger(Vector3(0), enemy, s, kAlwaysSeen, nullptr, nullptr),
              expected, 1e-4);
  EXPECT_NEAR(SafeSpawnSelector::Danger(Vector3(0), enemy, s, kNeverSeen, nullptr, nullptr),
              expected - 6.0f, 1e-4);
  // A missing sight predicate counts as not seen, so just the 6 of the sight line falls away.
  EXPECT_NEAR(SafeSpawnSelector::Danger(Vector3(0), enemy, s, nullptr, nullptr, nullptr),
              expected - 6.0f, 1e-4);

  // Only the nearest enemy adds the nearest term; beyond every reach an enemy adds nothing.
  const std::vector<Vector3> two = {Vector3(20, 0, 0), Vector3(0, 0, 9)};
  // The enemy at 9 m gives 3 + 5 = 8. The one at 20 m is listed first but adds nothing, so the
  // order of the list does not matter.
  EXPECT_NEAR(SafeSpawnSelector::Danger(Vector3(0), two, s, kNeverSeen, nullptr, nullptr),
              3.0f + 10.0f * (1.0f - 9.0f / 18.0f), 1e-4);

  // Samples: combat 5 m away half weight, a death on the spot full weight, far ones nothing.
  const std::vector<Vector3> combat = {Vector3(5, 0, 0), Vector3(50, 0, 0)};
  const std::vector<Vector3> deaths = {Vector3(0), Vector3(0, 0, 8)};
  EXPECT_NEAR(SafeSpawnSelector::Danger(Vector3(0), none, s, kAlwaysSeen, &combat, &deaths),
              2.5f + 4.0f, 1e-4);

  // Reaches never divide by zero.
  s.CriticalEnemyDistance = 0.0f;
  s.PreferredEnemyDistance = 0.0f;
  s.CombatRadius = 0.0f;
  // With the enemy 3 m away and samples at 0 and 5 m, a plain division by these reaches would give
  // infinity or no number at all, and the ranking of candidates would break.
  const float zeroReach =
      SafeSpawnSelector::Danger(Vector3(0), enemy, s, kNeverSeen, &combat, &deaths);
  EXPECT_TRUE(std::isfinite(zeroReach));
}

TEST(SafeSpawnSelectorTest, SelectDrawsAmongTheSafestFew) {
  SafeSpawnSettings s;
  engine::math::Random random(9);
  const std::vector<Vector3> enemies = {Vector3(0)};
  // Dangers rise as candidates get closer to the enemy.
  const std::vector<Vector3> candidates = {Vector3(5, 0, 0), Vector3(15, 0, 0), Vector3(10, 0, 0),
                                           Vector3(40, 0, 0)};

  s.SafestCandidateCount = 0;  // raised to 1: always the safest
  for (int i = 0; i < 20; ++i) {
    // The result is an index into the full candidate list, here the point 40 m away. Twenty draws
    // show that a single choice leaves nothing to chance.
    EXPECT_EQ(SafeSpawnSelector::Select(candidates, enemies, &s, &random, kAllValid, kNeverSeen,
                                        nullptr, nullptr),
              3);
  }
  s.SafestCandidateCount = 3;
  // True means invalid here, so the points at 5 m and 10 m drop out. Two remain for a count of
  // three, and the draw must stay within them.
  auto onlyTwo = [](Vector3 p) { return p.x < 12.0f; };  // leaves 15 m and 40 m
  std::set<int32_t> drawn;
  for (int i = 0; i < 50; ++i) {
    drawn.insert(SafeSpawnSelector::Select(candidates, enemies, &s, &random, onlyTwo, kNeverSeen,
                                           nullptr, nullptr));
  }
  // The generator has a fixed seed, so the 50 draws are the same in each run and both indices are
  // sure to turn up if they do once.
  EXPECT_EQ(drawn, (std::set<int32_t>{1, 3}));

  // With no valid candidate the answer is -1, which callers must check before using it as an
  // index.
  EXPECT_EQ(SafeSpawnSelector::Select(
                candidates, enemies, &s, &random, [](Vector3) { return true; }, kNeverSeen, nullptr,
                nullptr),
            -1);
  // Equal dangers rank by index.
  s.SafestCandidateCount = 1;
  // Both points are 30 m from the enemy and unseen, beyond the 18 m of the nearest term, so both
  // have danger 0.
  const std::vector<Vector3> twins = {Vector3(0, 0, 30), Vector3(30, 0, 0)};
  EXPECT_EQ(SafeSpawnSelector::Select(twins, enemies, &s, &random, kAllValid, kNeverSeen, nullptr,
                                      nullptr),
            0);
}

TEST(SafeSpawnSelectorTest, SelectNeedsItsProviders) {
  SafeSpawnSettings s;
  engine::math::Random random(1);
  const std::vector<Vector3> c = {Vector3(0)};
  // Turns the outcome into text so that one comparison covers both the type of the exception and
  // its message. Another exception type would escape and fail the test.
  auto call = [&](const SafeSpawnSettings* settings, engine::math::Random* r,
                  const SafeSpawnSelector::InvalidPredicate& invalid,
                  const SafeSpawnSelector::SightlinePredicate& sight) {
    try {
      SafeSpawnSelector::Select(c, {}, settings, r, invalid, sight, nullptr, nullptr);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string message = "Safe spawn requires settings, RNG, occupancy and LOS providers.";
  EXPECT_EQ(call(nullptr, &random, kAllValid, kNeverSeen), message);
  EXPECT_EQ(call(&s, nullptr, kAllValid, kNeverSeen), message);
  // A null here becomes an empty function object, which must be rejected before anything calls it.
  EXPECT_EQ(call(&s, &random, nullptr, kNeverSeen), message);
  EXPECT_EQ(call(&s, &random, kAllValid, nullptr), message);
  EXPECT_EQ(call(&s, &random, kAllValid, kNeverSeen), "no error");
}

class SpawnProtectionTest : public MatchTest {
 protected:
  // The base must be set up before the combatant is made. Configure then links the three things
  // protection touches: the damage modifiers, the weapon whose shots end it, and the indicator.
  void SetUp() override {
    MatchTest::SetUp();
    c = MakeCombatant("Tank", common::TeamId::Blue);
    shield = GameObject::Create("Shield", c.object);
    c.protection->Configure(c.health->DamageModifiers(), c.weapon, shield);
  }
  Combatant c;
  GameObject* shield = nullptr;
};

TEST_F(SpawnProtectionTest, ProtectsForItsDurationWithTheIndicatorShown) {
  EXPECT_FALSE(shield->activeSelf());
  c.protection->Activate(1.0f);
  EXPECT_TRUE(c.protection->IsActive());
  EXPECT_TRUE(shield->activeSelf());
  // ApplyDamage returns the damage that landed, so 0 means the hit was absorbed in full.
  EXPECT_EQ(c.health->ApplyDamage(40.0f, nullptr), 0.0f);
  // After 0.9 s a tenth is left. The next 0.15 s ends at 1.05 s, past the limit by a whole step,
  // so rounding in the step sum cannot change the result.
  FrameDriver::StepSeconds(0.9, 0.05);
  EXPECT_TRUE(c.protection->IsActive());
  FrameDriver::StepSeconds(0.15, 0.05);
  EXPECT_FALSE(c.protection->IsActive());
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_FLOAT_EQ(c.health->ApplyDamage(40.0f, nullptr), 40.0f);
}

TEST_F(SpawnProtectionTest, NonPositiveDurationsCancel) {
  for (float duration : {0.0f, -2.0f}) {
    // Starts a real protection first, so that the call with 0 or -2 has something to cancel.
    c.protection->Activate(5.0f);
    c.protection->Activate(duration);
    EXPECT_FALSE(c.protection->IsActive()) << duration;
    EXPECT_FALSE(shield->activeSelf());
    // The modifier must be removed, not left behind with a neutral value.
    EXPECT_EQ(c.health->DamageModifiers()->ModifierCount(), 0u);
  }
}

TEST_F(SpawnProtectionTest, FiringEndsItAndTheNextHitLands) {
  c.protection->Activate(5.0f);
  // Protection ends within the call, with no frame in between, so a hit in the same frame already
  // lands.
  c.weapon->Fired.Raise();
  EXPECT_FALSE(c.protection->IsActive());
  EXPECT_FLOAT_EQ(c.health->ApplyDamage(10.0f, nullptr), 10.0f);
  // Disabled: no longer listening, and cancelled on the way.
  c.protection->Activate(5.0f);
  c.protection->SetEnabled(false);
  EXPECT_FALSE(c.protection->IsActive());
  c.protection->SetEnabled(true);
  c.protection->Activate(5.0f);
  // Goes through one more cycle of disabling and enabling, so the last check proves that the
  // listener is attached again.
  c.protection->SetEnabled(false);
  c.protection->SetEnabled(true);
  c.protection->Activate(5.0f);
  c.weapon->Fired.Raise();
  EXPECT_FALSE(c.protection->IsActive()) << "listens again once enabled";
}

TEST_F(SpawnProtectionTest, OtherMultipliersSurviveTheProtection) {
  // The address serves as the key, not the value, so the variable must outlive its modifier.
  const int key = 0;
  c.health->DamageModifiers()->SetIncomingModifier(&key, 0.5f);
  c.protection->Activate(2.0f);
  c.protection->Cancel();
  // The halving set under the other key still applies, 10 * 0.5 = 5, so cancelling removes just
  // the protection's own entry.
  EXPECT_FLOAT_EQ(c.health->ApplyDamage(10.0f, nullptr), 5.0f);
}

TEST_F(SpawnProtectionTest, WithoutModifiersItOnlyTimes) {
  // Replaces the wiring from SetUp. The timer and the indicator run as before, but with no
  // modifiers to write to the full hit lands.
  c.protection->Configure(nullptr, c.weapon, shield);
  c.protection->Activate(1.0f);
  EXPECT_TRUE(c.protection->IsActive());
  EXPECT_TRUE(shield->activeSelf());
  EXPECT_FLOAT_EQ(c.health->ApplyDamage(10.0f, nullptr), 10.0f);
}

}  // namespace
}  // namespace brasswold::match::testing

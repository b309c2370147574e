// Hostility and the roster queries.

#include <algorithm>
#include <array>

#include "game/match/combatant_concealment.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

// Hidden from everyone; counts how often it is asked.
class Hidden : public engine::core::Component, public ICombatantConcealment {
 public:
  bool IsVisibleTo(const MatchCombatant*) const override {
    ++asked;
    return false;
  }
  void SetRenderers(RendererList) override {}
  void ResetState() override {}
  // Mutable because IsVisibleTo is const and still has to count its calls.
  mutable int asked = 0;
};

class TeamSystemTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    GameObject* root = GameObject::Create("Teams");
    teams = root->AddComponent<TeamSystem>();
  }
  // Each call rebuilds the roster from all the combatants added so far and configures the team
  // system with it, so roster order is the order of the Add calls. The tie test depends on that.
  // Names are taken before the push, so the first combatant is C0 and the second C1.
  Combatant Add(common::TeamId team, Vector3 at) {
    Combatant c = MakeCombatant("C" + std::to_string(all.size()), team, false, at);
    all.push_back(c);
    std::vector<Ref<MatchCombatant>> roster;
    for (const Combatant& x : all) roster.emplace_back(x.match);
    teams->Configure(roster);
    return c;
  }
  TeamSystem* teams = nullptr;
  std::vector<Combatant> all;
};

TEST_F(TeamSystemTest, HostilityByModeAndTeam) {
  Combatant blue = Add(common::TeamId::Blue, Vector3(0));
  Combatant blue2 = Add(common::TeamId::Blue, Vector3(1, 0, 0));
  Combatant red = Add(common::TeamId::Red, Vector3(2, 0, 0));
  Combatant none = Add(common::TeamId::None, Vector3(3, 0, 0));
  // A case gives the mode, the asking combatant, the target and the expected answer; the target
  // may be null.
  struct Case {
    common::GameModeKind mode;
    const MatchCombatant* a;
    const MatchCombatant* b;
    bool hostile;
  };
  // The same pairs recur across modes: blue and blue2 are not hostile in Annihilation but are in
  // SoloFFA and BattleRoyale. Team None is nobody's enemy in Annihilation, yet hostile in SoloFFA.
  // A combatant is not hostile to itself, even in a free for all mode.
  const std::vector<Case> cases = {
      {common::GameModeKind::Annihilation, blue.match, red.match, true},
      {common::GameModeKind::Annihilation, blue.match, blue2.match, false},
      {common::GameModeKind::Annihilation, blue.match, none.match, false},
      {common::GameModeKind::Annihilation, blue.match, blue.match, false},
      {common::GameModeKind::Annihilation, blue.match, nullptr, false},
      {common::GameModeKind::ReactorRush, red.match, blue2.match, true},
      {common::GameModeKind::SoloFFA, blue.match, blue2.match, true},
      {common::GameModeKind::SoloFFA, none.match, blue.match, true},
      {common::GameModeKind::BattleRoyale, blue.match, blue2.match, true},
      {common::GameModeKind::BattleRoyale, red.match, red.match, false},
  };
  for (const Case& c : cases) {
    // The mode is set anew for every row, because the answer for one pair changes with it.
    teams->SetMode(c.mode);
    EXPECT_EQ(teams->IsHostile(c.a, c.b), c.hostile)
        << ToString(c.mode) << " " << NameOf(c.a) << " / " << NameOf(c.b);
  }
  // Hostility does not depend on life.
  teams->SetMode(common::GameModeKind::Annihilation);
  red.health->ApplyDamage(1000.0f, nullptr);
  EXPECT_TRUE(teams->IsHostile(blue.match, red.match));
}

TEST_F(TeamSystemTest, ClosestEnemyAndAllyTiesGoToTheEarlierEntry) {
  Combatant me = Add(common::TeamId::Blue, Vector3(0));
  Combatant farEnemy = Add(common::TeamId::Red, Vector3(10, 0, 0));
  Combatant tieA = Add(common::TeamId::Red, Vector3(0, 0, 5));
  // Both ties lie 5 units from me, tieA along z and tieB along x. Only their place in the roster
  // separates them, and farEnemy, listed before both, must still lose at 10.
  Combatant tieB = Add(common::TeamId::Red, Vector3(5, 0, 0));
  Combatant ally = Add(common::TeamId::Blue, Vector3(0, 0, -7));
  Combatant deadAlly = Add(common::TeamId::Blue, Vector3(0, 0, 1));
  // The dead ally is the nearest of all at distance 1, so a finder that forgot to check life would
  // return it instead of the ally at 7.
  deadAlly.health->ApplyDamage(1000.0f, nullptr);

  EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, false), tieA.match);
  tieA.health->ApplyDamage(1000.0f, nullptr);
  // With tieA dead, tieB at 5 beats farEnemy at 10. Nobody here is given a concealment, so asking
  // for visible enemies only removes no candidate.
  EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, true), tieB.match);
  EXPECT_EQ(teams->FindClosestLivingAlly(me.match), ally.match);
  EXPECT_EQ(teams->FindClosestLivingEnemy(nullptr, false), nullptr);
  EXPECT_EQ(teams->FindClosestLivingAlly(nullptr), nullptr);
  (void)farEnemy;

  // In free for all every other living combatant counts as an ally (equal team None) and as
  // an enemy.
  teams->SetMode(common::GameModeKind::SoloFFA);
  // The mode on the team system and the flag on each combatant are separate settings. The mode
  // decides hostility, while the flag moves the combatants to team None, which the ally search and
  // the count below rely on.
  for (const Combatant& c : all) c.match->SetFreeForAll(true);
  // The living candidates are now tieB at 5, the former ally at 7 and farEnemy at 10, so both
  // finders return tieB.
  EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, false), tieB.match);
  EXPECT_EQ(teams->FindClosestLivingAlly(me.match), tieB.match);
  EXPECT_EQ(teams->CountTeamMembers(common::TeamId::None), 6) << "the dead included";
}

TEST_F(TeamSystemTest, CarriersAndCellTotals) {
  Combatant me = Add(common::TeamId::Blue, Vector3(0));
  Combatant nearTwo = Add(common::TeamId::Red, Vector3(2, 0, 0));
  Combatant farThree = Add(common::TeamId::Red, Vector3(30, 0, 0));
  Combatant allyOne = Add(common::TeamId::Blue, Vector3(4, 0, 0));
  Combatant allyOneNear = Add(common::TeamId::Blue, Vector3(1, 0, 0));
  auto cells = [](const Combatant& c) { return c.match->GetComponent<match::CarriedCells>(); };

  // Carrying zero cells does not qualify: the result is null rather than the nearest enemy.
  EXPECT_EQ(teams->FindHighestCarryingEnemy(me.match, false), nullptr) << "nobody carries";
  EXPECT_EQ(teams->FindHighestCarryingAlly(me.match), nullptr);
  cells(nearTwo)->TryAdd(2);
  cells(farThree)->TryAdd(3);
  cells(allyOne)->TryAdd(1);
  cells(allyOneNear)->TryAdd(1);
  // The asker holds more than any ally, so the ally query below also shows that it leaves the
  // asker out.
  cells(me)->TryAdd(4);
  // The amount outranks distance: 3 cells at 30 units win over 2 cells at 2 units. Distance only
  // settles equal amounts, as with the two allies next, where the later roster entry wins by being
  // nearer.
  EXPECT_EQ(teams->FindHighestCarryingEnemy(me.match, false), farThree.match);
  EXPECT_EQ(teams->FindHighestCarryingAlly(me.match), allyOneNear.match) << "equal: the nearer";
  EXPECT_EQ(teams->FindHighestCarryingEnemy(nullptr, false), nullptr);
  EXPECT_EQ(teams->CountLivingCarriedCells(common::TeamId::Red), 5);
  // The team total does include the asker: 4 + 1 + 1 = 6.
  EXPECT_EQ(teams->CountLivingCarriedCells(common::TeamId::Blue), 6);
  farThree.health->ApplyDamage(1000.0f, nullptr);
  EXPECT_EQ(teams->CountLivingCarriedCells(common::TeamId::Red), 2) << "the dead carry nothing";
  EXPECT_EQ(teams->FindHighestCarryingEnemy(me.match, false), nearTwo.match);
  // Members are counted whether alive or dead, unlike the cell total, which fell from 5 to 2 with
  // the same death.
  EXPECT_EQ(teams->CountTeamMembers(common::TeamId::Red), 2);
  cells(farThree)->Configure(farThree.match);
  EXPECT_FALSE(cells(farThree)->TryAdd(1)) << "a dead carrier picks nothing up";
}

TEST_F(TeamSystemTest, HostilesNearAPoint) {
  Combatant me = Add(common::TeamId::Blue, Vector3(0));
  Add(common::TeamId::Red, Vector3(5, 0, 0));
  Add(common::TeamId::Red, Vector3(3, 0, 0));
  Add(common::TeamId::Blue, Vector3(5, 0, 0));
  Combatant dead = Add(common::TeamId::Red, Vector3(5, 0, 0));
  dead.health->ApplyDamage(1000.0f, nullptr);
  const Vector3 at(5, 0, 0);
  // The reds stand 0 and 2 units from the point, so a radius of 2 includes its own edge. The ally
  // and the dead red on the point do not count.
  EXPECT_EQ(teams->CountLivingHostilesNear(me.match, at, 2.0f, false), 2);
  EXPECT_EQ(teams->CountLivingHostilesNear(me.match, at, 1.0f, true), 1);
  EXPECT_EQ(teams->CountLivingHostilesNear(me.match, at, -1.0f, false), 1)
      << "a negative radius still counts the one standing on the point";
  EXPECT_EQ(teams->CountLivingHostilesNear(nullptr, at, 10.0f, false), 0);
}

// The finders ask the visibility check only of those nearer than the best so far: a nearer one
// the check turns down must never hide a farther one it admits, in whatever order the roster
// lists them.
TEST_F(TeamSystemTest, AHiddenNearerEnemyNeverHidesAVisibleFartherOne) {
  Combatant me = Add(common::TeamId::Blue, Vector3(0));
  Combatant nearAlly = Add(common::TeamId::Blue, Vector3(1, 0, 0));
  Combatant hidden = Add(common::TeamId::Red, Vector3(2, 0, 0));
  Combatant seen = Add(common::TeamId::Red, Vector3(4, 0, 0));
  Combatant far = Add(common::TeamId::Red, Vector3(8, 0, 0));
  auto* mask = hidden.object->AddComponent<Hidden>();
  hidden.match->SetConcealment(mask);
  std::array<Combatant*, 5> order{&me, &nearAlly, &hidden, &seen, &far};
  // next_permutation returns false after the last ordering, so it has to start from the sorted one
  // to visit all 5! = 120 rosters.
  std::sort(order.begin(), order.end());
  do {
    std::vector<Ref<MatchCombatant>> roster;
    for (const Combatant* c : order) roster.emplace_back(c->match);
    teams->Configure(roster);
    EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, true), seen.match);
    EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, false), hidden.match);
    // Hidden at 2 and seen at 4 are both 1 unit from the point, inside the 1.5 radius; nearAlly is
    // no enemy and far is 5 away. The visibility check therefore makes the difference between 1
    // and 2.
    EXPECT_EQ(teams->CountLivingHostilesNear(me.match, Vector3(3, 0, 0), 1.5f, true), 1);
    EXPECT_EQ(teams->CountLivingHostilesNear(me.match, Vector3(3, 0, 0), 1.5f, false), 2);
  } while (std::next_permutation(order.begin(), order.end()));
  // Only a lower bound is checked, since the number of questions varies with roster order.
  EXPECT_GT(mask->asked, 0);
}

TEST_F(TeamSystemTest, DestroyedEntriesAreSkipped) {
  Combatant me = Add(common::TeamId::Blue, Vector3(0));
  Combatant gone = Add(common::TeamId::Red, Vector3(1, 0, 0));
  Combatant there = Add(common::TeamId::Red, Vector3(9, 0, 0));
  GameObject::Destroy(gone.object);
  EXPECT_EQ(teams->FindClosestLivingEnemy(me.match, false), there.match);
  // A destroyed entry drops out of the member count as well, whereas a dead one stays in it.
  EXPECT_EQ(teams->CountTeamMembers(common::TeamId::Red), 1);
}

}  // namespace
}  // namespace brasswold::match::testing

// Team round robin, safe team respawns, the separated free-for-all order, the danger-scored
// choice and the sight lines behind them.

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/physics/collider.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;

// Places combatants on spawn points and checks which point each of them gets. Team modes walk
// through a team's points in turn, or, with respawn safety on, score the free points by enemy
// distance and sight. Free-for-all modes compute a spread-out initial order for first placements
// and use the danger score after that. The fixture's helpers build points, walls and combatants,
// and Roster passes on those added so far, so a combatant added later needs another SetMode call.
// The system keeps its place in the sequence, the recent samples and the details of the last
// scored choice between calls.
class SpawnSystemTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    spawns = GameObject::Create("Spawns")->AddComponent<SpawnSystem>();
    settings = std::make_shared<SafeSpawnSettings>();
  }
  TeamSpawnPoint* TeamPoint(common::TeamId team, Vector3 at) {
    GameObject* g = GameObject::Create("Team Point");
    g->transform().SetPosition(at);
    auto* p = g->AddComponent<TeamSpawnPoint>();
    p->Configure(team);
    return p;
  }
  maps::MapMarker* Marker(Vector3 at) {
    GameObject* g = GameObject::Create("Marker");
    g->transform().SetPosition(at);
    return g->AddComponent<maps::MapMarker>();
  }
  SpawnSystem::MarkerPoints Ring(int count, float radius) {
    SpawnSystem::MarkerPoints out;
    for (int i = 0; i < count; ++i) {
      // Point 0 lies on the x axis and the rest follow at equal angles. In a ring of 8, point 2 is
      // a quarter turn on, along z.
      const float angle = 2.0f * engine::math::kPi * static_cast<float>(i) / count;
      out.emplace_back(Marker(Vector3(radius * std::cos(angle), 0, radius * std::sin(angle))));
    }
    return out;
  }
  // The default position is 500 m away, so that a combatant not yet placed neither occupies a
  // point nor threatens one. The result is a copy because the list may move its elements when it
  // grows.
  Combatant Add(common::TeamId team, Vector3 at = Vector3(0, 0, 500)) {
    all.push_back(MakeCombatant("C" + std::to_string(all.size()), team, false, at));
    return all.back();
  }
  SpawnSystem::Roster Roster() const {
    SpawnSystem::Roster r;
    for (const Combatant& c : all) r.emplace_back(c.match);
    return r;
  }
  GameObject* Wall(Vector3 at, Vector3 size) {
    GameObject* g = GameObject::Create("Wall");
    g->transform().SetPosition(at);
    g->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
    return g;
  }
  static Vector3 At(const Combatant& c) { return c.object->transform().position(); }

  SpawnSystem* spawns = nullptr;
  std::shared_ptr<SafeSpawnSettings> settings;
  std::vector<Combatant> all;
};

TEST_F(SpawnSystemTest, TeamPointsGoRoundRobinPerTeam) {
  TeamSpawnPoint* b0 = TeamPoint(common::TeamId::Blue, Vector3(-10, 0, 0));
  TeamSpawnPoint* r0 = TeamPoint(common::TeamId::Red, Vector3(10, 0, 0));
  TeamSpawnPoint* b1 = TeamPoint(common::TeamId::Blue, Vector3(-10, 0, 3));
  TeamSpawnPoint* b2 = TeamPoint(common::TeamId::Blue, Vector3(-10, 0, 6));
  TeamSpawnPoint* r1 = TeamPoint(common::TeamId::Red, Vector3(10, 0, 3));
  spawns->Configure({b0, r0, b1, b2, r1});
  std::vector<Combatant> order = {Add(common::TeamId::Blue), Add(common::TeamId::Red),
                                  Add(common::TeamId::Blue), Add(common::TeamId::Blue),
                                  Add(common::TeamId::Red),  Add(common::TeamId::Blue)};
  spawns->SetMode(common::GameModeKind::Annihilation, Roster());
  // The teams count separately although their points are mixed in one list. The fourth Blue
  // placement has used up b0 to b2 and starts again at b0.
  const std::vector<TeamSpawnPoint*> expected = {b0, r0, b1, b2, r1, b0};
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_TRUE(spawns->PlaceAtNextSpawn(order[i].match));
    EXPECT_EQ(At(order[i]), expected[i]->transform().position()) << i;
  }
  // Respawns keep counting in the same cycle; a new match starts it again.
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(order[0].match));
  EXPECT_EQ(At(order[0]), b1->transform().position());
  // No value means no new seed, and both teams return to their first point.
  spawns->ResetSequence(std::nullopt);
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(order[2].match));
  EXPECT_EQ(At(order[2]), b0->transform().position());
  EXPECT_EQ(spawns->GetNextSpawn(common::TeamId::Red), r0);
}

TEST_F(SpawnSystemTest, WithoutPointsNobodyMoves) {
  Combatant c = Add(common::TeamId::Blue, Vector3(1, 2, 3));
  spawns->SetMode(common::GameModeKind::Annihilation, Roster());
  EXPECT_FALSE(spawns->PlaceAtNextSpawn(c.match));
  // A null combatant is refused with the same false as a missing point.
  EXPECT_FALSE(spawns->PlaceAtNextSpawn(nullptr));
  EXPECT_EQ(At(c), Vector3(1, 2, 3));
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  EXPECT_FALSE(spawns->PlaceAtNextSpawn(c.match));
}

TEST_F(SpawnSystemTest, SafeTeamRespawnsPreferFreePointsAwayFromAndHiddenFromEnemies) {
  TeamSpawnPoint* exposed = TeamPoint(common::TeamId::Blue, Vector3(0, 0, 0));
  TeamSpawnPoint* hidden = TeamPoint(common::TeamId::Blue, Vector3(0, 0, 20));
  TeamSpawnPoint* near = TeamPoint(common::TeamId::Blue, Vector3(10, 0, 10));
  spawns->ConfigureTeamSpawns({}, {exposed, hidden, near});
  spawns->ConfigureTeamRespawnSafety(true);
  Combatant me = Add(common::TeamId::Blue);
  Combatant enemy = Add(common::TeamId::Red, Vector3(16, 0, 0));
  spawns->SetMode(common::GameModeKind::Annihilation, Roster());
  // Safety applies to respawns only, so the first placement takes the first point in turn although
  // an enemy can see it.
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));  // first placement: round robin
  EXPECT_EQ(At(me), exposed->transform().position());

  // All in the open the farthest wins: exposed 16 m, hidden ~25.6 m, near ~11.7 m.
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  EXPECT_EQ(At(me), hidden->transform().position());
  // The details describe the latest scored choice, so they have to be read before the next
  // placement.
  EXPECT_NEAR(spawns->LastSafeSpawnNearestEnemyDistance(), std::sqrt(16.0f * 16 + 20 * 20), 1e-3);
  EXPECT_TRUE(spawns->LastSafeSpawnHasEnemySightline());

  // A wall hides the exposed point: 16 beats 25.6 - 40.
  Wall(Vector3(14, 0.5f, 0), Vector3(1, 3, 2));
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  EXPECT_EQ(At(me), exposed->transform().position());
  EXPECT_FALSE(spawns->LastSafeSpawnHasEnemySightline());

  // Occupied points are skipped; when all are, round robin decides, occupied or not.
  Combatant mate = Add(common::TeamId::Blue, exposed->transform().position());
  // This teammate stands 1.5 m from the point and still counts as occupying it.
  Combatant mate2 = Add(common::TeamId::Blue, hidden->transform().position() + Vector3(1.5f, 0, 0));
  // Passes on the new teammates and also starts the sequence again, which makes the next placement
  // a first one.
  spawns->SetMode(common::GameModeKind::Annihilation, Roster());
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));  // first placement again after the reset
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  // The point has the lowest score of the three but is the only free one: occupancy is decided
  // before the score.
  EXPECT_EQ(At(me), near->transform().position());
  Combatant mate3 = Add(common::TeamId::Blue, near->transform().position());
  spawns->SetMode(common::GameModeKind::Annihilation, Roster());
  // Uses up the first place in the turn, so the fallback below must arrive at the second point and
  // not the first.
  spawns->PlaceAtNextSpawn(me.match);  // round robin: exposed
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  EXPECT_EQ(At(me), hidden->transform().position()) << "the next round-robin point";
  (void)mate;
  (void)mate2;
  (void)mate3;
  (void)enemy;
}

TEST_F(SpawnSystemTest, SafeTeamRespawnWithoutEnemiesTakesTheFirstFreePoint) {
  TeamSpawnPoint* a = TeamPoint(common::TeamId::Red, Vector3(0, 0, 0));
  TeamSpawnPoint* b = TeamPoint(common::TeamId::Red, Vector3(0, 0, 10));
  TeamSpawnPoint* c = TeamPoint(common::TeamId::Red, Vector3(0, 0, 20));
  spawns->ConfigureTeamSpawns({}, {a, b, c});
  spawns->ConfigureTeamRespawnSafety(true);
  Combatant me = Add(common::TeamId::Red);
  // Half a metre from the first point, so that one is occupied and drops out.
  Add(common::TeamId::Red, Vector3(0.5f, 0, 0));  // a teammate on the first point
  // The dead enemy lies 1 m from the second point. It neither occupies the point nor counts as an
  // enemy, or the third would win.
  Combatant deadEnemy = Add(common::TeamId::Blue, Vector3(0, 0, 11));
  deadEnemy.health->ApplyDamage(1000.0f, nullptr);
  spawns->SetMode(common::GameModeKind::ReactorRush, Roster());
  spawns->PlaceAtNextSpawn(me.match);
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  EXPECT_EQ(At(me), b->transform().position());
  // With no living enemy the distance stays infinite for each point, so the order of the list
  // decides.
  EXPECT_TRUE(std::isinf(spawns->LastSafeSpawnNearestEnemyDistance()));
}

TEST_F(SpawnSystemTest, SightLinesIgnoreCombatantsOnTheMapButNotFinely) {
  Combatant between = Add(common::TeamId::Red, Vector3(5, 0, 0));
  between.object->AddComponent<engine::physics::CapsuleCollider>();
  Combatant target = Add(common::TeamId::Red, Vector3(10, 0, 0));
  target.object->AddComponent<engine::physics::CapsuleCollider>();
  // The same line gives two answers: the map check looks past the combatant at x = 5, the fine
  // check is stopped by it.
  EXPECT_TRUE(spawns->HasMapSightline(Vector3(0), Vector3(10, 0, 0)));
  EXPECT_FALSE(spawns->HasFineSightline(Vector3(0), Vector3(10, 0, 0)));
  // Starting at x = 6 leaves the other combatant behind, so the target's own collider is the one
  // body on the line.
  EXPECT_TRUE(spawns->HasFineSightline(Vector3(6, 0, 0), Vector3(10, 0, 0)))
      << "the target's own body does not block";
  // A line of zero length counts as clear.
  EXPECT_TRUE(spawns->HasMapSightline(Vector3(3, 0, 3), Vector3(3, 0, 3)));
  // Low cover below sight height blocks nothing; a wall blocks both.
  Wall(Vector3(0, 0, 5), Vector3(1, 0.8f, 1));
  EXPECT_TRUE(spawns->HasMapSightline(Vector3(0, 0, 0), Vector3(0, 0, 10)));
  Wall(Vector3(0, 1, 15), Vector3(1, 2, 1));
  EXPECT_FALSE(spawns->HasMapSightline(Vector3(0, 0, 10), Vector3(0, 0, 20)));
  EXPECT_FALSE(spawns->HasFineSightline(Vector3(0, 0, 10), Vector3(0, 0, 20)));
  // Triggers never block.
  GameObject* trigger = Wall(Vector3(20, 1, 0), Vector3(1, 2, 1));
  trigger->GetComponent<engine::physics::BoxCollider>()->SetIsTrigger(true);
  EXPECT_TRUE(spawns->HasMapSightline(Vector3(15, 0, 0), Vector3(25, 0, 0)));
}

TEST_F(SpawnSystemTest, SoloInitialOrderSpreadsTheGroupAcrossTheMap) {
  // This setting fixes the length of the order. It is set before the settings are handed over.
  settings->RecommendedPlayers = 4;
  std::vector<Combatant> players;
  for (int i = 0; i < 4; ++i) players.push_back(Add(common::TeamId::None));
  spawns->ConfigureFreeForAll(Ring(8, 30.0f), settings, Roster(), 7);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  const std::vector<int32_t> order = spawns->InitialFreeForAllOrder();
  ASSERT_EQ(order.size(), 4u);
  // A set drops duplicates, so four entries prove that no point is given out twice.
  std::set<int32_t> distinct(order.begin(), order.end());
  EXPECT_EQ(distinct.size(), 4u);
  for (const Combatant& c : players) ASSERT_TRUE(spawns->PlaceAtNextSpawn(c.match));
  float closest = 1e9f;
  for (size_t i = 0; i < players.size(); ++i) {
    for (size_t j = i + 1; j < players.size(); ++j) {
      closest = std::min(closest, glm::distance(At(players[i]), At(players[j])));
    }
  }
  // Points a quarter turn apart on a 30 m ring are about 42.4 m from each other. Two neighbours
  // would be just 23 m apart.
  EXPECT_NEAR(closest, 30.0f * std::sqrt(2.0f), 0.01f) << "every other point of the ring";

  // The same seed gives the same order.
  spawns->ResetSequence(std::nullopt);
  EXPECT_EQ(spawns->InitialFreeForAllOrder(), order);
}

TEST_F(SpawnSystemTest, SoloInitialOrderKeepsPointsOutOfEachOthersSight) {
  // An equilateral triangle: every pair is as far apart, but a wall hides A from B.
  settings->RecommendedPlayers = 2;
  SpawnSystem::MarkerPoints points = {Marker(Vector3(0, 0, 0)), Marker(Vector3(20, 0, 0)),
                                      Marker(Vector3(10, 0, 17.3205f))};
  // All three sides are 20 m long, so distance alone cannot decide. The wall cuts the line between
  // points 0 and 1, and that pair is preferred.
  Wall(Vector3(10, 1, 0), Vector3(1, 2, 2));
  Add(common::TeamId::None);
  spawns->ConfigureFreeForAll(points, settings, Roster(), SpawnSystem::kDefaultSeed);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  std::vector<int32_t> order = spawns->InitialFreeForAllOrder();
  // Sorted because the test is about which two points are chosen, not which comes first.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1}));
}

TEST_F(SpawnSystemTest, BattleRoyaleOrderFollowsTheSeed) {
  settings->RecommendedPlayers = 3;
  // One combatant is enough: the order still has three entries, so its length follows the settings
  // and not the roster.
  Add(common::TeamId::None);
  spawns->ConfigureFreeForAll(Ring(10, 25.0f), settings, Roster(), SpawnSystem::kDefaultSeed);
  spawns->SetMode(common::GameModeKind::BattleRoyale, Roster());
  std::set<std::vector<int32_t>> seen;
  for (int32_t seed : {11, 12, 13, 14, 15, 16, 17, 18}) {
    spawns->ResetSequence(seed);
    const auto first = spawns->InitialFreeForAllOrder();
    // Giving the same seed again must undo whatever computing the first order consumed.
    spawns->ResetSequence(seed);
    EXPECT_EQ(spawns->InitialFreeForAllOrder(), first) << seed;
    EXPECT_EQ(first.size(), 3u);
    seen.insert(first);
  }
  // Asks for just two different orders among the eight seeds, since separate seeds may lead to the
  // same one.
  EXPECT_GT(seen.size(), 1u) << "different seeds start from different points";
}

TEST_F(SpawnSystemTest, InitialOrderServesFirstPlacementsOnlyAndTheRestIsScored) {
  settings->RecommendedPlayers = 8;  // an order of 8 of the 10 points
  std::vector<Combatant> players;
  for (int i = 0; i < 9; ++i) players.push_back(Add(common::TeamId::None));
  spawns->ConfigureFreeForAll(Ring(10, 30.0f), settings, Roster(), 3);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  ASSERT_EQ(spawns->InitialFreeForAllOrder().size(), 8u);
  // Uses five of the eight entries and leaves three, so that the respawn below happens in the
  // middle of the order.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(spawns->PlaceAtNextSpawn(players[i].match));
  EXPECT_EQ(spawns->LastSafeSpawnIndex(), -1) << "served from the order";

  // A respawn before the order is used up is scored: never onto an occupied point.
  players[0].health->ApplyDamage(1000.0f, nullptr);
  // The second placement of this combatant is no longer a first one, so it is scored and must not
  // take an entry from the order.
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(players[0].match));
  EXPECT_GE(spawns->LastSafeSpawnIndex(), 0);
  for (int i = 1; i < 5; ++i) {
    EXPECT_GE(glm::distance(At(players[0]), At(players[i])), 2.0f) << i;
  }
  // The rest of the order still serves the first placements of the others.
  for (int i = 5; i < 8; ++i) {
    // An unchanged index shows that no scored choice took place and the point came from the order.
    const int32_t before = spawns->LastSafeSpawnIndex();
    ASSERT_TRUE(spawns->PlaceAtNextSpawn(players[i].match));
    EXPECT_EQ(spawns->LastSafeSpawnIndex(), before) << i;
  }
  std::set<std::pair<float, float>> taken;
  // The first combatant is left out because its scored respawn is independent of the order.
  for (int i = 1; i < 8; ++i) taken.insert({At(players[i]).x, At(players[i]).z});
  EXPECT_EQ(taken.size(), 7u);
  // The ninth combatant finds the order used up and gets a scored, free point.
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(players[8].match));
  // Eight combatants hold at most eight of the ten points, so at least two remain free.
  EXPECT_GT(spawns->LastSafeSpawnAvailableCandidates(), 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_GE(glm::distance(At(players[8]), At(players[i])), 2.0f) << i;
  }
}

TEST_F(SpawnSystemTest, OnlyInitialPointsServeRespawnsToo) {
  Combatant me = Add(common::TeamId::None);
  Combatant other = Add(common::TeamId::None);
  // The empty list holds the respawn points; the initial ones must then serve for both.
  spawns->ConfigureFreeForAll(Ring(4, 20.0f), {}, settings, Roster(), 5);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(other.match));
  me.object->transform().SetPosition(Vector3(0, 0, 500));
  ASSERT_TRUE(spawns->PlaceAtNextSpawn(me.match));
  // A distance of 20 m from the centre shows that the combatant left its place 500 m out and
  // stands on the ring again.
  EXPECT_NEAR(glm::length(At(me)), 20.0f, 1e-3);
  EXPECT_GE(glm::distance(At(me), At(other)), 2.0f);
}

TEST_F(SpawnSystemTest, DangerScoredChoicePrefersTheQuietFarPoint) {
  settings->SafestCandidateCount = 1;
  settings->RecommendedPlayers = 1;
  Combatant me = Add(common::TeamId::None);
  Combatant enemy = Add(common::TeamId::None, Vector3(0, 0, 0));
  SpawnSystem::MarkerPoints points = {Marker(Vector3(1, 0, 0)),    // occupied by the enemy
                                      Marker(Vector3(4, 0, 0)),    // within critical distance
                                      Marker(Vector3(15, 0, 0)),   // seen, 15 m
                                      Marker(Vector3(0, 0, 10)),   // hidden, 10 m
                                      Marker(Vector3(40, 0, 0))};  // seen, far
  // The wall stands across the z axis between the enemy and the point at 10 m, and leaves the
  // points along x in view.
  Wall(Vector3(0, 1, 8), Vector3(4, 2, 1));
  spawns->ConfigureFreeForAll({points[0]}, points, settings, Roster(), 1);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  // Uses up the enemy's first placement, after which it is put back at the origin, where the
  // distances below are measured from.
  spawns->PlaceAtNextSpawn(enemy.match);  // the initial order of one point
  enemy.object->transform().SetPosition(Vector3(0));
  // Dangers: 15 m seen 7.67, 10 m hidden 7.44, 40 m seen 6.
  EXPECT_EQ(spawns->SelectSafeSpawnIndex(me.match), 4) << "40 m away beats hidden at 10 m";
  // The occupied point and the one within critical distance are both left out, so three of five
  // are scored.
  EXPECT_EQ(spawns->LastSafeSpawnAvailableCandidates(), 3);
  EXPECT_NEAR(spawns->LastSafeSpawnNearestEnemyDistance(), 40.0f, 1e-4);
  EXPECT_TRUE(spawns->LastSafeSpawnHasEnemySightline());
  // The far point is beyond the distance terms, and the 6 for the sight line is all that is left.
  EXPECT_FLOAT_EQ(spawns->LastSafeSpawnDanger(), 6.0f);

  // Recent fighting near the far point tips the choice to the hidden one.
  spawns->RecordCombat(Vector3(40, 0, 0));
  EXPECT_EQ(spawns->SelectSafeSpawnIndex(me.match), 3);
  EXPECT_FALSE(spawns->LastSafeSpawnHasEnemySightline());
}

TEST_F(SpawnSystemTest, SamplesExpireAfterTheirLifetime) {
  settings->SafestCandidateCount = 1;
  Combatant me = Add(common::TeamId::None);
  spawns->ConfigureFreeForAll({Marker(Vector3(0))}, settings, Roster(), 1);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  // There is no enemy in this test, so the danger consists of the samples alone, and a death on
  // the spot weighs 4.
  spawns->RecordDeath(Vector3(0));
  FrameDriver::StepSeconds(7.9, 0.1);
  ASSERT_EQ(spawns->SelectSafeSpawnIndex(me.match), 0);
  EXPECT_NEAR(spawns->LastSafeSpawnDanger(), 4.0f, 1e-4) << "a death 7.9 s ago counts";
  // Brings the age to 8.2 s. Both checks stay at least 0.1 s away from the limit, so step rounding
  // does not matter.
  FrameDriver::StepSeconds(0.3, 0.1);
  ASSERT_EQ(spawns->SelectSafeSpawnIndex(me.match), 0);
  EXPECT_FLOAT_EQ(spawns->LastSafeSpawnDanger(), 0.0f) << "gone after 8 s";
}

TEST_F(SpawnSystemTest, RecordingDropsOnlyTheSamplesAlreadyExpired) {
  settings->SafestCandidateCount = 1;
  Combatant me = Add(common::TeamId::None);
  spawns->ConfigureFreeForAll({Marker(Vector3(0))}, settings, Roster(), 1);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  spawns->RecordDeath(Vector3(0));
  FrameDriver::StepSeconds(5.0, 0.1);
  spawns->RecordDeath(Vector3(0));
  FrameDriver::StepSeconds(3.5, 0.1);
  spawns->RecordDeath(Vector3(0));  // the first death is 8.5 s old by now
  ASSERT_EQ(spawns->SelectSafeSpawnIndex(me.match), 0);
  // The deaths are 8.5, 3.5 and 0 s old, which leaves 2 * 4 = 8. Keeping the first would give 12,
  // and dropping all the older ones would give 4.
  EXPECT_NEAR(spawns->LastSafeSpawnDanger(), 8.0f, 1e-4) << "the two deaths of the last 8 s";
}

TEST_F(SpawnSystemTest, WithoutSettingsRespawnsFindNoPointAndGroupsHoldSix) {
  std::vector<Combatant> players;
  for (int i = 0; i < 7; ++i) players.push_back(Add(common::TeamId::None));
  spawns->ConfigureFreeForAll(Ring(9, 30.0f), nullptr, Roster(), 1);
  spawns->SetMode(common::GameModeKind::SoloFFA, Roster());
  // Without settings there is no recommended number, and the order falls back to six entries for
  // the nine points.
  EXPECT_EQ(spawns->InitialFreeForAllOrder().size(), 6u);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(spawns->PlaceAtNextSpawn(players[i].match));
  // The order is used up, and a scored choice needs settings, so the placement reports false and
  // leaves the combatant where it was.
  EXPECT_FALSE(spawns->PlaceAtNextSpawn(players[6].match));
  EXPECT_EQ(At(players[6]), Vector3(0, 0, 500));
}

}  // namespace
}  // namespace brasswold::match::testing

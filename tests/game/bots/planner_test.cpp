// The grid path planner against real colliders: grid bounds, the route's shape, walls, corner
// cutting, the side bias, the floor rule, combatants and the destination's own colliders.

#include <cmath>

#include "engine/physics/physics.h"
#include "game/bots/bot_navigation_planner.h"
#include "tests/game/bots/bot_fixture.h"

namespace brasswold::bots::testing {
namespace {

constexpr float kCell = BotNavigationPlanner::Cell;
constexpr auto kMask = engine::physics::kAllLayers;

class PlannerTest : public BotTest {
 protected:
  GameObject* owner = nullptr;
  BotNavigationPlanner planner;
  std::vector<Vector3> route;

  void SetUp() override {
    BotTest::SetUp();
    owner = GameObject::Create("Owner");
  }
  bool Find(Vector3 from, Vector3 to, int side = 1, const GameObject* destination = nullptr) {
    return planner.TryFind(from, to, owner, kMask, route, side, destination);
  }
  // Whether a combatant-sized capsule standing on the cell centre would overlap a solid.
  static bool Solid(Vector3 centre) {
    std::array<engine::physics::Collider*, 8> hits{};
    return engine::physics::Physics::OverlapCapsuleNonAlloc(
               centre + Vector3(0, 0.45f, 0), centre + Vector3(0, 1.4f, 0), 0.43f, hits, kMask,
               engine::physics::QueryTriggerInteraction::Ignore) > 0;
  }
};

TEST_F(PlannerTest, SameCellGivesTheDestinationAlone) {
  ASSERT_TRUE(Find({0.1f, 0, 0.2f}, {0.4f, 0, -0.3f}));
  ASSERT_EQ(route.size(), 1u);
  EXPECT_EQ(route[0], Vector3(0.4f, 0, -0.3f));
}

TEST_F(PlannerTest, OpenGroundRouteIsTheCellCentresThenTheDestination) {
  for (bool floor : {false, true}) {
    SCOPED_TRACE(floor ? "on a floor" : "without floor");
    if (floor) Floor(0, 0, 60, 60);
    ASSERT_TRUE(Find({0, 0, 0}, {10, 0, 0}));
    EXPECT_EQ(planner.Width(), 31);
    EXPECT_EQ(planner.Height(), 23);
    EXPECT_EQ(planner.MinX(), -11);
    EXPECT_EQ(planner.MinZ(), -11);
    ASSERT_EQ(route.size(), 9u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_FLOAT_EQ(route[i].x, kCell * float(i + 1));
      EXPECT_FLOAT_EQ(route[i].z, 0.0f);
    }
    EXPECT_EQ(route.back(), Vector3(10, 0, 0));
  }
}

TEST_F(PlannerTest, GridLargerThanTheCapFailsWithoutProbing) {
  EXPECT_FALSE(Find({0, 0, 0}, {72, 0, 72}));
  EXPECT_TRUE(route.empty());
  EXPECT_EQ(planner.ProbedCells(), 0);
  // 80 x 80 cells is exactly the cap: searched, and open ground has a route.
  EXPECT_TRUE(Find({0, 0, 0}, {71, 0, 71}));
  EXPECT_EQ(planner.Width() * planner.Height(), BotNavigationPlanner::MaximumCells);
}

TEST_F(PlannerTest, RoutesAroundAWallWithoutCuttingItsCorners) {
  Floor(0, 0, 60, 60);
  // One cell thick, across the straight line from start to goal.
  Block("Wall", {5, 0, 1.0f}, {kCell, 2.0f, 8.0f});
  ASSERT_TRUE(Find({0, 0, 0}, {10, 0, 0}));
  ASSERT_GE(route.size(), 2u);
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    EXPECT_FALSE(Solid(route[i])) << "waypoint " << i;
    if (i + 2 == route.size()) break;  // the last step goes to the exact destination
    const Vector3 a = route[i], b = route[i + 1];
    if (std::fabs(a.x - b.x) > 0.1f && std::fabs(a.z - b.z) > 0.1f) {
      EXPECT_FALSE(Solid({a.x, 0, b.z})) << "corner cut at " << i;
      EXPECT_FALSE(Solid({b.x, 0, a.z})) << "corner cut at " << i;
    }
  }
  // The wall stands from z = -3 to 5: the shorter way round passes below it.
  float lowest = 0;
  for (const Vector3& p : route) lowest = std::min(lowest, p.z);
  EXPECT_LT(lowest, -3.0f);
}

TEST_F(PlannerTest, SidePreferenceChoosesBetweenMirroredRoutes) {
  Floor(0, 0, 60, 60);
  // Centred on the line from start to goal: both ways round are equally long.
  Block("Wall", {0, 0, 5}, {6.25f, 2.0f, kCell});
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(Find({0, 0, 0}, {0, 0, 10}, side));
    float sum = 0;
    for (const Vector3& p : route) sum += p.x;
    EXPECT_GT(sum * float(side), 1.0f);
  }
}

TEST_F(PlannerTest, GroundIsRequiredOnlyWhenTheStartStandsOnIt) {
  // Two floors with a gap between them, bridged only far up the grid.
  Floor(-5, 0, 10, 40);
  Floor(7, 0, 10, 40);
  Floor(1, 11.5f, 2.5f, 3.0f);
  ASSERT_TRUE(Find({-2, 0, 0}, {4, 0, 0}));
  float farthest = 0;
  for (const Vector3& p : route) farthest = std::max(farthest, p.z);
  EXPECT_GT(farthest, 9.0f) << "the route crosses at the bridge";

  // Off the floors nothing asks for ground: the straight way is taken.
  ASSERT_TRUE(Find({1, 0, -30}, {1, 0, -22}));
  EXPECT_EQ(route.size(), 7u);
}

TEST_F(PlannerTest, FloorFarBelowTheStartCountsAsAHole) {
  // From the top of a stage 0.8 m high the floor around it lies beyond the ground probe, which
  // reaches 0.5 m below the start.
  Floor(0, 0, 40, 40);
  Block("Stage", {0, -0.02f, 0}, {3.0f, 0.8f, 20.0f});
  const float top = 0.78f;
  EXPECT_TRUE(Find({0, top, -6}, {0, top, 6}));
  EXPECT_FALSE(Find({0, top, -6}, {6, top, -6}));
}

TEST_F(PlannerTest, CombatantsNeverBlock) {
  Floor(0, 0, 40, 40);
  auto* between = Lean("Between", {5, 0, 0}, common::TeamId::Red);
  auto* destination = Lean("Destination", {10, 0, 0}, common::TeamId::Red);
  (void)between;
  ASSERT_TRUE(Find({0, 0, 0}, {10, 0, 0}, 1, destination->gameObject()));
  EXPECT_EQ(route.size(), 9u);
}

TEST_F(PlannerTest, GoalCoveredByAnObstacleFailsUnlessItIsTheDestination) {
  Floor(0, 0, 40, 40);
  GameObject* crate = Block("Crate", {10, 0, 0}, {1.5f, 1.5f, 1.5f});
  EXPECT_FALSE(Find({0, 0, 0}, {10, 0, 0}));
  EXPECT_TRUE(route.empty());
  // A crate the bot walks up to is its own goal.
  ASSERT_TRUE(Find({0, 0, 0}, {10, 0, 0}, 1, crate));
  EXPECT_EQ(route.back(), Vector3(10, 0, 0));
}

TEST_F(PlannerTest, ArraysAreReusedBySmallerGrids) {
  ASSERT_TRUE(Find({0, 0, 0}, {30, 0, 30}));
  const size_t capacity = planner.Capacity();
  EXPECT_GE(capacity, size_t(planner.Width() * planner.Height()));
  ASSERT_TRUE(Find({0, 0, 0}, {5, 0, 0}));
  EXPECT_EQ(planner.Capacity(), capacity);
}

}  // namespace
}  // namespace brasswold::bots::testing

// The logical grid: blocked and hazard cells, flood fill, shortest paths and sight.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_logical_grid.h"
#include "map_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using engine::Vector2Int;

// Writes outside the grid have to be dropped silently: SetHazard on such a cell must neither throw
// nor leave a mark that IsHazard would later return.
TEST(LogicalGridTest, OutsideCellsAreBlockedAndNeverHazards) {
  MapLogicalGrid grid({19, 15}, 2.0f);
  // One cell past each of three edges. The grid is 19 by 15, so the last valid indices are x = 18
  // and y = 14.
  for (const Vector2Int cell : {Vector2Int(-1, 0), Vector2Int(19, 0), Vector2Int(0, 15)}) {
    EXPECT_TRUE(grid.IsBlocked(cell));
    grid.SetHazard(cell, true);
    EXPECT_FALSE(grid.IsHazard(cell));
  }
  EXPECT_FALSE(grid.IsBlocked({0, 0}));
  EXPECT_THROW(MapLogicalGrid({2000, 10}, 2.0f), std::invalid_argument);
  EXPECT_THROW(MapLogicalGrid(MapGridDimensions(), 2.0f), std::invalid_argument);
}

TEST(LogicalGridTest, FootprintsAreCentredAndClippedToTheGrid) {
  MapLogicalGrid grid({19, 15}, 2.0f);
  // A footprint of zero by zero still covers its own cell, so a placement without a size blocks
  // one cell, not none.
  grid.SetBlocked({5, 5}, {0, 0}, true);
  EXPECT_EQ(grid.CountBlocked(), 1);
  // Centred on the corner, the square spans -1 to 1 on both axes. Four of its nine cells are
  // inside, and the earlier block at (5, 5) makes five.
  grid.SetBlocked({0, 0}, {3, 3}, true);
  EXPECT_EQ(grid.CountBlocked(), 5) << "only the four inside cells of the corner square";
  MapLogicalGrid even({19, 15}, 2.0f);
  // An even footprint has no middle cell, so the spare one goes to the higher side: width 4 at x =
  // 5 covers 4 to 7, height 2 at y = 5 covers 5 and 6.
  even.SetBlocked({5, 5}, {4, 2}, true);
  for (int x = 4; x <= 7; ++x) {
    EXPECT_TRUE(even.IsBlocked({x, 5}) && even.IsBlocked({x, 6})) << x;
  }
  EXPECT_EQ(even.CountBlocked(), 8);
  // A footprint far larger than any grid is clipped, not walked.
  even.SetBlocked({5, 5}, {2000000000, 2000000000}, true);
  EXPECT_EQ(even.CountBlocked(), 19 * 15);
}

TEST(LogicalGridTest, ReachabilityAndPaths) {
  MapLogicalGrid grid({19, 15}, 2.0f);
  // All 19 x 15 cells, the start included.
  EXPECT_EQ(grid.CountReachable({3, 3}), 285);
  std::vector<Vector2Int> path;
  // Four steps along x and two along y make six moves, and the path lists both ends, hence seven
  // cells.
  ASSERT_TRUE(grid.TryFindPath({2, 3}, {6, 1}, {}, path));
  ASSERT_EQ(path.size(), 7u);
  // Along x to the goal's column first, then along y.
  EXPECT_EQ(path,
            (std::vector<Vector2Int>{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {6, 2}, {6, 1}}));
  // The same vector is passed again, so a size of one also shows that the old path is replaced,
  // not appended to.
  ASSERT_TRUE(grid.TryFindPath({4, 4}, {4, 4}, {}, path));
  EXPECT_EQ(path.size(), 1u);

  // Extra cells act as blocked for a single search and leave the grid itself unchanged. They close
  // the goal but not the start.
  const Vector2Int extra[] = {Vector2Int(6, 1), Vector2Int(2, 3)};
  EXPECT_FALSE(grid.TryFindPath({2, 3}, {6, 1}, extra, path)) << "the goal in the extra set";
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(grid.TryFindPath({2, 3}, {8, 8}, extra)) << "the start in the extra set";

  grid.SetBlocked({3, 3}, {1, 1}, true);
  EXPECT_EQ(grid.CountReachable({3, 3}), 0);
  EXPECT_FALSE(grid.TryFindPath({3, 3}, {8, 8}));
  EXPECT_FALSE(grid.TryFindPath({8, 8}, {-1, 8}));
  // A wall across the grid splits it.
  for (int y = 0; y < 15; ++y) grid.SetBlocked({10, y}, {1, 1}, true);
  // Columns 0 to 9 hold 150 cells, less the one blocked at (3, 3).
  EXPECT_EQ(grid.CountReachable({0, 0}), 10 * 15 - 1);
  EXPECT_FALSE(grid.TryFindPath({0, 0}, {18, 0}));
}

TEST(LogicalGridTest, SightIsBlockedOnlyBetweenTheEnds) {
  MapLogicalGrid grid({19, 15}, 2.0f);
  grid.SetBlocked({2, 2}, {1, 1}, true);
  grid.SetBlocked({3, 2}, {1, 1}, true);
  EXPECT_TRUE(grid.HasLineOfSight({2, 2}, {3, 2})) << "blocked ends never block";
  for (int y = 0; y < 15; ++y) grid.SetBlocked({8, y}, {1, 1}, true);
  // Column 8 is walled from top to bottom, so a line from x = 5 to x = 12 has to cross it,
  // whichever cells it steps through.
  EXPECT_FALSE(grid.HasLineOfSight({5, 1}, {12, 13}));
  EXPECT_TRUE(grid.HasLineOfSight({5, 1}, {5, 13}));
  EXPECT_FALSE(grid.HasLineOfSight({0, 0}, {-5, 0})) << "outside counts as blocked";
}

TEST(LogicalGridTest, FromDefinitionMarksFootprintsAndHazardsAlone) {
  MapDefinition map = test::PictureMap({
      ".....",
      ".#~..",
      ".....",
  });
  auto placements = map.PlacedAssets();
  // The 3 by 3 footprint around (4, 0) is clipped to x 3 to 4 and y 0 to 1. Those four cells and
  // the cover at (1, 1) give the five blocked cells counted below.
  placements.emplace_back(nullptr, -1, "", MapPlacementKind::Hazard,
                          MapGrid::CellToWorld({4, 0}, map.Dimensions(), 2, 0), engine::Vector3(0),
                          engine::Vector3(1), Vector2Int(3, 3), true, false);
  map.ReplaceContent(placements, {});
  const MapLogicalGrid grid = MapLogicalGrid::FromDefinition(map);
  EXPECT_TRUE(grid.IsBlocked({1, 1}));
  EXPECT_FALSE(grid.IsBlocked({2, 1})) << "a hazard that does not block is walkable";
  EXPECT_TRUE(grid.IsHazard({2, 1}));
  EXPECT_TRUE(grid.IsBlocked({3, 1}) && grid.IsBlocked({4, 0}) && grid.IsBlocked({3, 0}));
  EXPECT_TRUE(grid.IsHazard({4, 0}));
  EXPECT_FALSE(grid.IsHazard({3, 0})) << "a hazard marks its own cell, whatever its footprint";
  EXPECT_EQ(grid.CountBlocked(), 5);

  // A cell size of zero gives no usable dimensions, and building the grid throws instead of
  // returning an empty one.
  const MapDefinition broken = test::BoundsMap(engine::Vector3(19, 4, 15), 0.0f);
  EXPECT_THROW(MapLogicalGrid::FromDefinition(broken), std::invalid_argument);
}

}  // namespace
}  // namespace brasswold::maps::authoring

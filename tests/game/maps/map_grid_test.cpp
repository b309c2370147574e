// The map cell grid: cells of world points and back, presets, snapping and rounding.

#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/map_grid.h"

namespace brasswold::maps {
namespace {

using engine::Vector2Int;
using engine::Vector3;

const MapGridDimensions k19x15(19, 15);

TEST(MapGridTest, NearestGoesToTheEvenNeighbourOnTies) {
  // Halves go to the even side: 0.5 gives 0, while 1.5 and 2.5 both give 2. Values beyond the
  // int32 range stop at its ends and NaN becomes 0, as converting either directly to int would be
  // undefined.
  for (auto [v, n] : {std::pair{0.5, 0},
                      {1.5, 2},
                      {2.5, 2},
                      {-0.5, 0},
                      {-1.5, -2},
                      {2.51, 3},
                      {1e12, INT32_MAX},
                      {-1e12, INT32_MIN},
                      {std::nan(""), 0}}) {
    EXPECT_EQ(MapGrid::Nearest(v), n) << v;
  }
}

TEST(MapGridTest, WorldPointsMapToCellsWithTiesToEven) {
  struct Case {
    Vector3 world;
    Vector2Int cell;
  };
  // The offset from the centre is rounded before the centre cell is added: x = 1 is 0.5 cells,
  // which rounds to 0 and gives 9. Adding first would round 9.5 to 10. Points off the grid are not
  // clamped, so x = -40 gives -20 + 9 = -11.
  for (const Case& c :
       {Case{{0, 0, 0}, {9, 7}}, Case{{1, 5, 0}, {9, 7}}, Case{{3, 0, 0}, {11, 7}},
        Case{{5, 0, 0}, {11, 7}}, Case{{-1, 0, 0}, {9, 7}}, Case{{-3, 0, 0}, {7, 7}},
        Case{{0, 0, -14}, {9, 0}}, Case{{-40, 0, 0}, {-11, 7}}}) {
    EXPECT_EQ(MapGrid::WorldToCell(c.world, k19x15, 2.0f), c.cell) << c.world.x << "," << c.world.z;
  }
  // A cell size below the floor is taken as 0.25 m.
  EXPECT_EQ(MapGrid::WorldToCell({1.0f, 0, 0}, k19x15, 0.1f), Vector2Int(13, 7));
  EXPECT_EQ(MapGrid::CellToWorld({9, 7}, k19x15, 2.0f, 3.0f), Vector3(0, 3, 0));
  // Cell {0, 0} lies 9 cells left of the centre and 7 below it, at 2 m each.
  EXPECT_EQ(MapGrid::CellToWorld({0, 0}, k19x15, 2.0f, 0.0f), Vector3(-18, 0, -14));
  // Round trip of every cell of an odd grid.
  for (int x = 0; x < 19; ++x) {
    for (int y = 0; y < 15; ++y) {
      ASSERT_EQ(MapGrid::WorldToCell(MapGrid::CellToWorld({x, y}, k19x15, 2.0f, 0), k19x15, 2.0f),
                Vector2Int(x, y));
    }
  }
}

TEST(MapGridTest, InsideTestsBothSides) {
  EXPECT_TRUE(MapGrid::IsInside({0, 0}, k19x15));
  EXPECT_TRUE(MapGrid::IsInside({18, 14}, k19x15));
  // WorldToCell can return negative cells, so the lower side has to be tested as well as the
  // upper.
  EXPECT_FALSE(MapGrid::IsInside({-1, 0}, k19x15));
  EXPECT_FALSE(MapGrid::IsInside({19, 0}, k19x15));
  EXPECT_FALSE(MapGrid::IsInside({0, 15}, k19x15));
}

TEST(MapGridTest, PresetSidesBecomeOddAndAtLeastNine) {
  EXPECT_EQ(MapGrid::GetDimensions(MapSize::Small), MapGridDimensions(19, 15));
  EXPECT_EQ(MapGrid::GetDimensions(MapSize::Medium), MapGridDimensions(27, 21));
  EXPECT_EQ(MapGrid::GetDimensions(MapSize::Large), MapGridDimensions(33, 27));
  // A size outside the enum falls back to the Medium preset.
  EXPECT_EQ(MapGrid::GetDimensions(static_cast<MapSize>(7)), MapGridDimensions(27, 21));
  // Even sides go up to the next odd number, 10 to 11 and 26 to 27, and anything below 9 becomes
  // 9, as with 8 and -4.
  const MapSizePresets presets({10, 8}, {20, 21}, {-4, 26});
  EXPECT_EQ(presets.Get(MapSize::Small), MapGridDimensions(11, 9));
  EXPECT_EQ(presets.Get(MapSize::Medium), MapGridDimensions(21, 21));
  EXPECT_EQ(presets.Get(MapSize::Large), MapGridDimensions(9, 27));
  EXPECT_EQ(MapGridDimensions(0, -3), MapGridDimensions(1, 1));
  EXPECT_EQ(MapGridDimensions().Width(), 0);
}

TEST(MapGridTest, BoundsAreCentredWithEightMetresHeight) {
  const engine::Bounds b = MapGrid::GetBounds({33, 27}, 2.0f);
  EXPECT_EQ(b.center, Vector3(0.0f));
  EXPECT_EQ(b.extents, Vector3(33, 4, 27));
  // The cell size is floored at 0.25 here too: 4 * 0.25 / 2 = 0.5.
  EXPECT_EQ(MapGrid::GetBounds({4, 4}, 0.0f).extents, Vector3(0.5f, 4, 0.5f));
}

TEST(MapGridTest, SnappingPositionsAndRotations) {
  // x is 0.5 cells and goes to 0; z is -1.5 cells and goes to -2, which is -4 m. The 123 does not
  // show up in the result.
  EXPECT_EQ(MapGrid::Snap({1, 0.9f, -3}, 2.0f, 123.0f), Vector3(0, 0, -4));
  EXPECT_EQ(MapGrid::Snap({3, 0, 0}, 2.0f, 0.0f), Vector3(4, 0, 0));
  // The angle is rounded to a multiple of the increment, with ties to even, and then wrapped into
  // 0 up to 360: 135 / 90 = 1.5 goes to 2, hence 180, and -405 becomes 315.
  for (auto [degrees, increment, snapped] : {std::tuple{-90.0f, 90.0f, 270.0f},
                                             {45.0f, 90.0f, 0.0f},
                                             {135.0f, 90.0f, 180.0f},
                                             {370.0f, 0.5f, 10.0f},
                                             {720.0f, 90.0f, 0.0f},
                                             {-405.0f, 45.0f, 315.0f}}) {
    EXPECT_EQ(MapGrid::SnapRotation(degrees, increment), snapped) << degrees << " by " << increment;
  }
}

}  // namespace
}  // namespace brasswold::maps

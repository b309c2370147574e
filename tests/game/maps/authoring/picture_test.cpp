// The text picture of a map's logical grid.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_picture.h"
#include "map_fixture.h"

namespace brasswold::maps::authoring {
namespace {

// Destructible cover is drawn as '#' like any blocked cell, while decoration keeps its own letter.
TEST(PictureTest, CellsMarkersAndRegionsTopRowFirst) {
  test::PictureOptions o;
  // The centre (1, 0) is an open cell in the bottom row, so its '+' replaces a dot there.
  o.regions = {MapRegion("r", MapRegionRole::OpenArea, {1, 0}, 2)};
  MapDefinition map = test::PictureMap(
      {
          "B.#d",
          "~cX.",
          "..R#",
      },
      o);
  EXPECT_EQ(DrawMapPicture(map),
            "    0   \n"
            "    0123\n"
            "  2 B.#d\n"
            "  1 ~#X.\n"
            "  0 .+R#\n"
            "    0123\n"
            "    # blocked  ~ hazard  d decoration  . open  B/R team spawn  F free-for-all spawn\n"
            "    X reactor  b/r deposit zone  o objective  + region centre\n");
  // Without a usable grid the picture is an empty string, whereas MapLogicalGrid::FromDefinition
  // throws for such a map.
  EXPECT_EQ(DrawMapPicture(test::BoundsMap(engine::Vector3(4, 4, 4), 0.0f)), "");
}

}  // namespace
}  // namespace brasswold::maps::authoring

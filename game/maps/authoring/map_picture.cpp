/*
 * Draws a map as text by layering characters into one string per grid row. Blocked and hazard
 * cells go in first, then decorations, region centres and markers; a later layer replaces an
 * earlier one, except that decorations leave blocked cells alone. The rows are then written from
 * the largest y down between the column rulers, followed by the legend.
 */
#include "game/maps/authoring/map_picture.h"

#include <vector>

#include "game/maps/authoring/map_logical_grid.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

char MarkerCharacter(MapMarkerKind kind) {
  switch (kind) {
    case MapMarkerKind::BlueSpawn:
      return 'B';
    case MapMarkerKind::RedSpawn:
      return 'R';
    case MapMarkerKind::FFASpawn:
      return 'F';
    case MapMarkerKind::ReactorCore:
      return 'X';
    case MapMarkerKind::BlueDepositZone:
      return 'b';
    case MapMarkerKind::RedDepositZone:
      return 'r';
    default:
      return 'o';
  }
}

// "   0         1         2  " over the columns: tens, then units.
std::string ColumnRuler(int32_t width, bool tens) {
  // Four spaces match the three-character row label and the space after it in DrawMapPicture;
  // change both together.
  std::string line = "    ";
  for (int32_t x = 0; x < width; ++x) {
    // The tens digit wraps after 9, so column 100 shows 0 and column 120 shows 2.
    line += tens ? (x % 10 == 0 ? static_cast<char>('0' + (x / 10) % 10) : ' ')
                 : static_cast<char>('0' + x % 10);
  }
  return line + "\n";
}

}  // namespace

std::string DrawMapPicture(const MapDefinition& map) {
  // FromDefinition would throw for such a map.
  if (!map.GridProblem().empty()) return {};
  const MapLogicalGrid grid = MapLogicalGrid::FromDefinition(map);
  const MapGridDimensions d = grid.Dimensions();
  std::vector<std::string> rows(static_cast<size_t>(d.Height()),
                                std::string(static_cast<size_t>(d.Width()), '.'));
  const auto put = [&](engine::Vector2Int cell, char c) {
    if (grid.IsInside(cell)) {
      rows[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)] = c;
    }
  };
  for (int32_t y = 0; y < d.Height(); ++y) {
    for (int32_t x = 0; x < d.Width(); ++x) {
      // Blocked is tested first, so a cell that is also a hazard shows as '#'.
      if (grid.IsBlocked({x, y})) {
        put({x, y}, '#');
      } else if (grid.IsHazard({x, y})) {
        put({x, y}, '~');
      }
    }
  }
  for (const MapPlacedAsset& p : map.PlacedAssets()) {
    const engine::Vector2Int cell = MapGrid::WorldToCell(p.Position(), d, map.GridSize());
    if (p.Kind() == MapPlacementKind::Decoration && !grid.IsBlocked(cell)) put(cell, 'd');
  }
  for (const MapRegion& r : map.Regions()) put(r.Center(), '+');
  for (const MapMarkerDefinition& m : map.Markers()) {
    put(MapGrid::WorldToCell(m.Position(), d, map.GridSize()), MarkerCharacter(m.Kind()));
  }

  std::string text = ColumnRuler(d.Width(), true) + ColumnRuler(d.Width(), false);
  for (int32_t y = d.Height() - 1; y >= 0; --y) {
    const std::string label = std::to_string(y);
    // The min stops the unsigned subtraction from wrapping for a four-digit y, which a grid of
    // 1024 rows has; such a label gets no padding.
    text += std::string(3 - std::min<size_t>(3, label.size()), ' ') + label + " " +
            rows[static_cast<size_t>(y)] + "\n";
  }
  text += ColumnRuler(d.Width(), false);
  text +=
      "    # blocked  ~ hazard  d decoration  . open  B/R team spawn  F free-for-all spawn\n"
      "    X reactor  b/r deposit zone  o objective  + region centre\n";
  return text;
}

}  // namespace brasswold::maps::authoring

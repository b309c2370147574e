#pragma once
// The integer cell grid every map is laid out on. Cell (x, y) counts x along world X and y along
// world Z; the grid is centred on the world origin, so with odd sides the centre cell
// (W div 2, H div 2) sits on the origin. World height plays no part in the cell of a point.
//
// Map arithmetic rounds to the nearest integer with ties to the even one, applied to the
// double-precision value of a single-precision quotient or product (Nearest).

#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/types.h"
#include "game/maps/map_enums.h"
#include "game/maps/map_grid_dimensions.h"
#include "game/maps/map_size_presets.h"

namespace brasswold::maps {

class MapGrid {
 public:
  MapGrid() = delete;

  static constexpr float kDefaultCellSize = 2.0f;
  static constexpr float kMinimumCellSize = 0.25f;
  // No map grid is larger than this on a side: beyond it a map file or a request describes no
  // map anyone could play, and building its grid would only exhaust memory.
  static constexpr int32_t kMaximumSide = 1024;

  static const MapSizePresets& DefaultPresets();

  // The integer nearest to v, ties to the even one, saturated at the int32 range (NaN gives 0).
  static int32_t Nearest(double v);
  // max(0.25, cellSize); NaN gives 0.25.
  static float ClampCellSize(float cellSize);
  // Both sides at least 1 and at most kMaximumSide.
  static bool IsPlayableSize(MapGridDimensions dimensions);

  static MapGridDimensions GetDimensions(MapSize size);
  // Centred on the origin: extents (c W / 2, 4, c H / 2).
  static engine::Bounds GetBounds(MapGridDimensions dimensions, float cellSize);
  // The cell of a point; not clipped to the grid.
  static engine::Vector2Int WorldToCell(engine::Vector3 position, MapGridDimensions dimensions,
                                        float cellSize);
  // The world point of the cell's centre at height y.
  static engine::Vector3 CellToWorld(engine::Vector2Int cell, MapGridDimensions dimensions,
                                     float cellSize, float y);
  static bool IsInside(engine::Vector2Int cell, MapGridDimensions dimensions);
  // Each coordinate (x, y and z) snapped to the cell size; the rotation is not used.
  static engine::Vector3 Snap(engine::Vector3 position, float cellSize, float rotationDegrees);
  // The angle snapped to the increment (at least 1 degree), within 0..360.
  static float SnapRotation(float degrees, float increment);
};

}  // namespace brasswold::maps

/*
 * Converts between world points and grid cells, and snaps positions and angles. The conversions
 * first pass the cell size through ClampCellSize, so their divisions have a divisor of at least
 * 0.25. WorldToCell and CellToWorld share the same offset of half the side, rounded down, and must
 * change together or cells and points drift apart.
 */
#include "game/maps/map_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/math/rounding.h"

namespace brasswold::maps {

namespace {

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

float NearestAsFloat(float v) {
  return static_cast<float>(engine::math::RoundHalfToEven(static_cast<double>(v)));
}

}  // namespace

const MapSizePresets& MapGrid::DefaultPresets() {
  // Built on the first call and kept, so the returned reference stays valid afterwards.
  static const MapSizePresets presets;
  return presets;
}

int32_t MapGrid::Nearest(double v) {
  return engine::math::RoundToInt(v);
}

float MapGrid::ClampCellSize(float cellSize) {
  return cellSize >= kMinimumCellSize ? cellSize : kMinimumCellSize;
}

bool MapGrid::IsPlayableSize(MapGridDimensions dimensions) {
  return dimensions.Width() >= 1 && dimensions.Height() >= 1 &&
         dimensions.Width() <= kMaximumSide && dimensions.Height() <= kMaximumSide;
}

MapGridDimensions MapGrid::GetDimensions(MapSize size) {
  return DefaultPresets().Get(size);
}

engine::Bounds MapGrid::GetBounds(MapGridDimensions dimensions, float cellSize) {
  const float c = ClampCellSize(cellSize);
  // The extents are half sizes: 41 cells of 2 m give 41 m to each side of the origin.
  return engine::Bounds::FromCenterExtents(
      engine::Vector3(0.0f),
      engine::Vector3(c * static_cast<float>(dimensions.Width()) * 0.5f, 4.0f,
                      c * static_cast<float>(dimensions.Height()) * 0.5f));
}

engine::Vector2Int MapGrid::WorldToCell(engine::Vector3 position, MapGridDimensions dimensions,
                                        float cellSize) {
  const float c = ClampCellSize(cellSize);
  const float qx = position.x / c;
  const float qz = position.z / c;
  // Nearest can return the int32 limits, so the offset is added in 64 bits and then saturated.
  // With 2 m cells and a width of 41, x = 3 gives 1.5, rounds to 2 and lands in cell 22. Points
  // off the grid give cells off it, so test with IsInside before indexing.
  return {ClampToInt32(int64_t{Nearest(qx)} + dimensions.Width() / 2),
          ClampToInt32(int64_t{Nearest(qz)} + dimensions.Height() / 2)};
}

engine::Vector3 MapGrid::CellToWorld(engine::Vector2Int cell, MapGridDimensions dimensions,
                                     float cellSize, float y) {
  const float c = ClampCellSize(cellSize);
  // With an even side no cell layout is symmetric: for width 40 and 2 m cells, centres run from
  // -40 to 38.
  return {c * static_cast<float>(int64_t{cell.x} - dimensions.Width() / 2), y,
          c * static_cast<float>(int64_t{cell.y} - dimensions.Height() / 2)};
}

bool MapGrid::IsInside(engine::Vector2Int cell, MapGridDimensions dimensions) {
  return cell.x >= 0 && cell.y >= 0 && cell.x < dimensions.Width() && cell.y < dimensions.Height();
}

engine::Vector3 MapGrid::Snap(engine::Vector3 position, float cellSize, float /*rotation*/) {
  const float c = ClampCellSize(cellSize);
  return {c * NearestAsFloat(position.x / c), c * NearestAsFloat(position.y / c),
          c * NearestAsFloat(position.z / c)};
}

float MapGrid::SnapRotation(float degrees, float increment) {
  const float i = increment >= 1.0f ? increment : 1.0f;
  float a = i * NearestAsFloat(degrees / i);
  // Wraps negative angles upwards as well: -90 has floor(-0.25) = -1 and becomes 270. Snapping
  // comes first, so 340 at an increment of 45 rounds to 360 and wraps to 0.
  a = a - std::floor(a / 360.0f) * 360.0f;
  return std::clamp(a, 0.0f, 360.0f);
}

}  // namespace brasswold::maps

#pragma once
// The validator's picture of a map: per cell whether something blocks movement there and
// whether it is a hazard, with the queries the checks are made of (flood fill, shortest paths
// with extra blocked cells, cell-to-cell sight). Cells outside the grid count as blocked and never
// as hazards. Sight is blocked by exactly the cells that block movement.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/types.h"
#include "game/maps/map_definition.h"
#include "game/maps/map_grid_dimensions.h"

namespace brasswold::maps::authoring {

class MapLogicalGrid {
 public:
  // Every flag false; the cell size is raised to 0.25. Throws std::invalid_argument for a grid
  // that is not 1 to 1024 cells on a side.
  MapLogicalGrid(MapGridDimensions dimensions, float cellSize);

  // The map's placements: blocking ones mark their footprint, hazards their own cell. Throws
  // std::invalid_argument when the map's grid cannot be built (MapDefinition::GridProblem).
  static MapLogicalGrid FromDefinition(const MapDefinition& map);

  MapGridDimensions Dimensions() const { return dimensions_; }
  float CellSize() const { return cellSize_; }

  bool IsInside(engine::Vector2Int cell) const;
  bool IsBlocked(engine::Vector2Int cell) const;
  bool IsHazard(engine::Vector2Int cell) const;
  // Every in-grid cell of the footprint (each side at least 1; an even side puts its extra
  // cell on the positive side).
  void SetBlocked(engine::Vector2Int centre, engine::Vector2Int footprint, bool value);
  void SetHazard(engine::Vector2Int cell, bool value);
  int32_t CountBlocked() const;
  // Cells reachable from the start through side neighbours, start included; 0 from a blocked
  // start.
  int32_t CountReachable(engine::Vector2Int start) const;
  // A shortest path by side steps (neighbours tried left, right, up, down), start and goal
  // included; `extra` cells are blocked too, except the start. The path is emptied on failure.
  bool TryFindPath(engine::Vector2Int start, engine::Vector2Int goal,
                   std::span<const engine::Vector2Int> extra,
                   std::vector<engine::Vector2Int>& path) const;
  bool TryFindPath(engine::Vector2Int start, engine::Vector2Int goal,
                   std::span<const engine::Vector2Int> extra = {}) const;
  // No blocked cell strictly between the two (Bresenham's line); the ends never block.
  bool HasLineOfSight(engine::Vector2Int start, engine::Vector2Int end) const;

 private:
  int32_t IndexOf(engine::Vector2Int cell) const { return cell.y * dimensions_.Width() + cell.x; }
  // Breadth-first search from start; fills the predecessor of every reached cell (-1 for the
  // start, -2 unreached) and stops at goal when it is inside. Returns the number of cells taken
  // from the queue.
  int32_t Search(engine::Vector2Int start, const engine::Vector2Int* goal,
                 std::span<const engine::Vector2Int> extra, std::vector<int32_t>& from) const;

  MapGridDimensions dimensions_;
  float cellSize_;
  std::vector<uint8_t> blocked_;
  std::vector<uint8_t> hazardous_;
};

}  // namespace brasswold::maps::authoring

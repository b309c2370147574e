/*
 * Keeps two flag arrays, blocked and hazardous, with one byte per cell in row order, and answers
 * reachability, path and sight questions from them. FromDefinition fills the flags from a map's
 * placements; the setters can change them afterwards, and since no result is cached, the next
 * query sees the change. CountReachable and TryFindPath share one breadth-first Search and check
 * their cells first, because Search uses the start's index unchecked. Hazards take no part in
 * searches or sight.
 */
#include "game/maps/authoring/map_logical_grid.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/maps/authoring/grid_line.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

using engine::Vector2Int;

MapLogicalGrid::MapLogicalGrid(MapGridDimensions dimensions, float cellSize)
    : dimensions_(dimensions), cellSize_(MapGrid::ClampCellSize(cellSize)) {
  // This comes before the arrays are sized, so a zero, negative or huge dimension never reaches
  // the allocation.
  if (!MapGrid::IsPlayableSize(dimensions)) {
    throw std::invalid_argument("a logical grid of " + std::to_string(dimensions.Width()) + " x " +
                                std::to_string(dimensions.Height()) +
                                " cells cannot be built (1 to 1024 on a side)");
  }
  const size_t cells = static_cast<size_t>(dimensions.CellCount());
  blocked_.assign(cells, 0);
  hazardous_.assign(cells, 0);
}

MapLogicalGrid MapLogicalGrid::FromDefinition(const MapDefinition& map) {
  if (std::string problem = map.GridProblem(); !problem.empty()) {
    throw std::invalid_argument("invalid map bounds: " + problem);
  }
  MapLogicalGrid grid(map.Dimensions(), map.GridSize());
  // Placements only set flags to true here, so overlapping ones add up and their order makes no
  // difference. A hazard that also blocks movement sets both flags.
  for (const MapPlacedAsset& p : map.PlacedAssets()) {
    const Vector2Int cell = MapGrid::WorldToCell(p.Position(), grid.dimensions_, map.GridSize());
    if (p.BlocksMovement()) grid.SetBlocked(cell, p.Footprint(), true);
    if (p.Kind() == MapPlacementKind::Hazard) grid.SetHazard(cell, true);
  }
  return grid;
}

bool MapLogicalGrid::IsInside(Vector2Int cell) const {
  return MapGrid::IsInside(cell, dimensions_);
}

bool MapLogicalGrid::IsBlocked(Vector2Int cell) const {
  // The bounds test must run first: an x equal to the width would otherwise index the first cell
  // of the next row.
  return !IsInside(cell) || blocked_[static_cast<size_t>(IndexOf(cell))] != 0;
}

bool MapLogicalGrid::IsHazard(Vector2Int cell) const {
  return IsInside(cell) && hazardous_[static_cast<size_t>(IndexOf(cell))] != 0;
}

void MapLogicalGrid::SetBlocked(Vector2Int centre, Vector2Int footprint, bool value) {
  const int64_t fx = std::max(1, footprint.x);
  const int64_t fy = std::max(1, footprint.y);
  // Clipped to the grid first: a footprint from a file may be far larger than any grid.
  const int64_t firstX = int64_t{centre.x} - (fx - 1) / 2;
  // A side of 4 centred on 5 starts at 5 - 1 = 4 and covers 4 to 7; a side of 3 covers 4 to 6. The
  // 64-bit values keep these sums from overflowing, and a footprint wholly outside the grid leaves
  // an empty range.
  const int64_t firstY = int64_t{centre.y} - (fy - 1) / 2;
  const int64_t x0 = std::max<int64_t>(0, firstX);
  const int64_t y0 = std::max<int64_t>(0, firstY);
  const int64_t x1 = std::min<int64_t>(dimensions_.Width() - 1, firstX + fx - 1);
  const int64_t y1 = std::min<int64_t>(dimensions_.Height() - 1, firstY + fy - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      blocked_[static_cast<size_t>(y * dimensions_.Width() + x)] = value ? 1 : 0;
    }
  }
}

void MapLogicalGrid::SetHazard(Vector2Int cell, bool value) {
  if (IsInside(cell)) hazardous_[static_cast<size_t>(IndexOf(cell))] = value ? 1 : 0;
}

int32_t MapLogicalGrid::CountBlocked() const {
  return static_cast<int32_t>(std::count(blocked_.begin(), blocked_.end(), uint8_t{1}));
}

int32_t MapLogicalGrid::Search(Vector2Int start, const Vector2Int* goal,
                               std::span<const Vector2Int> extra,
                               std::vector<int32_t>& from) const {
  constexpr int32_t kUnreached = -2;
  from.assign(blocked_.size(), kUnreached);
  // Extra cells are marked as reached so that the search never takes them; the start is
  // searched from even when it is among them.
  constexpr int32_t kExtra = -3;
  for (const Vector2Int& cell : extra) {
    if (IsInside(cell)) from[static_cast<size_t>(IndexOf(cell))] = kExtra;
  }
  std::vector<int32_t> queue;
  queue.reserve(blocked_.size());
  const int32_t startIndex = IndexOf(start);
  // Written after the extra cells, so that it replaces a kExtra mark on the start. The -1 is also
  // where TryFindPath stops walking back.
  from[static_cast<size_t>(startIndex)] = -1;
  queue.push_back(startIndex);
  const int32_t width = dimensions_.Width();
  // No queue entry is -1, so without a goal inside the grid the search floods everything it can
  // reach.
  const int32_t goalIndex = goal && IsInside(*goal) ? IndexOf(*goal) : -1;
  size_t head = 0;
  while (head < queue.size()) {
    const int32_t index = queue[head++];
    if (index == goalIndex) break;
    const Vector2Int cell(index % width, index / width);
    for (const Vector2Int step :
         {Vector2Int(-1, 0), Vector2Int(1, 0), Vector2Int(0, 1), Vector2Int(0, -1)}) {
      const Vector2Int next = cell + step;
      if (!IsInside(next)) continue;
      const size_t n = static_cast<size_t>(IndexOf(next));
      // A cell is marked when it is queued, not when it is taken, so it enters the queue at most
      // once and keeps the predecessor that reached it first, which makes the path a shortest one.
      if (from[n] != kUnreached || blocked_[n] != 0) continue;
      from[n] = index;
      queue.push_back(static_cast<int32_t>(n));
    }
  }
  return static_cast<int32_t>(head);
}

int32_t MapLogicalGrid::CountReachable(Vector2Int start) const {
  if (IsBlocked(start)) return 0;
  std::vector<int32_t> from;
  return Search(start, nullptr, {}, from);
}

bool MapLogicalGrid::TryFindPath(Vector2Int start, Vector2Int goal,
                                 std::span<const Vector2Int> extra,
                                 std::vector<Vector2Int>& path) const {
  path.clear();
  if (IsBlocked(start) || IsBlocked(goal)) return false;
  std::vector<int32_t> from;
  Search(start, &goal, extra, from);
  const int32_t goalIndex = IndexOf(goal);
  // The start's own entry is -1, so a goal equal to the start needs its exemption. Otherwise a
  // negative entry means that the goal was not reached or is among the extra cells.
  if (goal != start && from[static_cast<size_t>(goalIndex)] < 0) return false;
  const int32_t width = dimensions_.Width();
  // Predecessors lead from goal to start, hence the reversal below. With a width of 10, index 23
  // is cell (3, 2).
  for (int32_t index = goalIndex; index != -1; index = from[static_cast<size_t>(index)]) {
    path.emplace_back(index % width, index / width);
  }
  std::reverse(path.begin(), path.end());
  return true;
}

bool MapLogicalGrid::TryFindPath(Vector2Int start, Vector2Int goal,
                                 std::span<const Vector2Int> extra) const {
  std::vector<Vector2Int> path;
  return TryFindPath(start, goal, extra, path);
}

bool MapLogicalGrid::HasLineOfSight(Vector2Int start, Vector2Int end) const {
  bool clear = true;
  WalkGridLine(start, end, [&](Vector2Int cell) {
    // The two end cells never block, even when they are blocked themselves.
    if (cell != start && cell != end && IsBlocked(cell)) clear = false;
    return clear;
  });
  return clear;
}

}  // namespace brasswold::maps::authoring

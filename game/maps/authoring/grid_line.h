#pragma once
// The integer line between two cells (Bresenham's method), walked from the start: the cells of
// sight lines for the validator and of spawn lines for the generator.

#include <cstdint>
#include <cstdlib>

#include "engine/math/types.h"

namespace brasswold::maps::authoring {

// Calls visit(cell) for each cell from start to end, both included, until it returns false.
template <class Visit>
void WalkGridLine(engine::Vector2Int start, engine::Vector2Int end, Visit visit) {
  const int64_t dx = std::llabs(int64_t{end.x} - start.x);
  const int64_t dy = std::llabs(int64_t{end.y} - start.y);
  const int32_t sx = start.x < end.x ? 1 : -1;
  const int32_t sy = start.y < end.y ? 1 : -1;
  int64_t e = dx - dy;
  engine::Vector2Int cell = start;
  while (visit(cell) && cell != end) {
    const int64_t e2 = 2 * e;
    if (e2 >= -dy) {
      e -= dy;
      cell.x += sx;
    }
    if (e2 <= dx) {
      e += dx;
      cell.y += sy;
    }
  }
}

}  // namespace brasswold::maps::authoring

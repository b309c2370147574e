// The generator's layout stages: markers, the open space about them, the region reservations,
// the reactor's entries and the mode's routes. None draws from the random source: the layout is
// a function of the profile, the settings and the grid size.

#include <algorithm>
#include <cmath>

#include "game/maps/authoring/generation_state.h"

namespace brasswold::maps::authoring::generation {

namespace {

using common::GameModeKind;

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kSpawnHeight = 0.05f;
constexpr float kSpawnRadius = 1.15f;
constexpr float kObjectiveRadius = 2.0f;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return std::clamp(v, lo, hi);
}

// Flips the rows and keeps the columns: on a grid 24 rows high, row 1 becomes row 22.
void ReserveMirroredPolyline(GenerationState& s, const std::vector<Cell>& points,
                             int32_t halfWidth) {
  std::vector<Cell> mirrored;
  mirrored.reserve(points.size());
  for (const Cell& p : points) mirrored.push_back(s.Mirror(p));
  ReservePolyline(s, mirrored, halfWidth);
}

void ReserveBothHalves(GenerationState& s, const std::vector<Cell>& points, int32_t halfWidth) {
  ReservePolyline(s, points, halfWidth);
  ReserveMirroredPolyline(s, points, halfWidth);
}

// Joins each lane to a spawn column, then links the lanes by cross connectors. At width 24 with
// three lanes and all offsets 0, the left route runs from spawn column 4 to lane column 3.
void ReserveAnnihilationLanes(GenerationState& s) {
  const int32_t w = s.dims.Width();
  const auto spawn = GetSpawnColumns(s.profile, w);
  const std::vector<int32_t> lanes = GetLaneColumns(w, s.settings.LaneCount());
  const auto n = static_cast<int32_t>(lanes.size());
  // One cell narrower on each side than the setting. The max keeps a setting of 0 from going
  // negative, which would make ReserveSquare reserve nothing.
  const int32_t h = std::max(0, s.settings.LaneClearHalfWidthCells() - 1);
  const int32_t o = s.profile.SeedRouteOffset();
  const auto& routeOffsets = s.profile.RouteColumnOffsets();
  for (int32_t i = 0; i < n; ++i) {
    // Spreads the lanes over the three spawn columns: four lanes give 0, 0.67, 1.33 and 2, so
    // slots 0, 1, 1 and 2. A single lane takes the middle slot, which also avoids dividing by n -
    // 1 = 0.
    const int32_t slot =
        n == 1 ? 1 : MapGrid::Nearest(2.0f * static_cast<float>(i) / static_cast<float>(n - 1));
    const int32_t from = spawn[static_cast<size_t>(slot)];
    // A positive seed offset pushes slot 0 left and the other slots right. At width 24, lane
    // column 3 with o = 2 and no route offset comes to 1 and is held at 2.
    const int32_t target = Clamp(lanes[static_cast<size_t>(i)] + (slot == 0 ? -o : o) +
                                     routeOffsets[static_cast<size_t>(slot)],
                                 2, w - 3);
    const int32_t bend =
        MapGrid::Nearest(static_cast<float>(from) + static_cast<float>(target - from) * 0.5f);
    ReserveBothHalves(s, {{from, 1}, {bend, s.cy - 3}, {target, s.cy}}, h);
  }
  // Cross connectors on rows cy - 2, cy - 4 ... (never below row 3) and their mirrors.
  const int32_t x0 = std::max(lanes.front() - 1, 1);
  const int32_t x1 = std::min(lanes.back() + 1, w - 2);
  int32_t row = s.cy - 2;
  for (int32_t k = 0; k < s.profile.CrossLaneConnectorCount(); ++k) {
    // With cy = 12 the rows are 10, 8, 6 and so on. Once row drops below 3, further connectors
    // repeat row 3, which changes nothing in the mask. On a very short grid the cy - 1 limit wins
    // over row 3.
    const int32_t y = std::min(std::max(row, 3), s.cy - 1);
    ReserveSegment(s, {x0, y}, {x1, y}, 0);
    ReserveSegment(s, {x0, s.dims.Height() - 1 - y}, {x1, s.dims.Height() - 1 - y}, 0);
    row -= 2;
  }
  if (s.profile.Archetype() == MapLayoutArchetype::AnnihilationOpenMid) {
    ReserveSquare(s, {s.cx, s.cy}, 2);
  }
}

// Column shifts for the bends of the left, middle and right routes, in the order of
// GetSpawnColumns.
std::array<int32_t, 3> ReactorBends(MapLayoutArchetype archetype) {
  switch (archetype) {
    case MapLayoutArchetype::ReactorSplitApproach:
      return {-1, -2, 1};
    case MapLayoutArchetype::ReactorOffsetCoverRing:
      return {-1, 2, -1};
    case MapLayoutArchetype::ReactorDiamondApproach:
      return {-2, 0, 2};
    default:
      return {-1, 0, 1};
  }
}

void ReserveReactorApproaches(GenerationState& s) {
  const int32_t w = s.dims.Width();
  const auto spawn = GetSpawnColumns(s.profile, w);
  const Cell centre(s.cx, s.cy);
  const int32_t r = s.profile.ContestRadiusCells();
  const int32_t o = s.profile.SeedRouteOffset();
  // The full half width, unlike the lanes.
  const int32_t h = s.settings.LaneClearHalfWidthCells();
  ReserveSquare(s, centre, r);
  const auto bends = ReactorBends(s.profile.Archetype());
  for (size_t i = 0; i < 3; ++i) {
    const int32_t entry = Clamp(s.cx + s.profile.RouteColumnOffsets()[i], 2, w - 3);
    const int32_t bend = Clamp(spawn[i] + bends[i] + (i == 0 ? -o : o), 2, w - 3);
    // With cy = 12 and r = 3 a route bends on row 8, meets the contest square on row 9 and goes on
    // to the centre.
    ReserveBothHalves(s, {{spawn[i], 1}, {bend, s.cy - 4}, {entry, s.cy - r}, centre}, h);
  }
}

}  // namespace

// The order is left, middle, right, and the route code indexes its offsets the same way. A width
// of 24 gives a spacing of 4 in Reactor Rush (8, 12, 16) and 8 in the other modes (4, 12, 20),
// before the profile's offsets.
std::array<int32_t, 3> GetSpawnColumns(const MapGenerationProfile& profile, int32_t width) {
  int32_t spacing = 0;
  if (profile.Mode() == GameModeKind::ReactorRush) {
    spacing = width / 5 < 4 ? 3 : width / 5;
  } else {
    spacing = width / 3 < 6 ? 5 : width / 3;
  }
  std::array<int32_t, 3> columns = {width / 2 - spacing, width / 2, width / 2 + spacing};
  for (size_t i = 0; i < 3; ++i) {
    // Needs a width of at least 5, or the lower bound of the clamp would exceed the upper one.
    columns[i] = Clamp(columns[i] + profile.SpawnColumnOffsets()[i], 2, width - 3);
  }
  return columns;
}

// The result is never empty, which the connector code relies on when it takes front() and back().
// Three lanes at width 24 give 3, 11.5 and 20, rounded to 3, 12 and 20.
std::vector<int32_t> GetLaneColumns(int32_t width, int32_t laneCount) {
  if (laneCount <= 1) return {width / 2};
  const int32_t n = std::min(laneCount, 5);
  std::vector<int32_t> columns;
  for (int32_t i = 0; i < n; ++i) {
    const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n - 1), 0.0f, 1.0f);
    columns.push_back(MapGrid::Nearest(3.0f + static_cast<float>((width - 4) - 3) * t));
  }
  return columns;
}

void AddMarkers(GenerationState& s) {
  if (s.profile.Mode() == GameModeKind::SoloFFA) {
    // Twelve spawn candidates on an ellipse, each facing the centre.
    const int32_t rx = s.cx - 2;
    const int32_t rz = s.cy - 2;
    for (int32_t i = 0; i < 12; ++i) {
      const float angle = static_cast<float>(i) * kPi / 6.0f;
      // The ring's lowest column and row are 2, since rx and rz are two less than cx and cy. Step
      // 0 sits at (cx + rx, cy) with yaw -90, step 3 at (cx, cy + rz) with yaw -180.
      const Cell cell(s.cx + MapGrid::Nearest(std::cos(angle) * static_cast<float>(rx)),
                      s.cy + MapGrid::Nearest(std::sin(angle) * static_cast<float>(rz)));
      engine::Vector3 at = s.WorldOf(cell);
      at.y = kSpawnHeight;
      s.markers.emplace_back(MapMarkerKind::FFASpawn, at,
                             engine::Vector3(0, -angle * kDegreesPerRadian - 90.0f, 0),
                             kSpawnRadius);
    }
    return;
  }
  const auto columns = GetSpawnColumns(s.profile, s.dims.Width());
  for (int32_t column : columns) {
    engine::Vector3 blue = s.WorldOf({column, 1});
    // Row Height - 2 is the mirror of row 1, so both teams spawn in the same columns.
    engine::Vector3 red = s.WorldOf({column, s.dims.Height() - 2});
    blue.y = red.y = kSpawnHeight;
    s.markers.emplace_back(MapMarkerKind::BlueSpawn, blue, engine::Vector3(0.0f), kSpawnRadius);
    s.markers.emplace_back(MapMarkerKind::RedSpawn, red, engine::Vector3(0, 180, 0), kSpawnRadius);
  }
  if (s.profile.Mode() == GameModeKind::ReactorRush) {
    s.markers.emplace_back(MapMarkerKind::ReactorCore, engine::Vector3(0.0f), engine::Vector3(0.0f),
                           kObjectiveRadius);
    s.markers.emplace_back(MapMarkerKind::BlueDepositZone, s.WorldOf({s.cx, 1}),
                           engine::Vector3(0.0f), kObjectiveRadius);
    s.markers.emplace_back(MapMarkerKind::RedDepositZone, s.WorldOf({s.cx, s.dims.Height() - 2}),
                           engine::Vector3(0.0f), kObjectiveRadius);
  }
}

// Reads the marker list, so it must run after AddMarkers; before it, nothing would be reserved.
void ReserveProtectedOpenSpace(GenerationState& s) {
  for (const MapMarkerDefinition& m : s.markers) {
    int32_t r = s.settings.ObjectiveOpenRadiusCells();
    if (m.Kind() == MapMarkerKind::FFASpawn) {
      r = 1;
    } else if (m.Kind() == MapMarkerKind::BlueSpawn || m.Kind() == MapMarkerKind::RedSpawn) {
      r = s.settings.SpawnOpenRadiusCells();
    }
    const Cell c = s.CellOf(m.Position());
    for (int32_t j = -r; j <= r; ++j) {
      // A square near the border may run off the grid; CellMask::Add drops those cells.
      for (int32_t i = -r; i <= r; ++i) s.occupied.Add({c.x + i, c.y + j});
    }
  }
}

void ReserveRegions(GenerationState& s) {
  for (const MapRegion& region : s.regions) {
    ReserveSquare(s, region.Center(), region.Role() == MapRegionRole::OpenArea ? 2 : 0);
  }
  for (const MapRegionConnection& c : s.connections) ReservePolyline(s, c.Waypoints(), 0);
}

void ReserveReactorCardinalEntries(GenerationState& s) {
  if (s.profile.Mode() != GameModeKind::ReactorRush) return;
  const int32_t r = s.profile.ContestRadiusCells();
  // The cells just beyond the contest square on the centre row: cx = 12 and r = 3 keep columns 16
  // and 8 open.
  s.occupied.Add({s.cx + r + 1, s.cy});
  s.occupied.Add({s.cx - r - 1, s.cy});
}

void ReserveModeRoutes(GenerationState& s) {
  switch (s.profile.Mode()) {
    case GameModeKind::SoloFFA:
      return;
    case GameModeKind::ReactorRush:
      ReserveReactorApproaches(s);
      return;
    default:
      ReserveAnnihilationLanes(s);
  }
}

void ReserveSquare(GenerationState& s, Cell centre, int32_t radius) {
  for (int32_t j = -radius; j <= radius; ++j) {
    for (int32_t i = -radius; i <= radius; ++i) {
      const Cell c(centre.x + i, centre.y + j);
      if (MapGrid::IsInside(c, s.dims)) s.occupied.Add(c);
    }
  }
}

void ReserveSegment(GenerationState& s, Cell start, Cell end, int32_t halfWidth) {
  // One step per cell along the longer axis, so neighbouring samples are never more than one cell
  // apart on either axis. From (0, 0) to (3, 1) the samples are (0, 0), (1, 0), (2, 1) and (3, 1).
  const int32_t steps = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
  for (int32_t k = 0; k <= steps; ++k) {
    const float t = steps == 0
                        ? 0.0f
                        : std::clamp(static_cast<float>(k) / static_cast<float>(steps), 0.0f, 1.0f);
    const int32_t x =
        MapGrid::Nearest(static_cast<float>(start.x) + static_cast<float>(end.x - start.x) * t);
    const int32_t y =
        MapGrid::Nearest(static_cast<float>(start.y) + static_cast<float>(end.y - start.y) * t);
    ReserveSquare(s, {x, y}, halfWidth);
  }
}

void ReservePolyline(GenerationState& s, const std::vector<Cell>& points, int32_t halfWidth) {
  // Starting at 1 means that a list of one point, or none, reserves nothing.
  for (size_t k = 1; k < points.size(); ++k) ReserveSegment(s, points[k - 1], points[k], halfWidth);
}

}  // namespace brasswold::maps::authoring::generation

/*
 * Lays out a map's regions and the links between them. Generate takes the dimensions from the
 * settings and the route offset from the profile, then calls one builder according to the mode;
 * the builder places its regions by formula and links them by index. The seed matters only through
 * that offset of -1, 0 or 1, and not at all for Solo FFA.
 */
#include "game/maps/authoring/map_region_planner.h"

#include <cmath>
#include <string>
#include <utility>

#include "game/maps/authoring/map_generation_profile.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using engine::Vector2Int;
using Role = MapRegionRole;

// Single precision, as the ring's centres sit on values near one half.
constexpr float kPi = 3.1415927f;

// Both regions must already be in the graph, since the link takes their centres as its two points.
void Add(MapRegionPlanner::Graph& graph, int32_t from, int32_t to) {
  graph.connections.emplace_back(
      from, to,
      std::vector<Vector2Int>{graph.regions[static_cast<size_t>(from)].Center(),
                              graph.regions[static_cast<size_t>(to)].Center()});
}

void Connect(MapRegionPlanner::Graph& graph,
             std::initializer_list<std::pair<int32_t, int32_t>> edges) {
  for (const auto& [from, to] : edges) Add(graph, from, to);
}

MapRegionPlanner::Graph ReactorRush(int32_t w, int32_t h, int32_t o) {
  const int32_t cx = w / 2;
  const int32_t cy = h / 2;
  const int32_t q = h / 4;
  // The forward regions sit a quarter of the height in, but at least 4 cells: a height of 15 gives
  // row 4 and, mirrored, row 15 - 1 - 4 = 10.
  const int32_t f = q >= 5 ? q : 4;
  MapRegionPlanner::Graph g;
  // The edges below name regions by their position in this list, so inserting or reordering
  // entries means renumbering them.
  g.regions = {MapRegion("Blue Base", Role::ObjectiveArea, {cx, 1}, 2),
               MapRegion("Blue Forward", Role::CoverCluster, {cx + o + 3, f}, 3),
               MapRegion("Left Mid", Role::FlankArea, {3, cy}, 3),
               MapRegion("Reactor Plaza", Role::ObjectiveArea, {cx, cy}, 3),
               MapRegion("Right Mid", Role::StructureArea, {w - 4, cy}, 3),
               MapRegion("Red Forward", Role::CoverCluster, {cx + o + 3, h - 1 - f}, 3),
               MapRegion("Red Base", Role::ObjectiveArea, {cx, h - 2}, 2)};
  Connect(g, {{0, 1},
              {0, 2},
              {0, 4},
              {1, 2},
              {1, 3},
              {1, 4},
              {2, 3},
              {3, 4},
              {2, 5},
              {3, 5},
              {4, 5},
              {2, 6},
              {5, 6},
              {4, 6}});
  return g;
}

MapRegionPlanner::Graph SoloFFA(int32_t w, int32_t h) {
  const int32_t cx = w / 2;
  const int32_t cy = h / 2;
  MapRegionPlanner::Graph g;
  for (int32_t i = 0; i < 6; ++i) {
    // The centres lie on an ellipse, 60 degrees apart, with half axes of cx - 4 and cy - 4. On 19
    // x 15 those are 5 and 3, so region 0 lands at (14, 7). The cosine of 60 degrees makes about
    // 2.5 there, right at a rounding boundary, so a change of precision can move a centre by one
    // cell.
    const float a = static_cast<float>(i) * kPi / 3.0f;
    const Vector2Int centre(cx + MapGrid::Nearest(std::cos(a) * static_cast<float>(cx - 4)),
                            cy + MapGrid::Nearest(std::sin(a) * static_cast<float>(cy - 4)));
    g.regions.emplace_back("Duel " + std::to_string(i + 1),
                           i % 2 == 0 ? Role::CoverCluster : Role::FlankArea, centre, 3);
  }
  // The first six edges close the ring; the last three join opposite regions.
  Connect(g, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 3}, {1, 4}, {2, 5}});
  return g;
}

MapRegionPlanner::Graph Annihilation(int32_t w, int32_t h, int32_t o) {
  const int32_t q = h / 4;
  // The rows keep at least 5 cells from the edge: a height of 15 gives rows 5 and 9, and one of 24
  // gives 6 and 17.
  const int32_t near = q >= 6 ? q : 5;
  const int32_t far = h - 1 - near;
  const int32_t c0 = w / 5;
  const int32_t c1 = w / 2 + o;
  const int32_t c2 = w - 1 - w / 5;
  MapRegionPlanner::Graph g;
  g.regions = {MapRegion("Combat 1", Role::FlankArea, {c0, near}, 3),
               MapRegion("Combat 2", Role::OpenArea, {c1, near}, 3),
               MapRegion("Combat 3", Role::StructureArea, {c2, near}, 3),
               MapRegion("Combat 4", Role::FlankArea, {c0, far}, 3),
               MapRegion("Combat 5", Role::OpenArea, {c1, far}, 3),
               MapRegion("Combat 6", Role::StructureArea, {c2, far}, 3)};
  // Four links run along the rows and three across them; the two diagonals both end at region 4.
  Connect(g, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}, {0, 4}, {2, 4}});
  return g;
}

}  // namespace

MapRegionPlanner::Graph MapRegionPlanner::Generate(const MapGenerationSettings& settings) {
  const MapGridDimensions d = settings.Dimensions();
  const MapGenerationProfile profile =
      MapGenerationProfile::Resolve(settings.TargetGameMode(), settings.Seed());
  switch (settings.TargetGameMode()) {
    case common::GameModeKind::ReactorRush:
      return ReactorRush(d.Width(), d.Height(), profile.SeedRouteOffset());
    case common::GameModeKind::SoloFFA:
      return SoloFFA(d.Width(), d.Height());
    // Resolve has the same fallback, so the offset comes from an Annihilation profile here too.
    default:
      return Annihilation(d.Width(), d.Height(), profile.SeedRouteOffset());
  }
}

}  // namespace brasswold::maps::authoring

// Region validation: graph propagation over walkable connections, spawns that reach regions,
// Reactor Rush deposit corridors and combat regions.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/maps/authoring/map_region_validation.h"
#include "map_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using engine::Vector2Int;
using test::Codes;
using test::PictureMap;
using test::PictureOptions;

MapValidationReport ValidateRegions(const MapDefinition& map) {
  MapValidationReport report;
  MapRegionValidation::Validate(map, MapLogicalGrid::FromDefinition(map), report);
  return report;
}

MapRegion Region(int x, int y) {
  return MapRegion("R", MapRegionRole::OpenArea, {x, y}, 2);
}

MapRegionConnection Link(int a, int b) {
  return MapRegionConnection(a, b, {});
}

const std::vector<std::string> kOpen(11, std::string(15, '.'));

TEST(RegionValidationTest, NoRegionsNoIssues) {
  PictureOptions o;
  o.size = MapSize::Large;
  const MapValidationReport report = ValidateRegions(PictureMap({"B....", "....R"}, o));
  EXPECT_TRUE(report.Issues().empty());
  EXPECT_EQ(report.Metrics().regionCount, 0);
  EXPECT_FALSE(report.Metrics().regionGraphConnected);
}

TEST(RegionValidationTest, TheGraphGrowsPassByPassThroughWalkableConnections) {
  PictureOptions o;
  o.regions = {Region(1, 1), Region(7, 5), Region(13, 9)};
  o.connections = {Link(1, 2), Link(0, 1)};
  MapValidationReport report = ValidateRegions(PictureMap(kOpen, o));
  EXPECT_TRUE(report.Metrics().regionGraphConnected);
  EXPECT_TRUE(report.Issues().empty());

  // One invalid endpoint is reported once, however many passes run.
  o.connections = {Link(1, 2), Link(0, 5), Link(0, 1)};
  report = ValidateRegions(PictureMap(kOpen, o));
  EXPECT_EQ(Codes(report), std::vector<std::string>{"REGION_EDGE_INVALID"});

  // A listed connection across a wall joins nothing.
  std::vector<std::string> walled = kOpen;
  for (auto& row : walled) row[10] = '#';
  o.connections = {Link(0, 1), Link(1, 2)};
  report = ValidateRegions(PictureMap(walled, o));
  EXPECT_FALSE(report.Metrics().regionGraphConnected);
  EXPECT_EQ(Codes(report), std::vector<std::string>{"REGION_DISCONNECTED"});
}

TEST(RegionValidationTest, TeamSpawnsMustReachARegionAndKeepTheirDistance) {
  std::vector<std::string> rows = kOpen;
  rows[0] = "###............";
  rows[1] = "#B#............";
  rows[2] = "###............";
  rows[10] = ".......R.......";
  PictureOptions o;
  o.size = MapSize::Medium;
  o.regions = {Region(7, 2), Region(7, 6), Region(10, 3)};
  o.connections = {Link(0, 1), Link(1, 2)};
  const MapValidationReport report = ValidateRegions(PictureMap(rows, o));
  EXPECT_EQ(Codes(report),
            (std::vector<std::string>{"SPAWN_REGION_DISCONNECTED", "COMBAT_REGIONS_MISSING",
                                      "SPAWN_APPROACH_SHORT"}))
      << report.ToMultilineString();
  o.size = MapSize::Small;
  EXPECT_EQ(Codes(ValidateRegions(PictureMap(rows, o))).size(), 2u)
      << "a Small map may have three regions";
}

TEST(RegionValidationTest, SpawnApproachIsMeasuredInMetres) {
  // A blue spawn 5.9 m from the nearest region centre on a 2 m grid is too near; 6 m is not.
  PictureOptions o;
  o.regions = {Region(7, 5)};
  MapDefinition map = PictureMap(kOpen, o);
  const engine::Vector3 centre = MapGrid::CellToWorld({7, 5}, map.Dimensions(), 2, 0);
  for (auto [offset, issues] : {std::pair{5.9f, 1u}, {6.0f, 0u}}) {
    map.ReplaceContent({}, {MapMarkerDefinition(MapMarkerKind::BlueSpawn,
                                                centre + engine::Vector3(offset, 0, 0), {}, 1)});
    EXPECT_EQ(ValidateRegions(map).Issues().size(), issues) << offset;
  }
}

PictureOptions RushOptions() {
  PictureOptions o;
  o.metadata = MapGenerationMetadata(
      GameModeKind::ReactorRush, MapLayoutArchetype::ReactorHubAndSpoke, "Hub And Spoke", 2,
      MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1);
  o.regions = {Region(7, 5)};
  return o;
}

TEST(RegionValidationTest, DepositsNeedThreeCorridorsAndSimilarDistances) {
  // Reactor in the middle, deposits straight north and south in view.
  std::vector<std::string> rows = kOpen;
  rows[0][7] = 'r';
  rows[5][7] = 'X';
  rows[10][7] = 'b';
  MapValidationReport report = ValidateRegions(PictureMap(rows, RushOptions()));
  EXPECT_EQ(Codes(report), (std::vector<std::string>{"BASE_REACTOR_LOS", "BASE_REACTOR_LOS"}));
  EXPECT_EQ(report.Issues()[0].Message(), "BlueDepositZone is directly exposed from the Reactor.");
  EXPECT_EQ(report.Metrics().minimumReturnRoutes, 3);

  // The middle rows between reactor and deposits open only in the middle third.
  rows[3] = "#####.....#####";  // the red deposit's middle row, y = 7
  rows[8] = "#####.....#####";  // the blue deposit's, y = 2
  report = ValidateRegions(PictureMap(rows, RushOptions()));
  EXPECT_EQ(report.Metrics().minimumReturnRoutes, 1);
  const auto narrowed = Codes(report);
  EXPECT_EQ(std::count(narrowed.begin(), narrowed.end(), "RETURN_ROUTES"), 2);

  // The red deposit missing: no distance comparison, no corridors.
  rows = kOpen;
  rows[5][7] = 'X';
  rows[10][7] = 'b';
  report = ValidateRegions(PictureMap(rows, RushOptions()));
  const auto codes = Codes(report);
  EXPECT_EQ(codes.back(), "DEPOSIT_MISSING");
  EXPECT_EQ(report.Issues().back().Message(), "RedDepositZone is missing.");
  EXPECT_EQ(report.Metrics().minimumReturnRoutes, 0);

  // A boxed deposit is inaccessible and has no corridor.
  rows = kOpen;
  rows[5][7] = 'X';
  rows[10] = "......#b#......";
  rows[9] = "......###......";
  rows[0][7] = 'r';
  report = ValidateRegions(PictureMap(rows, RushOptions()));
  EXPECT_EQ(Codes(report).front(), "DEPOSIT_INACCESSIBLE");
}

TEST(RegionValidationTest, DepositDistanceImbalanceOverFifteenPercent) {
  // Path lengths 20 and 24 cells differ by 4 > 3.6; 20 and 23 by 3 <= 3.45.
  for (auto [red, flagged] : {std::pair{23, true}, {22, false}}) {
    std::vector<std::string> rows(1, std::string(45, '.'));
    rows[0][20] = 'X';
    rows[0][1] = 'b';  // 20 cells from the reactor, both ends included
    rows[0][static_cast<size_t>(20 + red)] = 'r';
    const MapValidationReport report = ValidateRegions(PictureMap(rows, RushOptions()));
    const auto codes = Codes(report);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "DEPOSIT_DISTANCE_IMBALANCE"), flagged ? 1 : 0)
        << report.ToMultilineString();
  }
}

TEST(RegionValidationTest, ReturnCorridorsCountTheOpenThirds) {
  std::vector<std::string> rows = kOpen;
  MapLogicalGrid grid = MapLogicalGrid::FromDefinition(PictureMap(rows));
  EXPECT_EQ(MapRegionValidation::CountReturnCorridors(grid, {7, 9}, {7, 1}), 3);
  rows[5] = "#####..........";  // the left third of the middle row closed
  grid = MapLogicalGrid::FromDefinition(PictureMap(rows));
  EXPECT_EQ(MapRegionValidation::CountReturnCorridors(grid, {7, 9}, {7, 1}), 2);
  // An end on the middle row itself is among the extra cells for two of the thirds.
  EXPECT_EQ(MapRegionValidation::CountReturnCorridors(MapLogicalGrid({15, 11}, 2), {7, 5}, {1, 5}),
            1);
}

}  // namespace
}  // namespace brasswold::maps::authoring

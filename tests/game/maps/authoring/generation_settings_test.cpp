// Generation settings, profiles and the region planner: the effective values and layouts the
// generator starts from.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_generation_profile.h"
#include "game/maps/authoring/map_region_planner.h"
#include "generation_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using engine::Vector2Int;

// Puts the six scaled budgets into one list, so that a single comparison checks them and a failure
// prints the whole row. The order is main, secondary, destructible, rock, prop, plant, and the
// expected rows in the table below must keep to it.
std::vector<int32_t> Budgets(const MapGenerationSettings& s) {
  return {s.MainCoverBudget(),      s.SecondaryCoverBudget(), s.DestructibleBudget(),
          s.DecorativeRockBudget(), s.DecorativePropBudget(), s.PlantBudget()};
}

TEST(GenerationSettingsTest, ANewAssetAndItsScaledBudgets) {
  MapGenerationSettings s;
  EXPECT_EQ(s.Seed(), 41001);
  EXPECT_EQ(s.Size(), MapSize::Medium);
  EXPECT_EQ(s.Dimensions(), MapGridDimensions(27, 21));
  EXPECT_EQ(s.RegionCount(), 6);
  EXPECT_EQ(s.SpawnOpenRadiusCells(), 2);
  EXPECT_EQ(s.ObjectiveOpenRadiusCells(), 2);

  struct Case {
    GameModeKind mode;
    MapSize size;
    std::vector<int32_t> budgets;
  };
  // The six budgets do not grow in step with the cells: from Small to Medium annihilation the grid
  // goes from 285 to 567 cells, but main cover only from 12 to 17. The mode matters too, since a
  // Small reactor map gets 13.
  for (const Case& c : {Case{GameModeKind::Annihilation, MapSize::Small, {12, 8, 4, 2, 3, 2}},
                        Case{GameModeKind::Annihilation, MapSize::Medium, {17, 11, 6, 3, 4, 3}},
                        Case{GameModeKind::Annihilation, MapSize::Large, {20, 13, 7, 3, 5, 3}},
                        Case{GameModeKind::ReactorRush, MapSize::Small, {13, 8, 4, 2, 3, 2}},
                        Case{GameModeKind::ReactorRush, MapSize::Medium, {17, 11, 6, 3, 4, 3}},
                        Case{GameModeKind::ReactorRush, MapSize::Large, {21, 14, 7, 3, 5, 3}}}) {
    MapGenerationSettings t;
    t.Configure(1, c.size, c.mode, MapTheme::Mixed, MapGenerationStrategy::Organic, 1, 3, 0.09f,
                0.12f, 0.025f, nullptr);
    EXPECT_EQ(Budgets(t), c.budgets) << EnumName(c.mode) << " " << EnumName(c.size);
    // The stored budget is not overwritten by the scaling: it stays 12 at every size while the
    // effective one moves.
    EXPECT_EQ(t.MediumMainCoverBudget(), 12);
  }

  MapGenerationSettings small;
  small.Configure(1, MapSize::Small, GameModeKind::Annihilation, MapTheme::Mixed,
                  MapGenerationStrategy::Organic, 1, 3, 0.09f, 0.12f, 0.025f, nullptr);
  EXPECT_EQ(small.Dimensions(), MapGridDimensions(19, 15));
  EXPECT_EQ(small.SpawnOpenRadiusCells(), 1);
  // The lowering to 1 on a Small map happens when the effective radius is read; the configured 2
  // is kept and would count again on a larger size.
  EXPECT_EQ(small.ConfiguredSpawnOpenRadiusCells(), 2);
  EXPECT_EQ(small.ObjectiveOpenRadiusCells(), 1);
  MapGenerationSettings rush;
  rush.Configure(1, MapSize::Large, GameModeKind::ReactorRush, MapTheme::Mixed,
                 MapGenerationStrategy::Organic, 1, 3, 0.09f, 0.12f, 0.025f, nullptr);
  EXPECT_EQ(rush.RegionCount(), 7);
}

TEST(GenerationSettingsTest, StoredValuesAreUsedAsTheyAreConfiguredOnesClamped) {
  // An asset written outside the editor: a radius of 0 stays 0 even on a Small map, a negative
  // budget scales to 0.
  const auto json = nlohmann::json::parse(R"({"size": "Small", "spawnOpenRadiusCells": 0,
      "mainCoverBudget": -5, "secondaryCoverBudget": 0, "laneCount": 9})");
  MapGenerationSettings read;
  // Reading fills the fields without the limits that Configure applies: 9 lanes stay 9 here, while
  // Configure turns 7 into 5 below. Code that takes a lane count from settings must therefore cope
  // with values outside the configured range.
  engine::assets::ReadFields(read, json, "settings.json");
  EXPECT_EQ(read.SpawnOpenRadiusCells(), 0);
  EXPECT_EQ(read.MainCoverBudget(), 0);
  EXPECT_EQ(read.SecondaryCoverBudget(), 0);
  EXPECT_EQ(read.LaneCount(), 9);
  EXPECT_EQ(read.Dimensions(), MapGridDimensions(19, 15)) << "no presets record: the defaults";

  MapGenerationSettings s;
  // With the presets record cleared, the dimensions fall back to built-in ones instead of failing;
  // a new asset is Medium, hence 27 x 21.
  s.SetSizePresets(std::nullopt);
  s.SetSeed(3);
  EXPECT_EQ(s.Dimensions(), MapGridDimensions(27, 21));
  // Each pair is the lane count passed in and the count stored. The limits are 1 and 5, so 7
  // becomes 5 and 0 becomes 1, while 1, 2 and 4 pass unchanged.
  for (auto [lanes, stored] : {std::pair{7, 5}, {0, 1}, {1, 1}, {2, 2}, {4, 4}}) {
    // The other numbers lie outside their ranges on purpose, and the checks after the loop read
    // the limits they were moved to: symmetry 2 to 1, cover density 0.01 up to 0.04, destructible
    // density -1 to 0, decoration density 0.5 down to 0.15.
    s.Configure(3, MapSize::Medium, GameModeKind::Annihilation, MapTheme::Mixed,
                MapGenerationStrategy::Organic, 2.0f, lanes, 0.01f, -1.0f, 0.5f, nullptr);
    EXPECT_EQ(s.LaneCount(), stored) << lanes;
  }
  EXPECT_EQ(s.Symmetry(), 1.0f);
  EXPECT_EQ(s.CoverDensity(), 0.04f);
  EXPECT_EQ(s.DestructibleDensity(), 0.0f);
  EXPECT_EQ(s.DecorationDensity(), 0.15f);
  // The last four arguments are spacing, spawn radius, objective radius and lane half width. Here
  // 9 becomes 4, 0 becomes 1, 7 becomes 3 and -1 becomes 0, so a spawn radius of 0 can come from a
  // read asset but not from this call.
  s.ConfigureReadabilityBudgets(-1, 5, 5, 5, 5, 5, 9, 0, 7, -1);
  EXPECT_EQ(s.MediumMainCoverBudget(), 0);
  EXPECT_EQ(s.DecorationSpacingCells(), 4);
  EXPECT_EQ(s.ConfiguredSpawnOpenRadiusCells(), 1);
  EXPECT_EQ(s.ConfiguredObjectiveOpenRadiusCells(), 3);
  EXPECT_EQ(s.LaneClearHalfWidthCells(), 0);
}

TEST(GenerationSettingsTest, ProfilesByModeAndSeed) {
  for (int32_t seed : {0, 1, 41001, -9}) {
    EXPECT_EQ(MapGenerationProfile::Resolve(GameModeKind::SoloFFA, seed).DisplayName(),
              "Solo Distributed Ring");
  }
  // The two low bits of the seed choose the archetype: 41001 is 4 x 10250 + 1, which gives number
  // 1.
  const auto offset = MapGenerationProfile::Resolve(GameModeKind::Annihilation, 41001);
  EXPECT_EQ(offset.DisplayName(), "Offset Center");
  EXPECT_EQ(offset.SeedRouteOffset(), 1);
  EXPECT_EQ(offset.RouteColumnOffsets(), (std::array<int32_t, 3>{1, -1, 0}));
  const auto dual = MapGenerationProfile::Resolve(GameModeKind::BattleRoyale, 2);
  EXPECT_EQ(dual.DisplayName(), "Dual Flank");
  // The profile reports the mode it was asked for.
  EXPECT_EQ(dual.Mode(), GameModeKind::BattleRoyale);
  EXPECT_EQ(dual.CrossLaneConnectorCount(), 3);
  // A negative seed needs no special case: -1 has both low bits set, so it selects archetype 3.
  const auto split = MapGenerationProfile::Resolve(GameModeKind::ReactorRush, -1);
  EXPECT_EQ(split.DisplayName(), "Split Approach");
  EXPECT_EQ(split.SeedRouteOffset(), -1);
  EXPECT_EQ(split.ContestRadiusCells(), 2);
  // Four seeds apart: the same archetype.
  EXPECT_EQ(MapGenerationProfile::Resolve(GameModeKind::Annihilation, 41005).Archetype(),
            MapLayoutArchetype::AnnihilationOffsetCenter);
}

// Keeps the planner's order, which matters because connections refer to regions by index.
std::vector<Vector2Int> Centres(const MapRegionPlanner::Graph& g) {
  std::vector<Vector2Int> centres;
  for (const auto& r : g.regions) centres.push_back(r.Center());
  return centres;
}

// Passes no destructible template, so the planner tests need neither the shipped assets nor the
// registering fixture.
MapGenerationSettings For(GameModeKind mode, MapSize size, int32_t seed = 41001) {
  MapGenerationSettings s;
  s.Configure(seed, size, mode, MapTheme::Mixed, MapGenerationStrategy::CompetitiveSymmetric, 1, 3,
              0.09f, 0.12f, 0.025f, nullptr);
  return s;
}

TEST(RegionPlannerTest, TheWorkedLayouts) {
  const auto annihilation =
      MapRegionPlanner::Generate(For(GameModeKind::Annihilation, MapSize::Medium));
  // Two rows of three regions. The grid has 21 rows, so row y mirrors to 20 - y and row 5 pairs
  // with row 15.
  EXPECT_EQ(Centres(annihilation),
            (std::vector<Vector2Int>{{5, 5}, {14, 5}, {21, 5}, {5, 15}, {14, 15}, {21, 15}}));
  // Connection 7 is a diagonal from region 0 to region 4. Region 4 is named "Combat 5" because the
  // names count from one.
  EXPECT_EQ(annihilation.connections[7].Waypoints(), (std::vector<Vector2Int>{{5, 5}, {14, 15}}));
  EXPECT_EQ(annihilation.regions[4].Id(), "Combat 5");

  const auto rush = MapRegionPlanner::Generate(For(GameModeKind::ReactorRush, MapSize::Medium));
  // The mirror changes only the row, so both forward regions stand in column 17, on rows 5 and 15.
  EXPECT_EQ(Centres(rush), (std::vector<Vector2Int>{
                               {13, 1}, {17, 5}, {3, 10}, {13, 10}, {23, 10}, {17, 15}, {13, 19}}));
  EXPECT_EQ(rush.regions[1].Id(), "Blue Forward");
  EXPECT_EQ(rush.connections.size(), 14u);

  const auto solo = MapRegionPlanner::Generate(For(GameModeKind::SoloFFA, MapSize::Medium));
  // The ring starts at the largest column and turns towards higher rows. Regions three apart are
  // opposite each other about (13, 10): (17, 15) and (9, 5) add up to (26, 20).
  EXPECT_EQ(Centres(solo),
            (std::vector<Vector2Int>{{22, 10}, {17, 15}, {8, 15}, {4, 10}, {9, 5}, {18, 5}}));
  EXPECT_EQ(solo.regions[5].Id(), "Duel 6");
  EXPECT_EQ(solo.regions[1].Role(), MapRegionRole::FlankArea);

  const auto smallRush = MapRegionPlanner::Generate(For(GameModeKind::ReactorRush, MapSize::Small));
  // A Small grid has 15 rows, so mirrored rows add up to 14: 4 and 10 here, 5 and 9 for the teams.
  EXPECT_EQ(smallRush.regions[1].Center().y, 4);
  EXPECT_EQ(smallRush.regions[5].Center().y, 10);
  const auto smallTeams =
      MapRegionPlanner::Generate(For(GameModeKind::Annihilation, MapSize::Small));
  EXPECT_EQ(smallTeams.regions[0].Center().y, 5);
  EXPECT_EQ(smallTeams.regions[3].Center().y, 9);
}

TEST(RegionPlannerTest, EveryGraphMatchesItsRegionCountAndJoinsCentres) {
  for (GameModeKind mode : {GameModeKind::Annihilation, GameModeKind::ReactorRush,
                            GameModeKind::SoloFFA, GameModeKind::BattleRoyale}) {
    for (MapSize size : {MapSize::Small, MapSize::Medium, MapSize::Large}) {
      const MapGenerationSettings s = For(mode, size, 7);
      const auto g = MapRegionPlanner::Generate(s);
      EXPECT_EQ(static_cast<int32_t>(g.regions.size()), s.RegionCount());
      for (const auto& c : g.connections) {
        ASSERT_GE(c.From(), 0);
        ASSERT_LT(c.To(), static_cast<int32_t>(g.regions.size()));
        // A connection is a straight line of exactly two points, in the order from, to, with no
        // bend between them.
        EXPECT_EQ(c.Waypoints(),
                  (std::vector<Vector2Int>{g.regions[static_cast<size_t>(c.From())].Center(),
                                           g.regions[static_cast<size_t>(c.To())].Center()}));
      }
    }
  }
}

}  // namespace
}  // namespace brasswold::maps::authoring

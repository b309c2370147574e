// The map generator: its pipeline, catalogue lists and ground, markers, open space and routes,
// cover and decoration, on the shipped catalogue and on small catalogues made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/maps/authoring/generation_state.h"
#include "game/maps/authoring/map_region_planner.h"
#include "game/maps/authoring/map_validator.h"
#include "game/maps/authoring/procedural_map_generator.h"
#include "generation_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using engine::Vector2Int;
using engine::Vector3;
using generation::GenerationState;
using test::Asset;
using test::Settings;

// Gives the tests two ways in: Generate runs the whole pipeline on the shipped catalogue, and
// LaidOut stops part way so that a single stage can be called and its occupied cells inspected.
// The cell helpers turn finished placements back into grid cells. Registration before each test
// and the runtime reset after it come from the base fixture.
class GeneratorTest : public test::GenerationTest {
 protected:
  MapDefinition Generate(const MapGenerationSettings& s) {
    return ProceduralMapGenerator::Generate(test::ShippedCatalog(), &s);
  }

  // The state after the layout stages up to (not including) the signature cover.
  static GenerationState LaidOut(const MapAssetCatalog& catalog, const MapGenerationSettings& s) {
    GenerationState state(catalog, s);
    // The order matters. The regions and connections must be in the state before they are
    // reserved, and the markers must exist before the open space about them is. Mode routes are
    // not reserved here; a test that needs them calls ReserveModeRoutes itself.
    auto graph = MapRegionPlanner::Generate(s);
    state.regions = graph.regions;
    state.connections = graph.connections;
    state.lists = generation::BuildCatalogLists(catalog, s.Theme());
    generation::AddMarkers(state);
    generation::ReserveProtectedOpenSpace(state);
    generation::ReserveRegions(state);
    generation::ReserveReactorCardinalEntries(state);
    return state;
  }

  // Returns cells in placement order, which the signature tests rely on. Positions are mapped back
  // with the cell size of 2, so a decoration moved off its centre still gives the cell it was
  // placed in.
  static std::vector<Vector2Int> CellsOf(const MapDefinition& map, MapPlacementKind kind) {
    std::vector<Vector2Int> cells;
    for (const auto& p : map.PlacedAssets()) {
      if (p.Kind() == kind) {
        cells.push_back(MapGrid::WorldToCell(p.Position(), map.Dimensions(), 2));
      }
    }
    return cells;
  }

  static int Count(const MapDefinition& map, MapPlacementKind kind) {
    return static_cast<int>(CellsOf(map, kind).size());
  }
};

// Wraps each row in an optional, as the catalogue's constructor expects. The order of the rows is
// kept, so the position in the argument is the index that the generated lists hold.
MapAssetCatalog CatalogOf(std::vector<MapAssetEntry> rows) {
  std::vector<std::optional<MapAssetEntry>> entries(rows.begin(), rows.end());
  return MapAssetCatalog(std::move(entries));
}

TEST_F(GeneratorTest, SameInputsSameMap) {
  for (GameModeKind mode :
       {GameModeKind::Annihilation, GameModeKind::ReactorRush, GameModeKind::SoloFFA}) {
    const MapGenerationSettings s = Settings(mode, MapSize::Medium, 977);
    const MapDefinition a = Generate(s);
    const MapDefinition b = Generate(s);
    // Equality compares the whole definition; the signature is checked as well, since it must be
    // repeatable by itself.
    EXPECT_EQ(a, b) << EnumName(mode);
    EXPECT_EQ(a.ComputeLayoutSignature(), b.ComputeLayoutSignature());
    // In the team modes 977 and 978 also select different archetypes, 1 and 2. Solo has one
    // profile for the seeds tested, so there the difference has to come from the rest of the
    // generation.
    EXPECT_NE(Generate(Settings(mode, MapSize::Medium, 978)).ComputeLayoutSignature(),
              a.ComputeLayoutSignature());
  }
  // Four seeds on, the archetype (seed AND 3) stays.
  EXPECT_EQ(Generate(Settings(GameModeKind::Annihilation, MapSize::Small, 41005))
                .GenerationMetadata()
                ->Archetype(),
            MapLayoutArchetype::AnnihilationOffsetCenter);
}

TEST_F(GeneratorTest, IdentityLayoutAndMetadata) {
  const MapDefinition map = Generate(Settings(GameModeKind::Annihilation, MapSize::Medium, 41001));
  // The id takes the mode in lower case and the seed, while the display name keeps the mode's
  // capitals. Neither contains the size, so a Small and a Medium map of one mode and seed are not
  // told apart by id.
  EXPECT_EQ(map.MapId(), "generated-annihilation-41001");
  EXPECT_EQ(map.DisplayName(), "BW_Annihilation_Seed41001");
  EXPECT_EQ(map.Author(), "Brasswold Generator");
  EXPECT_EQ(map.SourceKind(), MapSourceKind::Generated);
  EXPECT_EQ(map.ReviewStatus(), MapReviewStatus::CandidateHumanReviewPending);
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(27, 21));
  const MapGenerationMetadata& m = *map.GenerationMetadata();
  EXPECT_EQ(m.ProfileName(), "Offset Center");
  EXPECT_EQ(m.Symmetry(), 1.0f);
  // The metadata records the effective budget for the size, 17 on Medium, not the stored 12.
  EXPECT_EQ(m.MainCoverBudget(), 17);
  EXPECT_EQ(m.PlantBudget(), 3);

  // A reactor map can be played as annihilation too, so it carries both flags.
  EXPECT_EQ(Generate(Settings(GameModeKind::ReactorRush, MapSize::Small, 1)).SupportedGameModes(),
            SupportedGameModes::Annihilation | SupportedGameModes::ReactorRush);
  const MapDefinition royale = Generate(Settings(GameModeKind::BattleRoyale, MapSize::Small, 1));
  // A battle royale map carries only the annihilation flag, yet Supports accepts it for battle
  // royale. Ask Supports instead of comparing the flags.
  EXPECT_EQ(royale.SupportedGameModes(), SupportedGameModes::Annihilation);
  EXPECT_TRUE(royale.Supports(GameModeKind::BattleRoyale));
  EXPECT_EQ(Generate(Settings(GameModeKind::SoloFFA, MapSize::Small, 1)).MapId(),
            "generated-soloffa-1");
}

TEST_F(GeneratorTest, MissingInputsAreArgumentErrors) {
  const MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Small, 1);
  try {
    // The exception text is just the name of the missing argument. ADD_FAILURE is reached only if
    // nothing is thrown.
    ProceduralMapGenerator::Generate(nullptr, &s);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "catalog");
  }
  try {
    ProceduralMapGenerator::Generate(test::ShippedCatalog(), nullptr);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "settings");
  }
  MapGenerationSettings huge = s;
  // The presets are given as Small, Medium, Large and these settings are Small, so the width of
  // 5000 is the one used. A grid that large is refused with an exception rather than cut down.
  huge.SetSizePresets(MapSizePresets({5000, 15}, {27, 21}, {33, 27}));
  EXPECT_THROW(ProceduralMapGenerator::Generate(test::ShippedCatalog(), &huge),
               std::invalid_argument);
}

TEST_F(GeneratorTest, GroundTilesCoverTheGridRowByRowWithOneTileAndTurn) {
  const MapDefinition map = Generate(Settings(GameModeKind::Annihilation, MapSize::Medium, 41001));
  const auto& p = map.PlacedAssets();
  // 27 x 21 = 567 tiles, and they come before everything else. This is fatal because the loop
  // below indexes that many placements.
  ASSERT_GE(p.size(), 567u);
  for (size_t i = 0; i < 567; ++i) {
    ASSERT_EQ(p[i].Kind(), MapPlacementKind::Ground) << i;
    EXPECT_EQ(p[i].Template(), p[0].Template());
    EXPECT_EQ(p[i].EulerAngles(), p[0].EulerAngles());
    // The columns run fastest: placement 28 is 28 % 27 = 1 and 28 / 27 = 1, so cell (1, 1).
    EXPECT_EQ(MapGrid::WorldToCell(p[i].Position(), map.Dimensions(), 2),
              Vector2Int(static_cast<int>(i % 27), static_cast<int>(i / 27)));
  }
  // The ground ends exactly there, so no tile is laid twice.
  EXPECT_NE(p[567].Kind(), MapPlacementKind::Ground);

  // Catalogue lists: "Top" without "Path"; every ground tile when none has "Top"; none at all.
  const auto tile = Asset("BW_Ground_Grass_Top");
  const auto rock = Asset("BW_Rock_A_01");
  const MapAssetCatalog topAndPath =
      CatalogOf({MapAssetEntry(tile, "Dirt Path Top", MapAssetCategory::GroundTile),
                 MapAssetEntry(tile, "Grass Top", MapAssetCategory::GroundTile),
                 MapAssetEntry(nullptr, "Stone Top", MapAssetCategory::GroundTile)});
  // Row 0 is dropped for its "Path" and row 2 because it has no template, although its name would
  // fit. The list holds catalogue indexes, not entries.
  EXPECT_EQ(generation::BuildCatalogLists(topAndPath, MapTheme::Mixed).ground,
            std::vector<int32_t>{1});
  const MapAssetCatalog noTop =
      CatalogOf({MapAssetEntry(tile, "Mud", MapAssetCategory::GroundTile),
                 MapAssetEntry(tile, "Sand", MapAssetCategory::GroundTile)});
  EXPECT_EQ(generation::BuildCatalogLists(noTop, MapTheme::Mixed).ground,
            (std::vector<int32_t>{0, 1}));
  auto rocksOnly = std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
      MapAssetEntry(rock, "Rock A 01", MapAssetCategory::Rock)});
  const MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Small, 3);
  const MapDefinition bare = ProceduralMapGenerator::Generate(rocksOnly, &s);
  ASSERT_FALSE(bare.PlacedAssets().empty());
  // With no ground tile in the catalogue the stage places nothing and generation goes on, so the
  // first placement is already cover.
  EXPECT_EQ(bare.PlacedAssets().front().Kind(), MapPlacementKind::Structure);
}

TEST_F(GeneratorTest, CoverListsFollowTheCoverTheme) {
  const auto lists = [&](MapTheme theme) {
    return generation::BuildCatalogLists(*test::ShippedCatalog(), theme);
  };
  const auto nameOf = [&](int32_t i) { return test::ShippedCatalog()->Row(i)->DisplayName(); };
  // Compares by name and as a set, so neither the catalogue's row order nor a repeated name
  // affects the result.
  const auto names = [&](const std::vector<int32_t>& indices) {
    std::set<std::string> n;
    for (int32_t i : indices) n.insert(nameOf(i));
    return n;
  };
  const auto mixed = lists(MapTheme::Mixed);
  EXPECT_EQ(names(mixed.mainCover),
            (std::set<std::string>{"Barricade Steel", "Wooden Spike Row", "Rock A 01", "Rock B 01",
                                   "Broken Wall A 02"}));
  EXPECT_TRUE(names(mixed.secondaryCover).count("Crate Stack"));
  EXPECT_TRUE(names(mixed.secondaryCover).count("Rock A 02"));
  EXPECT_TRUE(names(mixed.props).count("Crate Stack")) << "a crate is a small decorative prop too";
  EXPECT_FALSE(names(mixed.props).count("Fence Section"));
  // Desert covers by the Mixed rules; Rocky and Dungeon have no prop cover; Dungeon its pillars.
  EXPECT_EQ(lists(MapTheme::Desert).mainCover, mixed.mainCover);
  EXPECT_FALSE(names(lists(MapTheme::Rocky).secondaryCover).count("Crate Stack"));
  EXPECT_TRUE(names(lists(MapTheme::Dungeon).mainCover).count("Dungeon Pillar"));
  EXPECT_FALSE(names(mixed.mainCover).count("Dungeon Pillar"));
}

TEST_F(GeneratorTest, EffectiveSymmetryByStrategy) {
  struct Case {
    MapGenerationStrategy strategy;
    float symmetry;
    float effective;
  };
  // Each row is strategy, configured symmetry and the value used. Competitive raises 0.5 to 0.9
  // and leaves 1 alone, semi-symmetric gives 0.65 for 0 and 0.95 for 1, and organic brings 1 down
  // to 0.8.
  for (const Case& c : {Case{MapGenerationStrategy::CompetitiveSymmetric, 0.5f, 0.9f},
                        Case{MapGenerationStrategy::CompetitiveSymmetric, 1.0f, 1.0f},
                        Case{MapGenerationStrategy::SemiSymmetric, 1.0f, 0.95f},
                        Case{MapGenerationStrategy::SemiSymmetric, 0.0f, 0.65f},
                        Case{MapGenerationStrategy::Organic, 1.0f, 0.8f}}) {
    MapGenerationSettings s;
    s.Configure(1, MapSize::Small, GameModeKind::Annihilation, MapTheme::Mixed, c.strategy,
                c.symmetry, 3, 0.09f, 0.12f, 0.025f, nullptr);
    EXPECT_EQ(ProceduralMapGenerator::EffectiveSymmetry(s), c.effective);
    // The same inputs in solo give 0 for each row, because the mode overrides the strategy.
    s.Configure(1, MapSize::Small, GameModeKind::SoloFFA, MapTheme::Mixed, c.strategy, c.symmetry,
                3, 0.09f, 0.12f, 0.025f, nullptr);
    EXPECT_EQ(ProceduralMapGenerator::EffectiveSymmetry(s), 0.0f);
  }
}

TEST_F(GeneratorTest, ChooseVariedAndCanPlace) {
  const MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 5);
  GenerationState state(*test::ShippedCatalog(), s);
  // One choice: no draw.
  engine::math::Random reference(5);
  // The only choice is returned even though it equals the previous one; there is nothing to vary
  // with.
  EXPECT_EQ(state.ChooseVaried({7}, 7), 7);
  EXPECT_EQ(state.random.Next(), reference.Next());
  // Two choices never repeat the previous one.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(state.ChooseVaried({3, 9}, 3), 9);
  // These are opposite corners of the area open to placement on a 27 x 21 grid: columns 1 to 25
  // and rows 2 to 18. The cells refused below lie one step outside it on each side.
  for (const Vector2Int ok : {Vector2Int(1, 2), Vector2Int(25, 18)})
    EXPECT_TRUE(state.CanPlace(ok));
  for (const Vector2Int no :
       {Vector2Int(0, 5), Vector2Int(26, 5), Vector2Int(5, 1), Vector2Int(5, 19)}) {
    EXPECT_FALSE(state.CanPlace(no));
  }
  // Occupied cells are refused even inside that area; this is how reserved space keeps cover out.
  state.occupied.Add({1, 2});
  EXPECT_FALSE(state.CanPlace({1, 2}));
}

TEST_F(GeneratorTest, TeamMarkersAndLanesOfTheDefaultAnnihilationMap) {
  const MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 41001);
  GenerationState state = LaidOut(*test::ShippedCatalog(), s);
  EXPECT_EQ(generation::GetSpawnColumns(state.profile, 27), (std::array<int32_t, 3>{4, 13, 22}));
  // Lane columns are not the spawn columns: the outer spawns are at 4 and 22, the outer lanes at 3
  // and 23, so those lanes bend on their way to the middle.
  EXPECT_EQ(generation::GetLaneColumns(27, 3), (std::vector<int32_t>{3, 13, 23}));
  // Three blue spawns come first and three red ones after them, so index 5 is the last red one. It
  // stands on row 19, the mirror of row 1, and is turned by 180 degrees.
  ASSERT_EQ(state.markers.size(), 6u);
  EXPECT_EQ(state.markers[0].Kind(), MapMarkerKind::BlueSpawn);
  EXPECT_EQ(state.CellOf(state.markers[0].Position()), Vector2Int(4, 1));
  EXPECT_EQ(state.markers[0].Position().y, 0.05f);
  EXPECT_EQ(state.markers[0].Radius(), 1.15f);
  EXPECT_EQ(state.markers[5].Kind(), MapMarkerKind::RedSpawn);
  EXPECT_EQ(state.CellOf(state.markers[5].Position()), Vector2Int(22, 19));
  EXPECT_EQ(state.markers[5].EulerAngles(), Vector3(0, 180, 0));

  // The lanes (4,1)-(4,7)-(3,10), (13,1)-(13,7)-(13,10), (22,1)-(23,7)-(24,10) with half width 0
  // and their mirrors; connectors from column 2 to 24 on rows 8, 6, 12 and 14.
  generation::CellMask before = state.occupied;
  generation::ReserveModeRoutes(state);
  // Samples from each lane, the mirrors and the connectors. A row y mirrors to 20 - y, so (4, 15)
  // answers to (4, 5) and (23, 13) to (23, 7).
  for (const Vector2Int c :
       {Vector2Int(4, 5), Vector2Int(3, 10), Vector2Int(13, 8), Vector2Int(23, 7),
        Vector2Int(24, 10), Vector2Int(4, 15), Vector2Int(23, 13), Vector2Int(2, 8),
        Vector2Int(24, 6), Vector2Int(2, 12), Vector2Int(24, 14)}) {
    EXPECT_TRUE(state.occupied.Has(c)) << c.x << "," << c.y;
  }
  // (5, 5) is right beside a lane, which shows the half width of 0; (1, 8) and (25, 8) are one
  // step past the ends of a connector.
  for (const Vector2Int c : {Vector2Int(5, 5), Vector2Int(1, 8), Vector2Int(25, 8),
                             Vector2Int(12, 10), Vector2Int(8, 10)}) {
    EXPECT_EQ(state.occupied.Has(c), before.Has(c)) << c.x << "," << c.y;
  }
}

TEST_F(GeneratorTest, SoloAndReactorMarkers) {
  GenerationState solo =
      LaidOut(*test::ShippedCatalog(), Settings(GameModeKind::SoloFFA, MapSize::Medium, 3));
  std::vector<Vector2Int> cells;
  for (const auto& m : solo.markers) {
    EXPECT_EQ(m.Kind(), MapMarkerKind::FFASpawn);
    cells.push_back(solo.CellOf(m.Position()));
  }
  // The twelve spawns start at the largest column and go round towards higher rows. Spawns six
  // apart are opposite: (23, 14) and (3, 6) add up to (26, 20), twice the middle cell.
  EXPECT_EQ(cells, (std::vector<Vector2Int>{{24, 10},
                                            {23, 14},
                                            {18, 17},
                                            {13, 18},
                                            {7, 17},
                                            {3, 14},
                                            {2, 10},
                                            {3, 6},
                                            {8, 3},
                                            {13, 2},
                                            {19, 3},
                                            {23, 6}}));
  EXPECT_EQ(solo.markers[0].EulerAngles().y, -90.0f);
  // Marker 6 is half a turn on from marker 0, so -90 becomes -270. A comparison with the
  // equivalent 90 would fail.
  EXPECT_EQ(solo.markers[6].EulerAngles().y, -270.0f) << "the yaw is not normalised";
  // A free-for-all spawn keeps a 3 x 3 square clear.
  EXPECT_TRUE(solo.occupied.Has({25, 11}));
  EXPECT_FALSE(solo.occupied.Has({26, 10}));

  GenerationState rush =
      LaidOut(*test::ShippedCatalog(), Settings(GameModeKind::ReactorRush, MapSize::Medium, 41001));
  // Six team spawns, then the core at index 6 and two more markers. The last two are on rows 1 and
  // 19 of the middle column, the same cells as the first and last planned regions.
  ASSERT_EQ(rush.markers.size(), 9u);
  EXPECT_EQ(rush.markers[6].Kind(), MapMarkerKind::ReactorCore);
  EXPECT_EQ(rush.markers[6].Position(), Vector3(0.0f));
  EXPECT_EQ(rush.CellOf(rush.markers[7].Position()), Vector2Int(13, 1));
  EXPECT_EQ(rush.CellOf(rush.markers[8].Position()), Vector2Int(13, 19));
  EXPECT_EQ(rush.markers[8].Radius(), 2.0f);
  // The entries east and west of the core square.
  EXPECT_TRUE(rush.occupied.Has({16, 10}));
  // The core is on (13, 10) and its open square of radius 2 covers columns 11 to 15, so columns 10
  // and 16 are the first cells outside. They are occupied because the entries are reserved as a
  // separate stage.
  EXPECT_TRUE(rush.occupied.Has({10, 10}));
}

TEST_F(GeneratorTest, OpenSpaceAboutTeamSpawnsBySize) {
  // A 3 x 3 square on a Small map, 5 x 5 on Medium.
  GenerationState small =
      LaidOut(*test::ShippedCatalog(), Settings(GameModeKind::Annihilation, MapSize::Small, 1));
  const Vector2Int spawn = small.CellOf(small.markers[0].Position());
  // A diagonal neighbour is tested because it separates a square from a cross: a cross of the same
  // reach would leave this corner free.
  EXPECT_TRUE(small.occupied.Has(spawn + Vector2Int(1, 1)));
  EXPECT_FALSE(small.occupied.Has(spawn + Vector2Int(2, 2)));
  GenerationState medium =
      LaidOut(*test::ShippedCatalog(), Settings(GameModeKind::Annihilation, MapSize::Medium, 1));
  const Vector2Int m = medium.CellOf(medium.markers[0].Position());
  EXPECT_TRUE(medium.occupied.Has(m + Vector2Int(2, 2)));
  // One diagonal step past the radius. LaidOut reserves regions and connections too, so this also
  // relies on none of them reaching the cell.
  EXPECT_FALSE(medium.occupied.Has(m + Vector2Int(3, 3)));
}

TEST_F(GeneratorTest, LaneAndConnectorVariants) {
  // One lane, from the middle spawn column to the middle column plus the offsets.
  MapGenerationSettings one = Settings(GameModeKind::Annihilation, MapSize::Medium, 0);
  one.Configure(0, MapSize::Medium, GameModeKind::Annihilation, MapTheme::Mixed,
                MapGenerationStrategy::CompetitiveSymmetric, 1, 1, 0.09f, 0.12f, 0.025f, nullptr);
  // A single lane takes the middle column, 27 / 2 = 13.
  EXPECT_EQ(generation::GetLaneColumns(27, 1), std::vector<int32_t>{13});
  // Asking for nine lanes gives five. The limit is needed here as well as in Configure, since
  // settings read from an asset can hold 9.
  EXPECT_EQ(generation::GetLaneColumns(27, 9).size(), 5u);

  // Three connectors on a Small map (cy = 7): rows 5, 3 and 3 and their mirrors 9, 11, 11.
  MapGenerationSettings dual = Settings(GameModeKind::Annihilation, MapSize::Small, 2);
  // Built without LaidOut, so no spawn square or region has been reserved and the cells checked
  // below show the routes alone.
  GenerationState state(*test::ShippedCatalog(), dual);
  EXPECT_EQ(state.profile.CrossLaneConnectorCount(), 3);
  generation::ReserveModeRoutes(state);
  for (int32_t y : {5, 3, 9, 11}) EXPECT_TRUE(state.occupied.Has({5, y})) << y;
  // Row 4 lies between the two connector rows and row 7 is the middle; both stay free in this
  // column, so the rows are not filled in as one band.
  EXPECT_FALSE(state.occupied.Has({5, 4}));
  EXPECT_FALSE(state.occupied.Has({5, 7}));

  // Open Mid keeps the 5 x 5 middle clear.
  GenerationState open(*test::ShippedCatalog(),
                       Settings(GameModeKind::Annihilation, MapSize::Medium, 3));
  // Seed 3 selects archetype 3. This is fatal because the clear middle checked next belongs to
  // that layout.
  ASSERT_EQ(open.profile.Archetype(), MapLayoutArchetype::AnnihilationOpenMid);
  generation::ReserveModeRoutes(open);
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) EXPECT_TRUE(open.occupied.Has({13 + dx, 10 + dy}));
  }

  // Reactor approaches three cells wide with the default clearance.
  GenerationState rush(*test::ShippedCatalog(),
                       Settings(GameModeKind::ReactorRush, MapSize::Medium, 0));
  generation::ReserveModeRoutes(rush);
  // The column is asked for instead of written as a number, because the profile has a say in where
  // the spawns stand.
  const int32_t left = generation::GetSpawnColumns(rush.profile, 27)[0];
  // Row 2 is just past the spawn row. One cell on either side of the column makes the width of
  // three.
  for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(rush.occupied.Has({left + dx, 2}));
}

TEST_F(GeneratorTest, SignatureCoverAndBudgetsOfTheDefaultMap) {
  const MapDefinition map = Generate(Settings(GameModeKind::Annihilation, MapSize::Medium, 41001));
  // Budgets are upper limits, not targets: a stage may run out of suitable cells first. 17, 11 and
  // 6 are the Medium values after scaling.
  EXPECT_LE(Count(map, MapPlacementKind::Structure), 17);
  EXPECT_LE(Count(map, MapPlacementKind::StaticCover), 11);
  EXPECT_LE(Count(map, MapPlacementKind::DestructibleCover), 6);
  // The first structures are the signature: (1,8), (25,8), (10,8), (16,8) and their mirrors,
  // save (16,12), which lies on the connection from region 2 to region 4.
  const auto structures = CellsOf(map, MapPlacementKind::Structure);
  ASSERT_GE(structures.size(), 7u);
  // Each structure is followed at once by its mirror, so the order is part of what is checked. The
  // connection from (21, 5) to (14, 15) is at column 21 - 7 x 0.7 = 16.1 on row 12, which takes
  // (16, 12). A blocked mirror does not remove its partner: (16, 8) still stands.
  EXPECT_EQ(
      std::vector<Vector2Int>(structures.begin(), structures.begin() + 7),
      (std::vector<Vector2Int>{{1, 8}, {1, 12}, {25, 8}, {25, 12}, {10, 8}, {10, 12}, {16, 8}}));

  const MapDefinition rush = Generate(Settings(GameModeKind::ReactorRush, MapSize::Medium, 41001));
  const auto rushStructures = CellsOf(rush, MapPlacementKind::Structure);
  ASSERT_GE(rushStructures.size(), 6u);
  // The first four stand on rows 9 and 11 in columns 10 and 16, just above and below the entries
  // at (10, 10) and (16, 10), so they frame the entries without closing them.
  EXPECT_EQ(std::vector<Vector2Int>(rushStructures.begin(), rushStructures.begin() + 6),
            (std::vector<Vector2Int>{{10, 9}, {10, 11}, {16, 9}, {16, 11}, {13, 4}, {13, 16}}));
}

TEST_F(GeneratorTest, SoloScreensStopOnceEverySpawnHasFewOpenLines) {
  // The stage ends when no spawn keeps five open lines, when the budgets are spent, or when no
  // open line has a cell left to screen; on some seeds the first is why.
  int fewLinesLeft = 0;
  for (int32_t seed = 1; seed <= 12; ++seed) {
    for (MapSize size : {MapSize::Small, MapSize::Medium, MapSize::Large}) {
      const MapGenerationSettings settings = Settings(GameModeKind::SoloFFA, size, seed);
      GenerationState s = LaidOut(*test::ShippedCatalog(), settings);
      generation::AddModeSignatureCover(s);
      // This also makes the counting below valid: whatever is placed afterwards is a screen, so
      // every placement can be treated as a blocker.
      ASSERT_TRUE(s.placements.empty()) << "Solo FFA has no signature structures";
      generation::AddSpawnSightlineScreens(s);
      std::set<std::pair<int, int>> blockers;
      for (const auto& p : s.placements) {
        const Vector2Int c = s.CellOf(p.Position());
        blockers.insert({c.x, c.y});
      }
      std::vector<Vector2Int> spawns;
      for (const auto& m : s.markers) spawns.push_back(s.CellOf(m.Position()));
      // Lines run from the earlier spawn to the later one, as the stage draws them (a line and
      // its reverse need not pass the same cells).
      std::vector<int> open(spawns.size(), 0);
      // Becomes true once some open line still has a free cell. It is worked out after the stage,
      // so cells taken by the screens no longer count.
      bool screenable = false;
      for (size_t i = 0; i < spawns.size(); ++i) {
        for (size_t j = i + 1; j < spawns.size(); ++j) {
          const auto line = generation::LineCells(spawns[i], spawns[j]);
          // One blocker anywhere on the line closes it for both of its spawns.
          if (std::any_of(line.begin(), line.end(), [&](Vector2Int c) {
                return blockers.count({c.x, c.y}) > 0;
              })) {
            continue;
          }
          // An open line counts for both of its ends, so with twelve spawns one of them can have
          // up to eleven.
          ++open[i];
          ++open[j];
          // Skips the first and last cell, which are the spawns. Writing k + 1 < size avoids size
          // - 1, which would wrap round to a huge number on an empty line.
          for (size_t k = 1; k + 1 < line.size(); ++k) screenable |= s.CanPlace(line[k]);
        }
      }
      const int most = *std::max_element(open.begin(), open.end());
      // Both budgets have to be used up, because a screen can be either a structure or static
      // cover and one kind may remain when the other is spent.
      const bool budgetsSpent =
          s.CountKind(MapPlacementKind::Structure) >= settings.MainCoverBudget() &&
          s.CountKind(MapPlacementKind::StaticCover) >= settings.SecondaryCoverBudget();
      EXPECT_TRUE(most <= 4 || budgetsSpent || !screenable)
          << seed << ": a spawn keeps " << most << " open lines";
      // Counts the layouts that really reached the goal. Without the check after the loops, the
      // test would pass even if every one of the 36 layouts had merely run out of budget or cells.
      fewLinesLeft += most <= 4 ? 1 : 0;
      // Nothing mirrored: every screen stands where a line ran.
      for (const auto& p : s.placements) {
        EXPECT_TRUE(p.Kind() == MapPlacementKind::Structure ||
                    p.Kind() == MapPlacementKind::StaticCover);
      }
    }
  }
  EXPECT_GT(fewLinesLeft, 0);
}

TEST_F(GeneratorTest, OrganicWithoutSymmetryMirrorsOnlyTheSignatureAndScreens) {
  MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 41001);
  // Organic with symmetry 0 turns mirroring off for ordinary cover; the other values are those of
  // the shared default settings.
  s.Configure(41001, MapSize::Medium, GameModeKind::Annihilation, MapTheme::Mixed,
              MapGenerationStrategy::Organic, 0.0f, 3, 0.09f, 0.12f, 0.025f,
              Asset("BW_Destructible_Crate"));
  const MapDefinition map = Generate(s);
  const auto structures = CellsOf(map, MapPlacementKind::Structure);
  // The signature is mirrored all the same.
  EXPECT_EQ(structures[1], Vector2Int(1, 12));
  // Gameplay cover folds into the lower half and is never mirrored there.
  for (const Vector2Int c : CellsOf(map, MapPlacementKind::DestructibleCover)) EXPECT_LE(c.y, 10);
}

TEST_F(GeneratorTest, WithoutADestructibleTemplateNoneIsPlacedAndTheShareIsNotGivenAway) {
  MapGenerationSettings with = Settings(GameModeKind::Annihilation, MapSize::Medium, 41001);
  MapGenerationSettings without = with;
  // Repeats the shared default values except for the template, so any difference between the two
  // maps comes from the missing crate.
  without.Configure(41001, MapSize::Medium, GameModeKind::Annihilation, MapTheme::Mixed,
                    MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0.09f, 0.12f, 0.025f,
                    nullptr);
  const MapDefinition a = Generate(with);
  const MapDefinition b = Generate(without);
  EXPECT_GT(Count(a, MapPlacementKind::DestructibleCover), 0);
  EXPECT_EQ(Count(b, MapPlacementKind::DestructibleCover), 0);
  // The limits for the other two kinds are the same as with crates: the six unused destructibles
  // are not added to them.
  EXPECT_LE(Count(b, MapPlacementKind::Structure), 17);
  EXPECT_LE(Count(b, MapPlacementKind::StaticCover), 11);
}

TEST_F(GeneratorTest, WithoutSecondaryCoverNoScreensAreRaised) {
  auto mainOnly = std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
      MapAssetEntry(Asset("BW_Barricade_Steel"), "Barricade Steel", MapAssetCategory::Prop),
      MapAssetEntry(Asset("BW_Broken_Wall_A_02"), "Broken Wall A 02", MapAssetCategory::Prop)});
  const MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 41001);
  GenerationState state(*mainOnly, s);
  state.lists = generation::BuildCatalogLists(*mainOnly, s.Theme());
  // Both names are main cover in the shipped catalogue, but these rows are made here as props and
  // only one qualifies, so the name alone does not decide.
  ASSERT_EQ(state.lists.mainCover.size(), 1u);
  ASSERT_TRUE(state.lists.secondaryCover.empty());
  // Screens are drawn between spawns, so the markers are needed. Nothing else is reserved, which
  // rules out blocked cells as the reason for an empty result.
  generation::AddMarkers(state);
  generation::AddSpawnSightlineScreens(state);
  // Main cover and its budget are available, yet no screen is placed: an empty secondary list
  // stops the stage altogether.
  EXPECT_TRUE(state.placements.empty());
}

TEST_F(GeneratorTest, DecorationSpacingBudgetsAndJitter) {
  for (int32_t spacing : {1, 2, 3}) {
    MapGenerationSettings s = Settings(GameModeKind::SoloFFA, MapSize::Large, 11);
    s.ConfigureReadabilityBudgets(12, 8, 4, 10, 10, 10, spacing, 2, 2, 1);
    // Configure leaves the readability budgets set just before it as they are. 0.15 is the highest
    // decoration density it accepts, which gives the spacing rule many pieces to act on.
    s.Configure(11, MapSize::Large, GameModeKind::SoloFFA, MapTheme::Mixed,
                MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0.09f, 0.12f, 0.15f, nullptr);
    const MapDefinition map = Generate(s);
    const auto cells = CellsOf(map, MapPlacementKind::Decoration);
    // Keeps the pair checks below from passing on an almost empty map.
    ASSERT_GT(cells.size(), 4u);
    // A spacing of 1 asks for no gap, only that two decorations do not share a cell.
    const int minimum = spacing < 2 ? 1 : spacing;
    for (size_t i = 0; i < cells.size(); ++i) {
      for (size_t j = i + 1; j < cells.size(); ++j) {
        // Distance is the larger of the column and row differences, so diagonal neighbours are 1
        // apart. With spacing 3, pieces at (4, 4) and (6, 7) are allowed, since the larger
        // difference is 3.
        EXPECT_GE(std::max(std::abs(cells[i].x - cells[j].x), std::abs(cells[i].y - cells[j].y)),
                  minimum);
      }
    }
    for (const auto& p : map.PlacedAssets()) {
      if (p.Kind() != MapPlacementKind::Decoration) continue;
      // Going from position to cell and back gives the cell's centre, so the difference is the
      // jitter. At under 0.175 it is far below half a cell, which is 1, and cannot carry a piece
      // into the next cell.
      const Vector3 centre = MapGrid::CellToWorld(
          MapGrid::WorldToCell(p.Position(), map.Dimensions(), 2), map.Dimensions(), 2, 0);
      EXPECT_LT(std::abs(p.Position().x - centre.x), 0.175f);
      EXPECT_LT(std::abs(p.Position().z - centre.z), 0.175f);
      EXPECT_EQ(p.Position().y, 0.0f);
    }
  }
}

// Rocks, props and plants of a map as the decoration pass split them.
std::array<int, 3> DecorationSplit(const MapDefinition& map) {
  std::array<int, 3> split{};
  for (const auto& p : map.PlacedAssets()) {
    if (p.Kind() != MapPlacementKind::Decoration) continue;
    // The placement kind is the same for all decoration, so the category has to be looked up
    // through the catalogue index.
    const MapAssetCategory c = map.AssetCatalog()->Row(p.CatalogIndex())->Category();
    // Slot 0 is rocks and slot 1 props; every other category falls into slot 2 and is counted as a
    // plant.
    split[c == MapAssetCategory::Rock ? 0 : c == MapAssetCategory::Prop ? 1 : 2]++;
  }
  return split;
}

TEST_F(GeneratorTest, DecorationBudgetsSplitByTheme) {
  // Default Medium: min(3 + 4 + 3, nearest(0.025 x 567) = 14) = 10 as 3 rocks, 4 props (4.5 goes
  // to the even 4) and 3 plants.
  const MapDefinition map = Generate(Settings(GameModeKind::SoloFFA, MapSize::Medium, 41001));
  EXPECT_EQ(DecorationSplit(map), (std::array<int, 3>{3, 4, 3}));
  // Budgets 10, 10, 2 (as scaled) and a total of 14: 4 rocks, 6 props, 2 plants, the 2 left to
  // props.
  MapGenerationSettings s = Settings(GameModeKind::SoloFFA, MapSize::Small, 41001);
  s.ConfigureReadabilityBudgets(12, 8, 4, 10, 10, 2, 1, 2, 2, 1);
  // A Small grid has 19 x 15 = 285 cells, and 285 x 0.05 = 14.25 gives the total of 14. That is
  // below the 22 the three budgets allow together, so the density is the limit here.
  s.Configure(41001, MapSize::Small, GameModeKind::SoloFFA, MapTheme::Mixed,
              MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0.09f, 0.12f, 0.05f, nullptr);
  // Confirms that the values survive both the Small scaling and the later Configure call; the
  // expected split depends on them.
  ASSERT_EQ(s.DecorativeRockBudget(), 10);
  ASSERT_EQ(s.PlantBudget(), 2);
  // The plants stop at their budget of 2, and the two pieces left over raise the props from 6 to
  // 8, so that 4 + 8 + 2 reaches 14.
  EXPECT_EQ(DecorationSplit(Generate(s)), (std::array<int, 3>{4, 8, 2}));
}

}  // namespace
namespace {

// Fifty seeds of every mode and size with the shipped settings (themes, clouds, the owned
// crate): each candidate is generated, and either validates without error or names the checks
// it fails.
TEST_F(GeneratorTest, EveryCandidateOfABatchValidatesOrNamesItsFailingChecks) {
  const auto authored = engine::assets::Resources::Load<MapGenerationSettings>(
      "Brasswold/Maps/MapGenerationSettings");
  ASSERT_TRUE(authored);
  std::map<std::string, int> failing;
  int clean = 0;
  for (GameModeKind mode : {GameModeKind::Annihilation, GameModeKind::ReactorRush,
                            GameModeKind::SoloFFA, GameModeKind::BattleRoyale}) {
    for (MapSize size : {MapSize::Small, MapSize::Medium, MapSize::Large}) {
      for (int32_t seed = 1; seed <= 50; ++seed) {
        // A fresh copy for each candidate, so nothing set for one carries over to the next and the
        // loaded asset stays unchanged.
        MapGenerationSettings s = *authored;
        // Only the seed, size and mode change; the rest are the copy's own values handed back,
        // because Configure takes them all together.
        s.Configure(seed, size, mode, s.Theme(), s.Strategy(), s.Symmetry(), s.LaneCount(),
                    s.CoverDensity(), s.DestructibleDensity(), s.DecorationDensity(),
                    s.DestructibleTemplate());
        const MapDefinition map = Generate(s);
        ASSERT_EQ(map.Dimensions(), s.Dimensions());
        const MapValidationReport report = MapValidator::Validate(&map, nullptr);
        if (report.ErrorCount() == 0) {
          ++clean;
          continue;
        }
        for (const auto& issue : report.Issues()) {
          // A report can hold issues that are not errors; those neither fail a candidate nor enter
          // the tally.
          if (issue.Severity() != MapValidationSeverity::Error) continue;
          ASSERT_FALSE(issue.Code().empty());
          ASSERT_FALSE(issue.Message().empty());
          // Counts issues, not maps: one candidate that fails two checks adds to both codes, so
          // the sum can exceed the number of failing maps.
          failing[issue.Code()]++;
        }
      }
    }
  }
  std::string summary;
  // The map is sorted by code, so the summary lists the codes in the same order on each run.
  for (const auto& [code, n] : failing) summary += code + " " + std::to_string(n) + "; ";
  RecordProperty("failing_checks", summary);
  // 4 modes x 3 sizes x 50 seeds make 600 candidates, so more than three quarters of them must
  // validate without an error. The summary is printed on failure to show which checks are
  // responsible.
  EXPECT_GT(clean, 450) << summary;
}

}  // namespace
}  // namespace brasswold::maps::authoring

// The map data model: defaults, configuring operations, copies and the layout signature.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/maps/map_definition.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps {
namespace {

using common::GameModeKind;
using engine::Vector3;

// The signature tests vary the index, position and yaw, which are what the signature text records
// per placement. The template stays null, the id is fixed, the footprint is one cell and both
// blocking flags are set, so two placements differ just where a test makes them differ.
MapPlacedAsset Placement(int32_t index, Vector3 position, float yaw,
                         MapPlacementKind kind = MapPlacementKind::StaticCover) {
  return MapPlacedAsset(nullptr, index, "id", kind, position, {0, yaw, 0}, {1, 1, 1}, {1, 1}, true,
                        true);
}

// The literals respect the floors and clamps that RecordsApplyTheirFloorsAndClamps checks, so a
// copy can be compared with the values as written here.
MapGenerationMetadata Metadata(MapLayoutArchetype archetype, int32_t lanes = 3) {
  return MapGenerationMetadata(GameModeKind::Annihilation, archetype, "Three Lane", 0,
                               MapGenerationStrategy::CompetitiveSymmetric, 1, lanes, 0.1f, 0.1f,
                               0.1f, 1, 1, 1, 1, 1, 1, 2, 1);
}

TEST(MapDefinitionTest, ANewMapDescribesNineteenByFifteenCellsThoughItSaysMedium) {
  const MapDefinition map;
  EXPECT_EQ(map.MapId(), "");
  EXPECT_EQ(map.DisplayName(), "New Brasswold Map");
  EXPECT_EQ(map.Author(), "Brasswold");
  // The size and the cell grid are separate values: the Medium preset is 27 by 21, yet a new map
  // has 19 by 15 cells, which is the Small preset. Code that needs the cell count must ask
  // Dimensions() and not derive it from Size().
  EXPECT_EQ(map.Size(), MapSize::Medium);
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(19, 15));
  EXPECT_EQ(map.GridSize(), 2.0f);
  EXPECT_EQ(map.GridProblem(), "");
}

TEST(MapDefinitionTest, LayoutComesFromThePresetOrExplicitDimensions) {
  MapDefinition map;
  // Without explicit dimensions the Large preset gives 33 x 27 cells. Extents are half sizes, so x
  // is 33 * 2 / 2 = 33, z is 27 * 2 / 2 = 27, and y is 4 for a height of 8.
  map.ConfigureLayout(5, MapSize::Large, MapTheme::Rocky, SupportedGameModes::SoloFFA, 2.0f,
                      nullptr, std::nullopt);
  EXPECT_EQ(map.Bounds().extents, Vector3(33, 4, 27));
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(33, 27));
  // Explicit dimensions win over the preset although Large is still passed. Even sides are kept as
  // given, where a preset side would be made odd.
  map.ConfigureLayout(5, MapSize::Large, MapTheme::Rocky, SupportedGameModes::SoloFFA, 2.0f,
                      nullptr, std::nullopt, MapGridDimensions(20, 10));
  EXPECT_EQ(map.Bounds().extents, Vector3(20, 4, 10));
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(20, 10));
  // A cell size of 0 is raised to 0.25 before it is used, so the count still works out: 19 cells
  // span 4.75 m, and 4.75 / 0.25 gives 19 again.
  map.ConfigureLayout(5, MapSize::Small, MapTheme::Rocky, SupportedGameModes::SoloFFA, 0.0f,
                      nullptr, std::nullopt);
  EXPECT_EQ(map.GridSize(), 0.25f);
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(19, 15));
}

TEST(MapDefinitionTest, GridsThatCannotExistAreRefusedBeforeAnythingIsSized) {
  MapDefinition map;
  // One cell above the limit of 1024 on a side is enough for a refusal, even though the other side
  // is acceptable.
  EXPECT_THROW(map.ConfigureLayout(0, MapSize::Small, MapTheme::Mixed, SupportedGameModes::None, 2,
                                   nullptr, std::nullopt, MapGridDimensions(1025, 9)),
               std::invalid_argument);
  // Default-constructed dimensions have a width of 0, unlike MapGridDimensions(0, -3), whose
  // constructor raises both sides to 1. Passing them is not the same as leaving the argument out:
  // an omitted value falls back to the preset, this one throws.
  EXPECT_THROW(map.ConfigureLayout(0, MapSize::Small, MapTheme::Mixed, SupportedGameModes::None, 2,
                                   nullptr, std::nullopt, MapGridDimensions()),
               std::invalid_argument);
  EXPECT_EQ(map.Dimensions(), MapGridDimensions(19, 15)) << "a refused layout changes nothing";

  struct Case {
    engine::Bounds bounds;
    float gridSize;
    bool valid;
  };
  // The arguments are half sizes, so a side has 2 * extent / gridSize cells: an extent of 19 is 19
  // cells at 2 m but 38 cells at 1 m.
  const auto box = [](float x, float z) {
    return engine::Bounds::FromCenterExtents(Vector3(0.0f), Vector3(x, 4, z));
  };
  // The limit lies between 512 at 1 m, which is 1024 cells, and 512.5, which is 1025. Zero and
  // negative extents are accepted, while a zero, negative or NaN cell size is not: the raw values
  // are judged here, without the 0.25 floor that ConfigureLayout applies.
  for (const Case& c : {Case{box(19, 15), 2.0f, true}, Case{box(19, 15), 0.0f, false},
                        Case{box(19, 15), -2.0f, false}, Case{box(19, 15), std::nanf(""), false},
                        Case{box(512, 8), 1.0f, true}, Case{box(512.5f, 8), 1.0f, false},
                        Case{box(8, 4000), 1.0f, false}, Case{box(-3, 8), 1.0f, true},
                        Case{box(INFINITY, 8), 1.0f, false}, Case{box(0, 0), 1.0f, true}}) {
    // An empty string means that the grid is valid, so the problem text doubles as the verdict.
    EXPECT_EQ(MapDefinition::GridProblem(c.bounds, c.gridSize).empty(), c.valid)
        << c.bounds.extents.x << " x " << c.bounds.extents.z << " at " << c.gridSize;
  }
  // A cell size of 0 gives default dimensions with a width of 0, not a 1 x 1 grid, so the result
  // can be told from that of a tiny map.
  EXPECT_EQ(MapDefinition::DimensionsOf(box(19, 15), 0.0f), MapGridDimensions());
}

TEST(MapDefinitionTest, SupportsReadsTheFlagOfEachMode) {
  MapDefinition map;
  map.ConfigureLayout(0, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2,
                      nullptr, std::nullopt);
  EXPECT_TRUE(map.Supports(GameModeKind::Annihilation));
  // BattleRoyale follows the Annihilation flag: it is supported here with that flag alone, and
  // refused below where SoloFFA and ReactorRush are set without it.
  EXPECT_TRUE(map.Supports(GameModeKind::BattleRoyale));
  EXPECT_FALSE(map.Supports(GameModeKind::SoloFFA));
  EXPECT_FALSE(map.Supports(GameModeKind::ReactorRush));
  map.ConfigureLayout(0, MapSize::Small, MapTheme::Mixed,
                      SupportedGameModes::SoloFFA | SupportedGameModes::ReactorRush, 2, nullptr,
                      std::nullopt);
  EXPECT_TRUE(map.Supports(GameModeKind::SoloFFA));
  EXPECT_TRUE(map.Supports(GameModeKind::ReactorRush));
  EXPECT_FALSE(map.Supports(GameModeKind::BattleRoyale));
}

TEST(MapDefinitionTest, IdentityTrimsAndFillsBlanks) {
  MapDefinition map;
  // Trimming comes before the test for blanks, so a lone newline as author counts as blank. Each
  // blank field has its own replacement text.
  map.ConfigureIdentity("  quarry \t", "", "\n", MapSourceKind::Generated,
                        MapReviewStatus::Official);
  EXPECT_EQ(map.MapId(), "quarry");
  EXPECT_EQ(map.DisplayName(), "Untitled Map");
  EXPECT_EQ(map.Author(), "Unknown");
  EXPECT_EQ(map.SourceKind(), MapSourceKind::Generated);
  EXPECT_EQ(map.ReviewStatus(), MapReviewStatus::Official);
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) {
    // The identity arguments are the same on each pass, so twenty different ids show that a blank
    // id gets a newly generated value and not one derived from the name or author.
    map.ConfigureIdentity("   ", " Dunes ", "Ada", MapSourceKind::Authored,
                          MapReviewStatus::WorkInProgress);
    const std::string& id = map.MapId();
    EXPECT_TRUE(
        id.size() == 32 &&
        std::all_of(id.begin(), id.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << id;
    ids.insert(map.MapId());
  }
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(map.DisplayName(), "Dunes");
}

TEST(MapDefinitionTest, RecordsApplyTheirFloorsAndClamps) {
  // Each footprint side is floored on its own, so both 0 and -3 become 1.
  const MapPlacedAsset p(nullptr, 3, "", MapPlacementKind::Hazard, {}, {}, {2, -1, 0}, {0, -3},
                         false, false);
  EXPECT_EQ(p.Footprint(), engine::Vector2Int(1, 1));
  EXPECT_EQ(p.Scale(), Vector3(2, -1, 0)) << "the scale is kept as given";
  EXPECT_EQ(MapMarkerDefinition(MapMarkerKind::FFASpawn, {}, {}, 0.0f).Radius(), 0.1f);
  // NaN compares false with everything, so whether a floor catches it depends on which way the
  // comparison is written. It has to come out as 0.1.
  EXPECT_EQ(MapMarkerDefinition(MapMarkerKind::FFASpawn, {}, {}, std::nanf("")).Radius(), 0.1f);
  // Symmetry and the densities are clamped to 0..1, with NaN taken as 0. The contest radius and
  // the budgets stop at 0, while the lane count and decoration spacing stop at 1. The secondary
  // budget of 3 is in range and passes unchanged.
  const MapGenerationMetadata m(GameModeKind::SoloFFA, MapLayoutArchetype::SoloDistributedRing, "x",
                                -4, MapGenerationStrategy::Organic, 1.7f, 0, -0.5f, 2.0f,
                                std::nanf(""), -1, 3, -1, 0, 0, -9, 0, -2);
  EXPECT_EQ(m.ContestRadiusCells(), 0);
  EXPECT_EQ(m.Symmetry(), 1.0f);
  EXPECT_EQ(m.LaneCount(), 1);
  EXPECT_EQ(m.CoverDensity(), 0.0f);
  EXPECT_EQ(m.DestructibleDensity(), 1.0f);
  EXPECT_EQ(m.DecorationDensity(), 0.0f);
  EXPECT_EQ(m.MainCoverBudget(), 0);
  EXPECT_EQ(m.SecondaryCoverBudget(), 3);
  EXPECT_EQ(m.PlantBudget(), 0);
  EXPECT_EQ(m.DecorationSpacingCells(), 1);
  EXPECT_EQ(m.LaneClearHalfWidthCells(), 0);
}

TEST(MapDefinitionTest, CopyAppliesTheIdentityAndMetadataRulesAgain) {
  MapDefinition source;
  // The source is never given an identity, so its id is still blank. That is what makes CopyFrom
  // produce a new id, while the default name, which is not blank, is carried over.
  source.ConfigureLayout(41001, MapSize::Medium, MapTheme::Desert, SupportedGameModes::SoloFFA,
                         2.0f, nullptr, Metadata(MapLayoutArchetype::AnnihilationDualFlank));
  source.ReplaceContent({Placement(2, {4, 0, 6}, 90)},
                        {MapMarkerDefinition(MapMarkerKind::FFASpawn, {2, 0, 2}, {}, 1.15f)});
  source.SetRegions({MapRegion("Duel 1", MapRegionRole::CoverCluster, {3, 4}, 3)},
                    {MapRegionConnection(0, 0, {{3, 4}, {3, 4}})});
  source.SetEdges(MapEdgeTreatment::CloudBorder, {Placement(9, {40, -1, 0}, 12)});

  MapDefinition copy;
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.MapId().size(), 32u) << "a blank id becomes a fresh one";
  EXPECT_EQ(copy.DisplayName(), "New Brasswold Map");
  EXPECT_EQ(copy.Seed(), 41001);
  EXPECT_EQ(copy.Theme(), MapTheme::Desert);
  EXPECT_EQ(copy.Dimensions(), MapGridDimensions(27, 21));
  EXPECT_EQ(copy.GenerationMetadata(), source.GenerationMetadata());
  EXPECT_EQ(copy.PlacedAssets(), source.PlacedAssets());
  EXPECT_EQ(copy.Markers(), source.Markers());
  EXPECT_EQ(copy.Regions(), source.Regions());
  EXPECT_EQ(copy.Connections(), source.Connections());
  EXPECT_EQ(copy.EdgeTreatment(), MapEdgeTreatment::CloudBorder);
  EXPECT_EQ(copy.EdgeDecorations(), source.EdgeDecorations());
  // The signatures match although the copy has a new id, because identity is no part of the
  // signature.
  EXPECT_EQ(copy.ComputeLayoutSignature(), source.ComputeLayoutSignature());

  const MapDefinition before = copy;
  // A null source leaves the map as it was; it does not reset it to the defaults.
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy, before);
}

TEST(MapDefinitionTest, SignatureTextAndItsStableHash) {
  MapDefinition map;
  // Without placements the text is just its header, which starts with the seed. Each placement
  // then adds one piece of the form index:x,z,yaw; at the end.
  EXPECT_EQ(map.LayoutSignatureText(), "0|1|0|-1|");
  // Pinned: signatures are stored in batch reports and compared across runs and machines.
  EXPECT_EQ(map.ComputeLayoutSignature(), "4d755465f404ec7e90abd117ca874c22");

  map.ConfigureLayout(7, MapSize::Large, MapTheme::Grass, SupportedGameModes::Annihilation, 2.0f,
                      nullptr, Metadata(MapLayoutArchetype::AnnihilationOffsetCenter));
  // Positions are written in whole hundredths and yaw in whole degrees: -1.5 gives -150, 2.5 gives
  // 250 and 90.4 gives 90. The height of 2 is left out, and the pieces keep the list order, index
  // 3 before -1.
  map.ReplaceContent({Placement(3, {-1.5f, 2.0f, 2.5f}, 90.4f),
                      Placement(-1, {0.005f, 0, -4}, 270, MapPlacementKind::Decoration)},
                     {});
  // 0.005 x 100 is 0.5 in single precision, which goes to the even 0.
  EXPECT_EQ(map.LayoutSignatureText(), "7|2|5|1|3:-150,250,90;-1:0,-400,270;");
  EXPECT_EQ(map.ComputeLayoutSignature(), "6a621fce2c4fa0d1dd6cc453f5403d9a");
}

TEST(MapDefinitionTest, SignatureIgnoresMarkersRegionsEdgesHeightsScalesAndKinds) {
  MapDefinition a;
  a.ConfigureLayout(3, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2.0f,
                    nullptr, std::nullopt);
  a.ReplaceContent({Placement(1, {2, 0, 4}, 0)}, {});
  MapDefinition b = a;
  // Index 1, x 2, z 4 and yaw 0 are the same as in a. The height, the tilt about the other two
  // axes, the id, scale, footprint and flags differ and must not count.
  b.ReplaceContent({MapPlacedAsset(nullptr, 1, "other", MapPlacementKind::Decoration, {2, 9, 4},
                                   {45, 0, 30}, {3, 3, 3}, {2, 2}, false, false)},
                   {MapMarkerDefinition(MapMarkerKind::RedSpawn, {1, 0, 1}, {}, 1)});
  b.SetRegions({MapRegion("r", MapRegionRole::OpenArea, {1, 1}, 2)}, {});
  b.SetEdges(MapEdgeTreatment::CloudBorder, {Placement(5, {1, 1, 1}, 3)});
  EXPECT_EQ(a.ComputeLayoutSignature(), b.ComputeLayoutSignature());
  // Two centimetres are enough to change the signature, as z becomes 402 instead of 400. A shift
  // to 4.004 would still round to 400 and go unseen.
  b.ReplaceContent({Placement(1, {2, 0, 4.02f}, 0)}, {});
  EXPECT_NE(a.ComputeLayoutSignature(), b.ComputeLayoutSignature());
}

}  // namespace
}  // namespace brasswold::maps

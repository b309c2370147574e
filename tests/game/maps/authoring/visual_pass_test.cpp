// The visual pass: theme resolution, themed ground and decoration, ground fitting, clouds and
// the six errors.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_authoring_error.h"
#include "game/maps/authoring/map_visual_pass.h"
#include "game/maps/authoring/procedural_map_generator.h"
#include "generation_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using engine::Vector3;
using test::Asset;
using test::Settings;

// Runs the visual pass through the map generator, and calls its theme and cloud functions directly
// where one rule is under test. Theme builds the pools of templates, ConfigureVisuals hands them
// to the generation settings, and Generate then yields a map whose ground and decorations are
// swapped while its cover stays put. Results are fixed by the seed, so two maps with equal seeds
// can be compared placement by placement. Errors surface as MapAuthoringError, whose text the last
// test compares.
std::shared_ptr<MapThemeDefinition> Theme(MapTheme theme, std::vector<MapTemplate> ground,
                                          std::vector<MapTemplate> rocks = {},
                                          std::vector<MapTemplate> plants = {},
                                          std::vector<MapTemplate> props = {},
                                          float retention = 1.0f) {
  auto definition = std::make_shared<MapThemeDefinition>();
  definition->Configure(theme, std::move(ground), std::move(rocks), std::move(plants),
                        std::move(props), retention);
  return definition;
}

// Catches MapAuthoringError alone; an exception of another type passes through and fails the test.
// When nothing is thrown, the returned text cannot match an expected message.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const MapAuthoringError& e) {
    return e.what();
  }
  return "<no error>";
}

class VisualPassTest : public test::GenerationTest {
 protected:
  // Takes the settings by value, so a test can reconfigure its own copy and generate again from
  // the same seed.
  MapDefinition Generate(MapGenerationSettings s) {
    return ProceduralMapGenerator::Generate(test::ShippedCatalog(), &s);
  }
  static int Count(const MapDefinition& map, MapAssetCategory category) {
    int n = 0;
    for (const auto& p : map.PlacedAssets()) {
      if (p.Kind() != MapPlacementKind::Decoration) continue;
      const MapAssetEntry* row = map.AssetCatalog()->Row(p.CatalogIndex());
      n += row && row->Category() == category ? 1 : 0;
    }
    return n;
  }
};

TEST_F(VisualPassTest, RandomThemesComeFromTheSeed) {
  // The expected themes fit a remainder by 3 of the seed read as unsigned 32-bit: 41001 gives 0
  // for Grass, 1 gives Desert and 2 gives Frozen. -1 reads as 4294967295, which also divides by 3.
  // A theme other than Random ignores the seed.
  EXPECT_EQ(MapVisualPass::ResolveTheme(MapTheme::Random, 41001), MapTheme::Grass);
  EXPECT_EQ(MapVisualPass::ResolveTheme(MapTheme::Random, -1), MapTheme::Grass);
  EXPECT_EQ(MapVisualPass::ResolveTheme(MapTheme::Random, 2), MapTheme::Frozen);
  EXPECT_EQ(MapVisualPass::ResolveTheme(MapTheme::Random, 1), MapTheme::Desert);
  EXPECT_EQ(MapVisualPass::ResolveTheme(MapTheme::Rocky, 2), MapTheme::Rocky);
}

TEST_F(VisualPassTest, AThemeWithoutItsAssetLeavesPlacementsAndRebuildsEdges) {
  MapGenerationSettings s =
      Settings(GameModeKind::Annihilation, MapSize::Medium, 7, MapTheme::Rocky);
  const MapDefinition plain = Generate(s);
  s.ConfigureVisuals({}, MapEdgeTreatment::CloudBorder);
  const MapDefinition edged = Generate(s);
  EXPECT_EQ(edged.Theme(), MapTheme::Rocky);
  // Rocky has no theme definition here, yet generation does not fail as it does for Desert in
  // TheSixErrors. The placements stay equal and the edge treatment adds its clouds to a list of
  // their own.
  EXPECT_EQ(edged.PlacedAssets(), plain.PlacedAssets());
  EXPECT_EQ(edged.EdgeDecorations().size(), 10u);
  EXPECT_EQ(edged.EdgeTreatment(), MapEdgeTreatment::CloudBorder);
}

TEST_F(VisualPassTest, DesertCoverUsesTheMixedRulesWhileTheMapBecomesDesert) {
  MapGenerationSettings mixed = Settings(GameModeKind::Annihilation, MapSize::Small, 9);
  MapGenerationSettings desert =
      Settings(GameModeKind::Annihilation, MapSize::Small, 9, MapTheme::Desert);
  desert.ConfigureVisuals({Theme(MapTheme::Desert, {Asset("BW_Ground_Sand_Top")})},
                          MapEdgeTreatment::None);
  const MapDefinition a = Generate(mixed);
  const MapDefinition b = Generate(desert);
  EXPECT_EQ(b.Theme(), MapTheme::Desert);
  // Pairs the two maps by index, which works because the pass swaps templates in place and keeps
  // the order. Ground has to change, cover has to keep both template and position, and decorations
  // are left out of the comparison.
  for (size_t i = 0; i < a.PlacedAssets().size(); ++i) {
    const auto& pa = a.PlacedAssets()[i];
    const auto& pb = b.PlacedAssets()[i];
    if (pa.Kind() == MapPlacementKind::Ground) {
      EXPECT_EQ(pb.Template(), Asset("BW_Ground_Sand_Top"));
    } else if (pa.Kind() != MapPlacementKind::Decoration) {
      EXPECT_EQ(pb.Template(), pa.Template()) << "cover is untouched";
      EXPECT_EQ(pb.Position(), pa.Position());
    }
  }
}

TEST_F(VisualPassTest, MixedGroundChangesEveryFiveColumns) {
  const std::vector<MapTemplate> tiles = {Asset("BW_Ground_Grass_Top"), Asset("BW_Ground_Sand_Top"),
                                          Asset("BW_Ground_Snow_Top")};
  MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 4);
  s.ConfigureVisuals({Theme(MapTheme::Mixed, tiles)}, MapEdgeTreatment::None);
  const MapDefinition map = Generate(s);
  // The columns lie on both sides of the switches: 0 to 4 use tile 0, 5 to 9 tile 1, 10 to 14 tile
  // 2, and 15 to 19 tile 0 again, as 15 / 5 = 3 and 3 % 3 = 0. Indexing by x works because the
  // first row of ground tiles opens the placement list.
  for (int x : {0, 4, 5, 9, 10, 14, 15, 19}) {
    const MapPlacedAsset& tile = map.PlacedAssets()[static_cast<size_t>(x)];
    EXPECT_EQ(tile.Template(), tiles[static_cast<size_t>((x / 5) % 3)]) << x;
    // The asset id has to follow the swapped template, or it would still name the tile that was
    // replaced.
    EXPECT_EQ(tile.CatalogAssetId(), tile.Template()->name());
  }
}

TEST_F(VisualPassTest, PlantsAndRocksGoWithTheirPools) {
  MapGenerationSettings s =
      Settings(GameModeKind::SoloFFA, MapSize::Medium, 41001, MapTheme::Grass);
  const auto foreign = test::BoxTemplate("Foreign Prop", Vector3(0.5f));
  // Retention 0 keeps no plant even though the plant pool has a bush, so the single prop is what
  // remains to fill the decorations.
  s.ConfigureVisuals({Theme(MapTheme::Grass, {Asset("BW_Ground_Grass_Top")}, {},
                            {Asset("BW_Bush_Round")}, {foreign}, 0.0f)},
                     MapEdgeTreatment::None);
  const MapDefinition map = Generate(s);
  int props = 0;
  for (const auto& p : map.PlacedAssets()) {
    if (p.Kind() != MapPlacementKind::Decoration) continue;
    EXPECT_EQ(p.Template(), foreign) << "no plant is retained and the rock pool is empty";
    EXPECT_EQ(p.CatalogIndex(), -1) << "a swapped template outside the catalogue";
    ++props;
  }
  // Guards the loop above, which would pass without checking anything on a map that has no
  // decorations.
  EXPECT_EQ(props, 4);
}

TEST_F(VisualPassTest, GroundTilesAreFittedToTheCell) {
  // Cells are 2 m wide. The thick tile is 4 m wide, so its scale is 2 / 4 = 0.5 on all axes; its
  // height becomes 0.5 and its centre goes to -0.25. The thin tile fits at scale 1, but its box is
  // centred 0.3 above its origin and is 0.2 high, so its top is at 0.3 + 0.1 = 0.4 and it is
  // lowered by that much.
  const auto thick = test::BoxTemplate("Thick Tile", Vector3(4, 1, 4));
  const auto thin = test::BoxTemplate("Thin Tile", Vector3(2, 0.2f, 2), 0.3f);
  for (auto [tile, scale, height] : {std::tuple{thick, Vector3(0.5f, 0.5f, 0.5f), -0.25f},
                                     std::tuple{thin, Vector3(1, 1, 1), -0.4f}}) {
    MapGenerationSettings s =
        Settings(GameModeKind::Annihilation, MapSize::Small, 1, MapTheme::Frozen);
    s.ConfigureVisuals({Theme(MapTheme::Frozen, {tile})}, MapEdgeTreatment::None);
    const MapDefinition map = Generate(s);
    const MapPlacedAsset& ground = map.PlacedAssets().front();
    EXPECT_EQ(ground.Scale(), scale);
    EXPECT_FLOAT_EQ(ground.Position().y, height) << "its top at height 0";
  }
}

TEST_F(VisualPassTest, CloudCountsVariantsAndHeavyClouds) {
  MapGenerationSettings s = Settings(GameModeKind::Annihilation, MapSize::Medium, 12);
  const MapDefinition medium = Generate(s);
  EXPECT_TRUE(MapVisualPass::CreateClouds(medium, MapEdgeTreatment::None).empty());
  EXPECT_EQ(MapVisualPass::CreateClouds(medium, MapEdgeTreatment::CloudBorder).size(), 10u);
  EXPECT_EQ(MapVisualPass::CreateClouds(
                Generate(Settings(GameModeKind::Annihilation, MapSize::Large, 12)),
                MapEdgeTreatment::CloudBorder)
                .size(),
            14u);
  EXPECT_EQ(MapVisualPass::CreateClouds(
                Generate(Settings(GameModeKind::Annihilation, MapSize::Small, 12)),
                MapEdgeTreatment::CloudBorder)
                .size(),
            8u);
  // The three numbers are the counts for small, medium and large maps; 8, 10 and 14 are the
  // results by default. Out-of-range requests are held to 1..64, so 0 still gives one cloud and
  // 200 gives 64.
  EXPECT_EQ(MapVisualPass::CreateClouds(medium, MapEdgeTreatment::CloudBorder, 0, 0, 0).size(), 1u);
  EXPECT_EQ(
      MapVisualPass::CreateClouds(medium, MapEdgeTreatment::CloudBorder, 200, 200, 200).size(),
      64u);

  const auto heavy = [](const MapPlacedAsset& c) {
    return c.CatalogAssetId() == "BW_Cloud_01" || c.CatalogAssetId() == "BW_Cloud_02";
  };
  // A heavy-leaning weighting shows the cap: at most one heavy cloud, none with a cap of 0.
  const std::map<std::string, float> leaning = {{"BW_Cloud_01", 50.0f}, {"BW_Cloud_02", 50.0f}};
  const auto many =
      MapVisualPass::CreateClouds(medium, MapEdgeTreatment::CloudBorder, 40, 40, 40, &leaning, 1);
  EXPECT_EQ(std::count_if(many.begin(), many.end(), heavy), 1);
  const auto none =
      MapVisualPass::CreateClouds(medium, MapEdgeTreatment::CloudBorder, 40, 40, 40, &leaning, 0);
  EXPECT_EQ(std::count_if(none.begin(), none.end(), heavy), 0);
  for (const auto& c : many) {
    EXPECT_EQ(c.Kind(), MapPlacementKind::Decoration);
    EXPECT_LT(c.Position().y, -0.35f) << "below the ground";
    EXPECT_GE(c.Scale().x, 0.75f);
    EXPECT_LE(c.Scale().x, 1.35f);
    // Clearing one axis is enough, since a cloud along one side of the map may be near 0 on the
    // other axis.
    const bool outside = std::abs(c.Position().x) > 27.0f || std::abs(c.Position().z) > 21.0f;
    EXPECT_TRUE(outside) << "beyond the play area's edge";
  }
}

TEST_F(VisualPassTest, TheSixErrors) {
  MapGenerationSettings desert =
      Settings(GameModeKind::Annihilation, MapSize::Small, 1, MapTheme::Desert);
  // The lambda captures the settings by reference, so each ConfigureVisuals call below takes
  // effect in the next attempt and moves generation on to the following error.
  EXPECT_EQ(ErrorOf([&] { ProceduralMapGenerator::Generate(test::ShippedCatalog(), &desert); }),
            "Assign the Desert visual theme to generation settings.");
  desert.ConfigureVisuals({Theme(MapTheme::Desert, {})}, MapEdgeTreatment::None);
  EXPECT_EQ(ErrorOf([&] { ProceduralMapGenerator::Generate(test::ShippedCatalog(), &desert); }),
            "Theme requires at least one ground prefab.");
  // Builds an object without a renderer, which leaves the pass no size to fit to the cell. The
  // message uses the name Bare Tile, not the path it is registered under.
  const auto bare = engine::core::Templates::Register(
      "Tests/MapGen/Bare Tile", [](engine::core::GameObject* parent) {
        return engine::core::GameObject::Create("Bare Tile", parent);
      });
  desert.ConfigureVisuals({Theme(MapTheme::Desert, {bare})}, MapEdgeTreatment::None);
  EXPECT_EQ(ErrorOf([&] { ProceduralMapGenerator::Generate(test::ShippedCatalog(), &desert); }),
            "No renderer on Bare Tile");

  // Clouds: none in the catalogue; only heavy ones with no heavy allowed.
  MapGenerationSettings border = Settings(GameModeKind::Annihilation, MapSize::Small, 1);
  border.ConfigureVisuals({}, MapEdgeTreatment::CloudBorder);
  auto noClouds = std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
      MapAssetEntry(Asset("BW_Rock_A_01"), "Rock A 01", MapAssetCategory::Rock)});
  EXPECT_EQ(ErrorOf([&] { ProceduralMapGenerator::Generate(noClouds, &border); }),
            "Cloud Border needs catalog clouds.");
  // Builds the map by hand, because the cloud step needs little more than a layout and a
  // catalogue. The one cloud on offer is a heavy variant and the last argument allows 0 of those,
  // so no candidate is left.
  MapDefinition map;
  map.ConfigureLayout(
      1, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2,
      std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
          MapAssetEntry(Asset("BW_Cloud_01"), "Cloud 01", MapAssetCategory::Cloud)}),
      std::nullopt);
  EXPECT_EQ(ErrorOf([&] {
              MapVisualPass::CreateClouds(map, MapEdgeTreatment::CloudBorder, 8, 10, 14,
                                          &MapVisualPass::DefaultCloudVariantWeights(), 0);
            }),
            "Cloud Border needs at least one weighted cloud.");
  // The same map gets a new catalogue whose one cloud is the bare template, so a candidate exists
  // this time and the failure comes from measuring it.
  map.ConfigureLayout(1, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2,
                      std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
                          MapAssetEntry(bare, "Cloud Bare", MapAssetCategory::Cloud)}),
                      std::nullopt);
  EXPECT_EQ(ErrorOf([&] { MapVisualPass::CreateClouds(map, MapEdgeTreatment::CloudBorder); }),
            "No renderer on Bare Tile");
}

}  // namespace
}  // namespace brasswold::maps::authoring

// Map files: a written map reads back equal, byte for byte the same when written again, and a
// bad file gets a message naming what is wrong.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/maps/map_file.h"

namespace brasswold::maps {
namespace {

using common::GameModeKind;
using engine::Vector3;

constexpr const char* kCatalogPath = "Tests/Maps/FileCatalog";

class MapFileTest : public ::testing::Test {
 protected:
  // The order matters: the runtime is reset before the crate is registered, and the catalogue is
  // built from the registered crate.
  void SetUp() override {
    engine::core::Runtime::Reset();
    crate_ = engine::core::Templates::Register(
        "Tests/Maps/BW_Crate", [](engine::core::GameObject* parent) {
          return engine::core::GameObject::Create("BW_Crate", parent);
        });
    // The second slot is deliberately empty, so the catalogue in use has a gap as well as an
    // entry.
    catalog_ = std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
        MapAssetEntry(crate_, "Crate A", MapAssetCategory::Prop), std::nullopt});
    // Maps hold the template and catalogue as pointers, while the file holds their paths. Both
    // need a path that resolves during Parse, or they would read back as null with a note.
    engine::assets::Resources::Override(kCatalogPath, catalog_);
  }
  void TearDown() override {
    // The override and the template registration live outside the fixture, so they are cleared
    // here and not left to the members' destructors.
    engine::assets::Resources::UnloadAll();
    engine::core::Runtime::Reset();
  }

  // Every field set to something other than its default.
  MapDefinition FullMap() const {
    MapDefinition map;
    map.ConfigureIdentity("generated-solo-ffa-7", "BW_SoloFFA_Seed7", "Brasswold Generator",
                          MapSourceKind::Generated, MapReviewStatus::CandidateHumanReviewPending);
    map.ConfigureLayout(
        -7, MapSize::Large, MapTheme::Frozen,
        SupportedGameModes::Annihilation | SupportedGameModes::ReactorRush, 2.0f, catalog_,
        MapGenerationMetadata(GameModeKind::ReactorRush, MapLayoutArchetype::ReactorSplitApproach,
                              "Split Approach", 2, MapGenerationStrategy::SemiSymmetric, 0.65f, 3,
                              0.09f, 0.12f, 0.025f, 21, 14, 7, 3, 5, 3, 2, 1));
    // The second placement has no template, index -1 and a blank id, which must read back without
    // a note. Values such as 1e-7 and 1/3 come back equal only if the writer prints enough digits
    // for a float.
    map.ReplaceContent(
        {MapPlacedAsset(crate_, 0, "BW_Crate", MapPlacementKind::DestructibleCover,
                        {-3.1f, 0.0f, 4.0f}, {0, 270, 0}, {0.5f, 0.25f, 0.5f}, {2, 1}, true, false),
         MapPlacedAsset(nullptr, -1, "", MapPlacementKind::Hazard, {1e-7f, -0.25f, 1.0f / 3.0f},
                        {10, 20, 30}, {1, 1, 1}, {1, 3}, false, true)},
        {MapMarkerDefinition(MapMarkerKind::ReactorCore, {0, 0, 0}, {0, 0, 0}, 2.0f),
         MapMarkerDefinition(MapMarkerKind::RedSpawn, {4, 0.05f, 36}, {0, 180, 0}, 1.15f)});
    // The second connection names region 7 although there are two regions, and it has no
    // waypoints. It has to survive the round trip, so reading does not reject region indices that
    // point nowhere.
    map.SetRegions({MapRegion("Blue Base", MapRegionRole::ObjectiveArea, {16, 1}, 2),
                    MapRegion("Red Base", MapRegionRole::ObjectiveArea, {16, 25}, 2)},
                   {MapRegionConnection(0, 1, {{16, 1}, {16, 25}}), MapRegionConnection(0, 7, {})});
    map.SetEdges(
        MapEdgeTreatment::CloudBorder,
        {MapPlacedAsset(crate_, 0, "BW_Crate", MapPlacementKind::Decoration, {40.5f, -1.2f, -3},
                        {0, 123.456f, 0}, {1.1f, 1.1f, 1.1f}, {1, 1}, false, false)});
    return map;
  }

  std::shared_ptr<engine::core::ObjectTemplate> crate_;
  std::shared_ptr<MapAssetCatalog> catalog_;
};

TEST_F(MapFileTest, AWrittenMapReadsBackEqualAndWritesTheSameBytes) {
  const MapDefinition map = FullMap();
  const std::string text = MapFile::Write(map);
  const MapFileReadResult read = MapFile::Parse(text, "full.json");
  // Notes report references that could not be resolved. The null template in FullMap is not such a
  // case: it was written as none and is read as none.
  EXPECT_TRUE(read.notes.empty());
  EXPECT_EQ(read.map, map);
  EXPECT_EQ(read.map.ComputeLayoutSignature(), map.ComputeLayoutSignature());
  // Comparing the text as well as the maps catches changes that equality of the maps would not
  // show, such as a different field order or number format.
  EXPECT_EQ(MapFile::Write(read.map), text);

  // A new map (no metadata, no catalogue, empty lists) too.
  const MapDefinition blank;
  EXPECT_EQ(MapFile::Parse(MapFile::Write(blank), "blank.json").map, blank);
}

TEST_F(MapFileTest, OneListItemPerLine) {
  const std::string text = MapFile::Write(FullMap());
  // The search text fixes the layout: the list's key is indented by two spaces, and each item sits
  // compactly on its own line, indented by four. It also needs "template" to be the first key of
  // the item.
  EXPECT_NE(text.find("\n  \"placedAssets\": [\n    {\"template\":\"Tests/Maps/BW_Crate\""),
            std::string::npos)
      << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(MapFileTest, UnknownTemplatesAndCataloguesReadAsNoneWithANote) {
  // nlohmann::json sorts object keys by default, so the dumped text has another key order than
  // Write produced. Parse must therefore find fields by name and not by position.
  auto j = nlohmann::json::parse(MapFile::Write(FullMap()));
  j["placedAssets"][0]["template"] = "Tests/Maps/Gone";
  j["assetCatalog"] = "Tests/Maps/NoSuchCatalog";
  const MapFileReadResult read = MapFile::Parse(j.dump(), "renamed.json");
  EXPECT_EQ(read.map.PlacedAssets()[0].Template(), nullptr);
  EXPECT_EQ(read.map.AssetCatalog(), nullptr);
  // This has to be an ASSERT, since the lines below index into the notes and would run past the
  // end if one were missing.
  ASSERT_EQ(read.notes.size(), 2u);
  // In file order: the catalogue comes before the placements.
  EXPECT_EQ(read.notes[0].rfind("assetCatalog: ", 0), 0u) << read.notes[0];
  // rfind with position 0 can match at the start alone, so this tests for a prefix. The prefix is
  // the path of the field, including its list index.
  EXPECT_EQ(read.notes[1].rfind("placedAssets[0].template: ", 0), 0u) << read.notes[1];
}

TEST_F(MapFileTest, BadFilesNameWhatIsWrong) {
  const auto written = nlohmann::json::parse(MapFile::Write(FullMap()));
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* expected;
  };
  // Each entry breaks one thing in a valid file and gives a part of the message to look for.
  // Faults in nested items must carry the path to the item, as in placedAssets[1].
  const std::vector<Case> cases = {
      {"missing field", [](auto& j) { j.erase("markers"); }, "missing field \"markers\""},
      {"missing nested field", [](auto& j) { j["placedAssets"][1].erase("kind"); },
       "field \"placedAssets[1]\": missing field \"kind\""},
      {"wrong kind", [](auto& j) { j["seed"] = "seven"; }, "field \"seed\": expected an integer"},
      {"unknown name", [](auto& j) { j["theme"] = "Lunar"; }, "unknown name \"Lunar\""},
      {"zero grid size", [](auto& j) { j["gridSize"] = 0; }, "invalid bounds"},
      {"negative grid size", [](auto& j) { j["gridSize"] = -2; }, "invalid bounds"},
      {"too many cells",
       [](auto& j) {
         // Extents are half sizes, so 4000 at a cell size of 2 m is 4000 cells on the x side, well
         // over the limit.
         j["bounds"]["extents"] = {4000, 4, 27};
       },
       "at most 1024 cells on a side"},
      {"not a map", [](auto& j) { j["format"] = "brasswold-save"; }, "not a map file"},
      {"future version", [](auto& j) { j["version"] = 9; }, "version 9 is not known"},
      {"not an object", [](auto& j) { j = nlohmann::json::array(); }, "expected an object"},
      {"bad waypoint", [](auto& j) { j["connections"][0]["waypoints"][1] = {1}; },
       "connections[0].waypoints[1]"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so the changes do not add up.
    nlohmann::json j = written;
    c.change(j);
    try {
      MapFile::Parse(j.dump(), "bad.json");
      // ADD_FAILURE records the failure and carries on, so the remaining cases still run.
      // EXPECT_THROW would not give access to the message that is checked below.
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const MapFileError& e) {
      const std::string message = e.what();
      // The name passed to Parse opens the message, so an error can be traced to its file.
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
  }
  EXPECT_THROW(MapFile::Parse("{\"format\": ", "cut.json"), MapFileError);
  EXPECT_THROW(MapFile::Parse("", "empty.json"), MapFileError);
  // The number is too large for a double. nlohmann::json reports that as out_of_range and not as
  // parse_error, and it must still arrive as a MapFileError.
  EXPECT_THROW(MapFile::Parse("{\"seed\": 88888888888888e8888888}", "huge.json"), MapFileError);
  EXPECT_THROW(MapFile::Load("/nonexistent/dir/x.json"), MapFileError);
}

TEST_F(MapFileTest, SaveReplacesTheFileWhole) {
  const std::string path = ::testing::TempDir() + "/map_file_test_save.json";
  MapFile::Save(FullMap(), path);
  // FullMap() builds a new map on each call, so this compares values and not one object with
  // itself.
  EXPECT_EQ(MapFile::Load(path).map, FullMap());
  // Save does not create missing directories; it reports the failure as Load does.
  EXPECT_THROW(MapFile::Save(FullMap(), "/nonexistent/dir/x.json"), MapFileError);
}

}  // namespace
}  // namespace brasswold::maps

// Resources: loading by path, shared identity, references and their cycles, loaders, the test
// seams, malformed files and ValidateAll.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "tests/engine/assets/test_types.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;
using engine::assets::AssetError;
using engine::assets::Color;
using engine::assets::OrderedJson;
using engine::assets::Resources;
using engine::core::LogCapture;
using engine::core::LogLevel;
using namespace testassets;

// Expected error texts are built from this same string, since a message begins with the root as it
// was set.
const std::string kFixtures = std::string(BRASSWOLD_SOURCE_DIR) + "/tests/engine/assets/fixtures";

// Resources keeps its cache, root, types and loaders for the whole process, so each test has to
// set that state up and put it back. The tests depend on this fixture for their independence of
// one another.
class AssetResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Repeated before each test because the registrations are shared and one test takes the Clip
    // loader away. Registering the same type under the same name again must therefore be harmless.
    RegisterTestAssets();
    // The counter is shared by the tests, so it starts from zero here; the expected counts below
    // are totals for one test.
    ClipLoaderCalls() = 0;
    Resources::SetRoot(kFixtures);
  }
  void TearDown() override {
    // Drops the cached assets together with the overrides and removals a test made, so that the
    // next test reads the files.
    Resources::UnloadAll();
    Resources::SetRoot("");
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }

  // A fresh folder of its own, made the resource root.
  std::string UseScratchRoot() {
    // The process id and the test name keep test processes running side by side out of each
    // other's folder. The name is built once for each test, and TearDown removes the folder only
    // if one was made.
    if (scratch_.empty()) {
      scratch_ = (fs::temp_directory_path() /
                  ("bw_assets_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
    }
    // Emptied on each call, so a second call in the same test starts with no files from the first.
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    Resources::SetRoot(scratch_);
    return scratch_;
  }
  void WriteFile(const std::string& path, const std::string& text) {
    // The path is a resource path, without root or extension: "Copy/Mode" becomes Copy/Mode.json
    // under the current root. Calling this before UseScratchRoot would write into the fixtures.
    const fs::path file = fs::path(Resources::Root()) / (path + ".json");
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and a load on the next line sees all of it.
    std::ofstream(file) << text;
  }

  std::string scratch_;
};

TEST_F(AssetResources, LoadAppliesDefaultsAndClampsAndIgnoresUnknownKeys) {
  auto empty = Resources::Load<Mode>("Modes/Empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->displayName, "Annihilation");
  EXPECT_EQ(empty->matchDuration, 180.f);
  EXPECT_EQ(empty->teamSize, 3);
  EXPECT_EQ(empty->supported, Modes::Annihilation);

  auto clamped = Resources::Load<Mode>("Modes/Clamped");
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->matchDuration, 1.f);
  EXPECT_EQ(clamped->countdownDuration, 0.f);
  EXPECT_EQ(clamped->scoreTarget, 1);
  EXPECT_EQ(clamped->teamSize, 8);
  EXPECT_EQ(clamped->spread, 45.f);
  // The path is the one given to Load, with neither root nor extension, and the name is its last
  // part.
  EXPECT_EQ(clamped->path(), "Modes/Clamped");
  EXPECT_EQ(clamped->name(), "Clamped");
}

TEST_F(AssetResources, NestedRecordsArraysAndOptionalRecordsAreReadWithTheirOwnDefaults) {
  auto blaster = Resources::Load<Weapon>("Weapons/Blaster");
  ASSERT_TRUE(blaster);
  EXPECT_EQ(blaster->pattern.range, 9.f);
  EXPECT_EQ(blaster->pattern.hits, 1);
  EXPECT_EQ(blaster->pattern.radii, (std::vector<float>{1.5f, 0.f, 2.f}));
  EXPECT_EQ(blaster->pattern.offset, Vector3(0, 1.25f, -0.5f));
  // An optional record that is absent stays empty, unlike the plain pattern above, which exists in
  // each weapon whatever the file says.
  EXPECT_FALSE(blaster->alternate.has_value());
  EXPECT_EQ(blaster->color, Color(1.f, 128 / 255.f, 0.f, 128 / 255.f));
  EXPECT_EQ(blaster->size, Vector2(0.5f, 2.f));
  EXPECT_EQ(blaster->kinds, (std::vector<Kind>{Kind::SoloFFA, Kind::ReactorRush}));

  auto lance = Resources::Load<Weapon>("Weapons/Lance");
  ASSERT_TRUE(lance);
  EXPECT_EQ(lance->pattern.range, 0.f) << "a nested record's clamps apply too";
  EXPECT_EQ(lance->pattern.hits, 1);
  EXPECT_EQ(lance->pattern.radii, (std::vector<float>{0.f, 3.f}));
  ASSERT_TRUE(lance->alternate.has_value());
  EXPECT_EQ(lance->alternate->range, 2.5f);
  // This is the default offset of Pattern, (0, 0.4, 0), so a record reached through an optional
  // holds the same default as a nested one.
  EXPECT_EQ(lance->alternate->offset, Vector3(0, 0.4f, 0));
  EXPECT_EQ(lance->color, Color(0.25f, 0.5f, 0.75f, 1.f));
  EXPECT_FALSE(lance->clip);
}

TEST_F(AssetResources, TwoLoadsOfOnePathAndTwoReferencesToOneAssetGiveOneObject) {
  auto recruit = Resources::Load<Loadout>("Loadouts/Recruit");
  auto again = Resources::Load<Loadout>("Loadouts/Recruit");
  ASSERT_TRUE(recruit);
  // Comparing shared pointers compares addresses, so this asks for one object and not for two with
  // equal values.
  EXPECT_EQ(recruit, again);

  auto scout = Resources::Load<Loadout>("Loadouts/Scout");
  ASSERT_TRUE(scout);
  ASSERT_TRUE(recruit->weapon);
  // Two separate loads meet in the cache: the weapon was read for the first loadout and is handed
  // to the second, so a change to it is seen through both.
  EXPECT_EQ(recruit->weapon, scout->weapon);
  EXPECT_EQ(recruit->weapon, Resources::Load<Weapon>("Weapons/Blaster"));
}

TEST_F(AssetResources, ReferenceCyclesResolveToTheSameObjectsAndRunEachHookOnceWhenAllIsRead) {
  auto loadout = Resources::Load<Loadout>("Loadouts/Recruit");
  ASSERT_TRUE(loadout);
  ASSERT_TRUE(loadout->hero);
  // The loadout refers to a hero that refers back to it. The inner reference has to find the
  // object still being read; starting a new read there would recurse without end or make a second
  // loadout.
  EXPECT_EQ(loadout->hero->loadout, loadout);
  EXPECT_EQ(loadout->hero, Resources::Load<Hero>("Heroes/Recruit"));

  // Both objects are in one cycle and each is reached twice, once directly and once through the
  // other, yet its hook runs a single time.
  EXPECT_EQ(loadout->loadedCalls, 1);
  EXPECT_EQ(loadout->hero->loadedCalls, 1);
  EXPECT_EQ(loadout->heroIdSeenOnLoad, "recruit")
      << "OnLoaded runs after the referenced hero is read";
  Resources::Load<Loadout>("Loadouts/Recruit");
  EXPECT_EQ(loadout->loadedCalls, 1) << "a cached asset is not loaded again";
}

TEST_F(AssetResources, ArraysOfReferencesKeepOrderNullsAndIdentity) {
  auto catalog = Resources::Load<Catalog>("Catalog");
  ASSERT_TRUE(catalog);
  ASSERT_EQ(catalog->heroes.size(), 4u);
  EXPECT_EQ(catalog->heroes[0], Resources::Load<Hero>("Heroes/Recruit"));
  // A null entry keeps its place, so indices in the file and in the vector agree. The hero listed
  // twice is one object at 0 and 3.
  EXPECT_EQ(catalog->heroes[1], nullptr);
  EXPECT_EQ(catalog->heroes[2], Resources::Load<Hero>("Heroes/Scout"));
  EXPECT_EQ(catalog->heroes[3], catalog->heroes[0]);
  EXPECT_EQ(catalog->idsSeenOnLoad,
            (std::vector<std::string>{"recruit", "<none>", "scout", "recruit"}));
}

TEST_F(AssetResources, UnloadAllFreesReferenceCyclesNobodyHolds) {
  // Each shared pointer returned by Load is gone at the end of its statement, so only the cache,
  // and the references between assets, keep the objects alive from here on.
  std::weak_ptr<Loadout> loadout = Resources::Load<Loadout>("Loadouts/Recruit");
  std::weak_ptr<Hero> hero = Resources::Load<Hero>("Heroes/Recruit");
  std::weak_ptr<Weapon> weapon = Resources::Load<Weapon>("Weapons/Blaster");
  ASSERT_FALSE(loadout.expired());
  Resources::UnloadAll();
  // Loadout and hero hold each other, so emptying the cache would leave both counts at one or
  // more. That they expire shows that UnloadAll also cuts the references inside assets nobody
  // holds.
  EXPECT_TRUE(loadout.expired());
  EXPECT_TRUE(hero.expired());
  EXPECT_TRUE(weapon.expired());
}

TEST_F(AssetResources, UnloadAllLeavesAssetsThatAreStillHeldIntact) {
  auto hero = Resources::Load<Hero>("Heroes/Recruit");
  std::weak_ptr<Catalog> catalog = Resources::Load<Catalog>("Catalog");
  Resources::UnloadAll();
  // The catalog points to the hero, but the hero does not lead to the catalog, so nothing outside
  // holds it and it goes. What the held hero reaches stays whole: its loadout, the weapon and the
  // clip.
  EXPECT_TRUE(catalog.expired());
  ASSERT_TRUE(hero->loadout);
  EXPECT_EQ(hero->loadout->hero, hero);
  ASSERT_TRUE(hero->loadout->weapon);
  EXPECT_TRUE(hero->loadout->weapon->clip);

  // A fresh load after UnloadAll reads new objects.
  auto reloaded = Resources::Load<Hero>("Heroes/Recruit");
  // The old hero is still alive, so its address cannot be reused and unequal pointers mean a new
  // object.
  EXPECT_NE(reloaded, hero);
  hero->loadout.reset();  // the held cycle is ours to break
}

TEST_F(AssetResources, MissingPathsAndWrongTypesGiveNone) {
  EXPECT_EQ(Resources::Load<Mode>("Modes/Missing"), nullptr);
  EXPECT_FALSE(Resources::IsLoaded("Modes/Missing"));
  {
    LogCapture log;
    // A wrong type gives null and a warning, where a reference of the wrong type in a file throws.
    // Code that loads directly has to check the pointer.
    EXPECT_EQ(Resources::Load<Weapon>("Modes/Full"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Modes/Full\" is a TestMode, not a TestWeapon"));
  }
  auto mode = Resources::Load<Mode>("Modes/Full");
  ASSERT_TRUE(mode) << "a wrong-type load does not spoil the asset";
  // Asking for the base type gives the same object, since a TestMode is a DataAsset; only an
  // unrelated type is refused.
  EXPECT_EQ(Resources::Load<engine::assets::DataAsset>("Modes/Full"), mode);
  {
    LogCapture log;
    EXPECT_EQ(Resources::Load<Clip>("Modes/Full"), nullptr);
  }
  {
    LogCapture log;
    // This path would lead back to a file that exists, so it is refused for its form and not for
    // want of a file. A leading slash is refused too, and each attempt logs one error, which gives
    // the count of 2.
    EXPECT_EQ(Resources::Load<Mode>("../fixtures/Modes/Full"), nullptr);
    EXPECT_EQ(Resources::Load<Mode>("/Modes/Full"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  }
}

TEST_F(AssetResources, AMissingFileIsLookedUpAgainOnTheNextLoad) {
  UseScratchRoot();
  // The miss must not be remembered: the same path succeeds as soon as the file is there, without
  // UnloadAll in between.
  EXPECT_EQ(Resources::Load<Mode>("Late"), nullptr);
  WriteFile("Late", R"({"$type": "TestMode", "teamSize": 2})");
  auto late = Resources::Load<Mode>("Late");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->teamSize, 2);
}

TEST_F(AssetResources, ToJsonWritesTheTypeThenFieldsInDeclarationOrderAndRoundTrips) {
  auto full = Resources::Load<Mode>("Modes/Full");
  ASSERT_TRUE(full);
  // "$type" is not among the declared fields; ToJson puts it in front so that the text can be
  // loaded again as a file of its own.
  const OrderedJson json = Resources::ToJson(*full);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"$type", "modeKind", "displayName", "matchDuration",
                                            "countdownDuration", "scoreTarget", "teamSize",
                                            "spread", "precise", "seed", "enabled", "supported"}));
  EXPECT_EQ(json["$type"], "TestMode");
  EXPECT_EQ(json["modeKind"], "SoloFFA");
  EXPECT_EQ(json["seed"], 9007199254740993LL);

  auto weapon = Resources::Load<Weapon>("Weapons/Blaster");
  const OrderedJson weaponJson = Resources::ToJson(*weapon);
  EXPECT_EQ(weaponJson["clip"], "Clips/Shot") << "a loader resource is written by its path";
  // References are written as paths and a null stays null in its place, so the array keeps its
  // length when it is read back.
  EXPECT_EQ(weaponJson["extraClips"], OrderedJson::array({"Clips/Shot", nullptr, "Clips/Echo"}));
  const OrderedJson loadoutJson = Resources::ToJson(*Resources::Load<Loadout>("Loadouts/Recruit"));
  EXPECT_EQ(loadoutJson["hero"], "Heroes/Recruit");
  EXPECT_EQ(loadoutJson["weapon"], "Weapons/Blaster");

  // Written files load back to the same values and write the same text.
  UseScratchRoot();
  // The copies get paths not used before, so the cache cannot answer with the originals and the
  // written text is really read.
  WriteFile("Copy/Mode", json.dump(2));
  WriteFile("Copy/Weapon", weaponJson.dump(2));
  auto modeCopy = Resources::Load<Mode>("Copy/Mode");
  auto weaponCopy = Resources::Load<Weapon>("Copy/Weapon");
  ASSERT_TRUE(modeCopy);
  ASSERT_TRUE(weaponCopy);
  // Comparing the written forms covers all declared fields at once; the two checks after it
  // compare the values in memory, where a loss in both writings would still show.
  EXPECT_EQ(Resources::ToJson(*modeCopy), json);
  EXPECT_EQ(Resources::ToJson(*weaponCopy), weaponJson);
  EXPECT_EQ(modeCopy->precise, full->precise);
  EXPECT_EQ(weaponCopy->color, weapon->color);
}

TEST_F(AssetResources, LoaderKindsAreLoadedOnceSharedAndUsedByReferences) {
  auto shot = Resources::Load<Clip>("Clips/Shot");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->path, "Clips/Shot");
  EXPECT_EQ(Resources::Load<Clip>("Clips/Shot"), shot);
  // Two loads, one call: the second was answered from the cache.
  EXPECT_EQ(ClipLoaderCalls(), 1);

  auto weapon = Resources::Load<Weapon>("Weapons/Blaster");
  EXPECT_EQ(weapon->clip, shot);
  ASSERT_EQ(weapon->extraClips.size(), 3u);
  EXPECT_EQ(weapon->extraClips[0], shot);
  EXPECT_EQ(weapon->extraClips[1], nullptr);
  EXPECT_EQ(weapon->extraClips[2], Resources::Load<Clip>("Clips/Echo"));
  // Blaster names Clips/Shot twice and Clips/Echo once. Shot was cached, so only Echo reached the
  // loader, and the direct load of Echo in the check above found it cached as well: 1 + 1 = 2.
  EXPECT_EQ(ClipLoaderCalls(), 2);

  // What the loader does not know is missing, and asked again next time.
  EXPECT_EQ(Resources::Load<Clip>("Music/Theme"), nullptr);
  EXPECT_EQ(Resources::Load<Clip>("Music/Theme"), nullptr);
  // A miss is not cached, so both loads of Music/Theme reached the loader: 2 + 2 = 4.
  EXPECT_EQ(ClipLoaderCalls(), 4);
}

// A plain type that is no DataAsset and has no loader, so Load has no way to make one.
struct Unloadable {};

TEST_F(AssetResources, AKindWithoutALoaderIsNoneForLoadAndAnErrorForAReference) {
  {
    LogCapture log;
    // A direct load reports the missing loader in the log and returns null. Below, the same lack
    // behind a reference throws, because the asset holding the reference could not be completed.
    EXPECT_EQ(Resources::Load<Unloadable>("Anything"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no loader is registered for"));
  }
  Resources::RemoveLoader<Clip>();
  try {
    Resources::Load<Weapon>("Weapons/Blaster");
    FAIL() << "a clip reference without a clip loader must fail";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()),
              kFixtures +
                  "/Weapons/Blaster.json: field \"clip\": no loader is registered for "
                  "testassets::Clip resources (\"Clips/Shot\")");
  }
  // The weapon was partly read when its clip failed, and must not stay in the cache where a later
  // load would find it.
  EXPECT_FALSE(Resources::IsLoaded("Weapons/Blaster"));
}

TEST_F(AssetResources, OverrideAndRemoveSwapAssetsUntilUnloadAll) {
  auto custom = std::make_shared<Weapon>();
  // The object does not come from a file, so its fields get their declared defaults here before
  // the test changes one.
  engine::assets::ApplyDefaults(*custom);
  custom->size = Vector2(7, 7);
  Resources::Override<Weapon>("Weapons/Blaster", custom);
  // Override gives the object the path and name a loaded one would have, so the caller does not
  // set them.
  EXPECT_EQ(custom->path(), "Weapons/Blaster");
  EXPECT_EQ(custom->name(), "Blaster");
  EXPECT_EQ(Resources::Load<Weapon>("Weapons/Blaster"), custom);
  EXPECT_EQ(Resources::Load<Loadout>("Loadouts/Recruit")->weapon, custom)
      << "references resolve through overrides";

  // A removed path counts as missing even though its file is there, until UnloadAll lifts the
  // removal.
  Resources::Remove("Modes/Full");
  EXPECT_EQ(Resources::Load<Mode>("Modes/Full"), nullptr) << "removed although the file exists";

  auto clip = std::make_shared<Clip>(Clip{"fake"});
  Resources::Override<Clip>("Clips/Shot", clip);
  EXPECT_EQ(Resources::Load<Clip>("Clips/Shot"), clip);
  // The loader was not asked at all: the loadout's weapon came from the override, so Blaster's own
  // file and its clips were not read, and the clip load found its override.
  EXPECT_EQ(ClipLoaderCalls(), 0);

  Resources::UnloadAll();
  // The test still holds the custom weapon, so a different pointer means one newly read from the
  // file.
  EXPECT_NE(Resources::Load<Weapon>("Weapons/Blaster"), custom);
  EXPECT_TRUE(Resources::Load<Mode>("Modes/Full"));
  EXPECT_NE(Resources::Load<Clip>("Clips/Shot"), clip);
}

TEST_F(AssetResources, RemovingAReferencedAssetMakesReferencesToItFail) {
  Resources::Remove("Weapons/Blaster");
  // The scout's loadout refers to the removed weapon. A direct load of a removed path gives null,
  // but a reference must resolve, so here the whole load fails.
  EXPECT_THROW(Resources::Load<Loadout>("Loadouts/Scout"), AssetError);
}

TEST_F(AssetResources, RegistrationClashesAreRefused) {
  // A type and its name belong together one to one. Repeating the same pair is accepted, while a
  // second name for a type, or a second type for a name, is a mistake in the program and gives
  // std::logic_error.
  EXPECT_NO_THROW(Resources::RegisterType<Mode>("TestMode"));
  EXPECT_THROW(Resources::RegisterType<Mode>("OtherMode"), std::logic_error);
  EXPECT_THROW(Resources::RegisterType<Weapon>("TestMode"), std::logic_error);
}

struct AutoNamed : engine::assets::DataAsset {
  // With this name the type can be registered by Load itself; a type without it has to be passed
  // to RegisterType first.
  static constexpr std::string_view kAssetType = "TestAutoNamed";
  int32_t value;
  static void DescribeFields(engine::assets::FieldList<AutoNamed>& f) {
    f.Int("value", &AutoNamed::value, 4);
  }
};

TEST_F(AssetResources, ATypeWithANameRegistersOnItsFirstLoad) {
  UseScratchRoot();
  WriteFile("Auto", R"({"$type": "TestAutoNamed"})");
  // Declaring the name registers nothing yet. It is the load with AutoNamed as its type that does,
  // before "$type" is looked up in the file.
  EXPECT_EQ(Resources::FindType("TestAutoNamed"), nullptr);
  auto asset = Resources::Load<AutoNamed>("Auto");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->value, 4);
  EXPECT_NE(Resources::FindType("TestAutoNamed"), nullptr);
}

// Each case is a small set of files; loading `load` (and ValidateAll) must fail with exactly
// `message`, where {root} stands for the resource root.
struct MalformedCase {
  const char* name;
  // Pairs of resource path and file text. The paths have no extension, since WriteFile adds it.
  std::vector<std::pair<std::string, std::string>> files;
  std::string load;  // loaded as a TestLoadout when it starts with "L", else as a TestMode
  std::string message;
};

// GoogleTest calls this to show the parameter when it reports a case; without it the output would
// be the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes its set-up, clean-up and scratch folder from AssetResources and adds only the parameter.
class AssetErrors : public AssetResources, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(AssetErrors, NameTheFileTheFieldAndTheProblem) {
  const MalformedCase& c = GetParam();
  const std::string root = UseScratchRoot();
  for (const auto& [path, text] : c.files) WriteFile(path, text);
  std::string expected = c.message;
  // The length 6 is that of "{root}". The message has to contain the placeholder: without it find
  // gives npos, and replace throws std::out_of_range.
  expected.replace(expected.find("{root}"), 6, root);

  auto load = [&] {
    if (c.load[0] == 'L') {
      Resources::Load<Loadout>(c.load);
    } else {
      Resources::Load<Mode>(c.load);
    }
  };
  try {
    load();
    FAIL() << "loading must fail";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // None of the files in the case may stay cached, not even those that read well by themselves,
  // such as M in ReferenceToAnotherType. A load keeps everything it read or nothing.
  for (const auto& file : c.files) {
    EXPECT_FALSE(Resources::IsLoaded(file.first)) << file.first << " must not stay half-read";
  }
  try {
    // Must end in the same message although it walks the files in path order. In
    // ErrorInAReferencedFile it begins with H, follows its loadout to L and from there reaches W,
    // where the error is.
    Resources::ValidateAll();
    FAIL() << "ValidateAll must fail";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

const char* const kGoodWeapon = R"({"$type": "TestWeapon"})";

// The messages are compared in full, so a change of wording in the reader needs a change here. In
// BadJson, column 35 is the closing brace standing where the value of teamSize belongs. In
// BadColour, "#12345" has five digits, and only six or eight are accepted. The function at the end
// turns each case's name into the test's name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Malformed, AssetErrors,
    ::testing::Values(
        MalformedCase{"BadJson",
                      {{"BW_Mode_X", R"({"$type": "TestMode", "teamSize": })"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: invalid JSON: parse error at line 1, column 35: "
                      "syntax error while parsing value - unexpected '}'; expected '[', '{', or a "
                      "literal"},
        MalformedCase{"WrongJsonType",
                      {{"BW_Mode_X", R"({"$type": "TestMode", "teamSize": "three"})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: field \"teamSize\": expected an integer, got "
                      "\"three\""},
        MalformedCase{"FractionForAnInteger",
                      {{"BW_Mode_X", R"({"$type": "TestMode", "scoreTarget": 2.5})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: field \"scoreTarget\": expected an integer, got 2.5"},
        MalformedCase{"UnknownEnumName",
                      {{"BW_Mode_X", R"({"$type": "TestMode", "modeKind": "Hunt"})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: field \"modeKind\": unknown name \"Hunt\" (expected "
                      "one of Annihilation, ReactorRush, SoloFFA, BattleRoyale)"},
        MalformedCase{"MissingType",
                      {{"BW_Mode_X", R"({"teamSize": 2})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: missing \"$type\""},
        MalformedCase{"UnregisteredType",
                      {{"BW_Mode_X", R"({"$type": "GameMode"})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: field \"$type\": unknown asset type \"GameMode\""},
        MalformedCase{"TypeNotAString",
                      {{"BW_Mode_X", R"({"$type": 3})"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: field \"$type\": expected an asset type name, got 3"},
        MalformedCase{"NotAnObject",
                      {{"BW_Mode_X", R"([{"$type": "TestMode"}])"}},
                      "BW_Mode_X",
                      "{root}/BW_Mode_X.json: expected an object with a \"$type\", got an array"},
        MalformedCase{"ReferenceNotAPath",
                      {{"L", R"({"$type": "TestLoadout", "weapon": 5})"}},
                      "L",
                      "{root}/L.json: field \"weapon\": expected a resource path or null, got 5"},
        MalformedCase{"ReferenceToAMissingResource",
                      {{"L", R"({"$type": "TestLoadout", "weapon": "Weapons/Gone"})"}},
                      "L",
                      "{root}/L.json: field \"weapon\": no resource \"Weapons/Gone\""},
        MalformedCase{"ReferenceOutsideTheRoot",
                      {{"L", R"({"$type": "TestLoadout", "weapon": "../W"})"}},
                      "L",
                      "{root}/L.json: field \"weapon\": invalid resource path \"../W\""},
        MalformedCase{"ReferenceToAnotherType",
                      {{"L", R"({"$type": "TestLoadout", "weapon": "M"})"},
                       {"M", R"({"$type": "TestMode"})"}},
                      "L",
                      "{root}/L.json: field \"weapon\": \"M\" is a TestMode, not a TestWeapon"},
        // The error inside a referenced file names that file; and the assets read before it
        // in the same load (the hero, whose loadout is L) are not kept half-done.
        MalformedCase{"ErrorInAReferencedFile",
                      {{"L", R"({"$type": "TestLoadout", "hero": "H", "weapon": "W"})"},
                       {"H", R"({"$type": "TestHero", "id": "h", "loadout": "L"})"},
                       {"W", R"({"$type": "TestWeapon", "pattern": {"radii": [1, "x"]}})"}},
                      "L",
                      "{root}/W.json: field \"pattern.radii[1]\": expected a number, got \"x\""},
        MalformedCase{"ErrorAfterACycleClosed",
                      {{"L", R"({"$type": "TestLoadout", "hero": "H", "mass": "heavy"})"},
                       {"H", R"({"$type": "TestHero", "id": "h", "loadout": "L"})"}},
                      "L",
                      "{root}/L.json: field \"mass\": expected a number, got \"heavy\""},
        MalformedCase{"BadVectorAndColourInAReferencedAsset",
                      {{"L", R"({"$type": "TestLoadout", "weapon": "W"})"},
                       {"W", R"({"$type": "TestWeapon", "size": [1, 2, 3]})"}},
                      "L",
                      "{root}/W.json: field \"size\": expected a 2D vector [x, y], got an array "
                      "of 3"},
        MalformedCase{"BadColour",
                      {{"L", R"({"$type": "TestLoadout", "weapon": "W"})"},
                       {"W", R"({"$type": "TestWeapon", "color": "#12345"})"}},
                      "L",
                      "{root}/W.json: field \"color\": expected a colour [r, g, b, a] or "
                      "\"#RRGGBB[AA]\", got \"#12345\""}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_F(AssetResources, ValidateAllLoadsEveryFileUnderTheRoot) {
  // The fixtures contain a reference cycle and null references, so both must count as valid.
  EXPECT_NO_THROW(Resources::ValidateAll());
  for (const char* path : {"Catalog", "Modes/Empty", "Modes/Clamped", "Modes/Full",
                           "Weapons/Blaster", "Weapons/Lance", "Heroes/Scout", "Loadouts/Scout"}) {
    // Validation leaves what it read in the cache, so later loads of these paths need no file.
    EXPECT_TRUE(Resources::IsLoaded(path)) << path;
  }
}

TEST_F(AssetResources, ValidateAllReportsTheFirstBadFileInPathOrder) {
  const std::string root = UseScratchRoot();
  WriteFile("A/Good", R"({"$type": "TestMode"})");
  WriteFile("B/Bad", R"({"$type": "TestMode", "enabled": "yes"})");
  // This file is bad as well but comes later in path order, so its unknown type must not be what
  // is reported.
  WriteFile("C/Bad", R"({"$type": "Nope"})");
  std::ofstream(root + "/notes.txt") << "not an asset";
  try {
    Resources::ValidateAll();
    FAIL() << "must fail";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()),
              root + "/B/Bad.json: field \"enabled\": expected true or false, got \"yes\"");
  }
  // Each file is a load of its own: the failure of B/Bad discards what that load read and leaves
  // the earlier, finished A/Good in the cache.
  EXPECT_TRUE(Resources::IsLoaded("A/Good"));
}

TEST_F(AssetResources, ValidateAllRefusesAMissingRoot) {
  // A root that does not exist is an error. Taken for an empty folder, it would let a mistyped
  // path pass as valid.
  Resources::SetRoot(kFixtures + "/does-not-exist");
  EXPECT_THROW(Resources::ValidateAll(), AssetError);
}

TEST_F(AssetResources, TheRootComesFromSetRootThenTheEnvironmentThenTheBuild) {
  const char* saved = std::getenv("BRASSWOLD_ASSETS_DIR");
  // The text is copied because changing the environment can invalidate the pointer from getenv.
  // Afterwards the pointer serves only to tell whether the variable was set.
  const std::string savedValue = saved ? saved : "";
  // An empty root takes back the one from SetUp, so that the environment and then the build
  // decide.
  Resources::SetRoot("");
  unsetenv("BRASSWOLD_ASSETS_DIR");
  // The environment and the build name the assets folder, and "/resources" is added to it. A root
  // given to SetRoot is used as it is, as the check with /tmp/bw-set shows.
  EXPECT_EQ(Resources::Root(), std::string(BRASSWOLD_ASSET_DIR) + "/resources");
  setenv("BRASSWOLD_ASSETS_DIR", "/tmp/bw-elsewhere", 1);
  EXPECT_EQ(Resources::Root(), "/tmp/bw-elsewhere/resources");
  // FileFor only puts the name together; neither the folder nor the file needs to exist.
  EXPECT_EQ(Resources::FileFor("Brasswold/CharacterCatalog"),
            "/tmp/bw-elsewhere/resources/Brasswold/CharacterCatalog.json");
  Resources::SetRoot("/tmp/bw-set");
  EXPECT_EQ(Resources::Root(), "/tmp/bw-set");
  // The environment belongs to the whole process, so later tests would see the changed value. A
  // variable that was absent is removed again and not set to empty. The checks above do not end
  // the test when they fail, so this point is reached.
  if (saved) {
    setenv("BRASSWOLD_ASSETS_DIR", savedValue.c_str(), 1);
  } else {
    unsetenv("BRASSWOLD_ASSETS_DIR");
  }
}

TEST_F(AssetResources, AThrowingHookFailsTheLoadAndKeepsNothing) {
  // Declares no kAssetType, so the test has to register it by hand before loading.
  struct Fussy : engine::assets::DataAsset {
    int32_t value;
    static void DescribeFields(engine::assets::FieldList<Fussy>& f) {
      f.Int("value", &Fussy::value);
    }
    void OnLoaded() override {
      // The hook runs after the fields are read, so it sees the -1 from the file and can reject
      // values that no single field rule covers.
      if (value < 0) throw AssetError(path() + ": negative");
    }
  };
  Resources::RegisterType<Fussy>("TestFussy");
  UseScratchRoot();
  WriteFile("F", R"({"$type": "TestFussy", "value": -1})");
  EXPECT_THROW(Resources::Load<Fussy>("F"), AssetError);
  // An asset whose hook threw is treated like one that failed to read: it is not in the cache, and
  // the next load would begin again from the file.
  EXPECT_FALSE(Resources::IsLoaded("F"));
}

}  // namespace

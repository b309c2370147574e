// The start check as the executable runs it (every file read, then the catalog and the modes as
// wholes) over the shipped assets with one file broken at a time: each break is refused before
// a match is played, and the message names the file and the field to mend.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/character_catalog.h"
#include "game/characters/weapon_definition.h"
#include "game/game.h"
#include "game/match/modes/battle_royale_settings.h"
#include "tests/fakes/authored_asset_copy.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold {
namespace {

using engine::assets::AssetError;
using engine::assets::Resources;
using nlohmann::json;
using testing::AuthoredAssetCopy;

// What the start refuses with, or "" when it starts.
std::string StartCheckError() {
  // Both checks share one try block, so the first AssetError ends the run and its text is the
  // whole result: when a single file fails in ValidateAll, CheckGameData never runs. An exception
  // of another type is not caught here and fails the test.
  try {
    Resources::ValidateAll();
    CheckGameData();
    return "";
  } catch (const AssetError& e) {
    return e.what();
  }
}

class StartCheck : public ::testing::Test {
 protected:
  // Each test begins from a fresh game, so nothing an earlier test left running can affect the
  // start check.
  void SetUp() override { testing::StartFreshGame(); }
  // Drops the cached catalog, so that one built from an edited copy is not handed to the next
  // test. TearDown also runs after a failed ASSERT.
  void TearDown() override { characters::CharacterCatalog::ResetCache(); }
};

TEST_F(StartCheck, TheShippedAssetsPass) {
  // The copy is left unedited. This is the baseline for the other tests: as the untouched assets
  // pass, a refusal there comes from the edit.
  AuthoredAssetCopy assets;
  EXPECT_EQ(StartCheckError(), "");
}

// The tables below fill this aggregate by position, so a change in the order of the fields must be
// made in every row as well.
struct Break {
  const char* name;
  const char* path;  // the asset edited, or deleted when `edit` is empty
  // A row that gives nullptr here gets an empty std::function, which tests as false in
  // ExpectRefused and selects the deletion.
  std::function<void(json&)> edit;
  // Given without the form that FileFor adds. In the tables here it equals `path` in every row:
  // the broken asset is also the one blamed.
  const char* file;     // the file the message must name
  const char* message;  // the rest of it, after "<file>: "
};

void ExpectRefused(const Break& b) {
  SCOPED_TRACE(b.name);
  // Made anew for each break and gone when the function returns, so the breaks of a table do not
  // pile up.
  AuthoredAssetCopy assets;
  if (b.edit) {
    assets.Edit(b.path, b.edit);
  } else {
    assets.Delete(b.path);
  }
  // The whole text is compared, so a changed word in a message fails its row. A start that wrongly
  // succeeds yields "" and fails too. EXPECT lets the caller's loop go on to the remaining rows,
  // and the trace above tells which one failed.
  EXPECT_EQ(StartCheckError(), Resources::FileFor(b.file) + ": " + b.message);
}

TEST_F(StartCheck, ABrokenCatalogIsRefusedNamingTheFileAndTheField) {
  // The expected texts depend on the shipped catalog. Entry 2 is the Alien, and its second mention
  // lands at heroes[21] because the list holds 21 entries, 0 to 20; adding a hero moves that
  // number. Entry 0 is the recruit, so erasing it removes the default hero. Of two equal ids, the
  // later entry is blamed.
  const Break breaks[] = {
      {"two heroes with one id, in another case", "Brasswold/Heroes/Alien",
       [](json& j) { j["id"] = "RECRUIT"; }, "Brasswold/Heroes/Alien",
       R"(field "id": "RECRUIT" is already the id of "Brasswold/Heroes/Recruit")"},
      {"one hero listed twice", "Brasswold/CharacterCatalog",
       [](json& j) { j["heroes"].push_back(j["heroes"][2]); }, "Brasswold/CharacterCatalog",
       R"(field "heroes[21]": "Brasswold/Heroes/Alien" is listed twice)"},
      {"a hero without an id", "Brasswold/Heroes/Scout", [](json& j) { j["id"] = ""; },
       "Brasswold/Heroes/Scout", R"(field "id": the hero has no id)"},
      {"a hero without a loadout", "Brasswold/Heroes/Scout",
       [](json& j) { j["loadout"] = nullptr; }, "Brasswold/Heroes/Scout",
       R"(field "loadout": hero "scout" has no loadout)"},
      {"a loadout without a weapon", "Brasswold/Heroes/Loadouts/Scout",
       [](json& j) { j["weapon"] = nullptr; }, "Brasswold/Heroes/Loadouts/Scout",
       R"(field "weapon": the loadout of hero "scout" has no weapon)"},
      {"a loadout without a body", "Brasswold/Heroes/Loadouts/Scout",
       [](json& j) { j["tank"] = nullptr; }, "Brasswold/Heroes/Loadouts/Scout",
       R"(field "tank": the loadout of hero "scout" has no body)"},
      {"a loadout of another id", "Brasswold/Heroes/Loadouts/Scout",
       [](json& j) { j["tankId"] = "ranger"; }, "Brasswold/Heroes/Loadouts/Scout",
       R"(field "tankId": "ranger" is not the id of its hero "scout")"},
      {"no hero at all", "Brasswold/CharacterCatalog", [](json& j) { j["heroes"] = json::array(); },
       "Brasswold/CharacterCatalog", R"(field "heroes": the catalog lists no hero)"},
      {"only missing entries", "Brasswold/CharacterCatalog",
       [](json& j) {
         // Null entries do not count as heroes: a list of length 2 gets the same message as an
         // empty one.
         j["heroes"] = json::array({nullptr, nullptr});
       },
       "Brasswold/CharacterCatalog", R"(field "heroes": the catalog lists no hero)"},
      {"no default hero", "Brasswold/CharacterCatalog", [](json& j) { j["heroes"].erase(0); },
       "Brasswold/CharacterCatalog",
       R"(field "heroes": no hero has the default id "recruit", which every profile plays when )"
       R"(its hero is missing)"},
      {"no catalog", "Brasswold/CharacterCatalog", nullptr, "Brasswold/CharacterCatalog",
       "the hero catalog is missing; no match can be played"},
  };
  for (const Break& b : breaks) ExpectRefused(b);
}

TEST_F(StartCheck, AModeThatCannotBeEnteredIsRefusedNamingTheFileAndTheField) {
  // Wraps an edit of one route into an edit of the whole routing file.
  const auto route = [](int index, std::function<void(json&)> edit) {
    // Captured by value, since the returned lambda is kept in the table after this call and its
    // parameters have ended.
    return [index, edit](json& j) { edit(j["routes"][index]); };
  };
  // The indices follow the order of the shipped routes: 0 gets the unbuilt scene, 1 is ReactorRush
  // and 3 is BattleRoyale. Reordering that file means changing these rows. An empty scene path and
  // an unknown one are told apart by their messages.
  const Break breaks[] = {
      {"a definition deleted", "BW_Mode_SoloFFA", nullptr, "BW_Mode_SoloFFA",
       "the definition of the SoloFFA mode is missing"},
      {"a definition of another kind", "BW_Mode_ReactorRush",
       [](json& j) { j["modeKind"] = "Annihilation"; }, "BW_Mode_ReactorRush",
       R"(field "modeKind": Annihilation in the definition of the ReactorRush mode)"},
      {"the routes deleted", "Brasswold/MatchSceneRouting", nullptr, "Brasswold/MatchSceneRouting",
       "the scene routes are missing"},
      {"a mode without a route", "Brasswold/MatchSceneRouting",
       [](json& j) { j["routes"].erase(3); }, "Brasswold/MatchSceneRouting",
       R"(field "routes": no route leads to the BattleRoyale mode)"},
      {"a route without a scene", "Brasswold/MatchSceneRouting",
       route(1, [](json& r) { r["scenePath"] = ""; }), "Brasswold/MatchSceneRouting",
       R"(field "routes[1].scenePath": the ReactorRush route names no scene)"},
      {"a route to a scene nobody built", "Brasswold/MatchSceneRouting",
       route(0, [](json& r) { r["scenePath"] = "Assets/Nowhere"; }), "Brasswold/MatchSceneRouting",
       R"(field "routes[0].scenePath": no scene "Assets/Nowhere" is built into this program)"},
  };
  for (const Break& b : breaks) ExpectRefused(b);
}

// Counts the rules leave unclamped stand as authored up to where no match could be played, and
// past it the file is refused like any malformed one.
TEST_F(StartCheck, CountsNoMatchCouldSurviveAreRefusedAndTheOthersStandAsAuthored) {
  const Break breaks[] = {
      {"a million emissions per attack", "Brasswold/Heroes/Weapons/Recruit",
       [](json& j) { j["attackPattern"]["count"] = 1000000; }, "Brasswold/Heroes/Weapons/Recruit",
       R"(field "attackPattern.count": value 1000000 is more than anything can use (at most 100))"},
      {"a million cubes dropped at each death", "BW_BattleRoyaleSettings",
       [](json& j) { j["baseDeathDrops"] = 1000000; }, "BW_BattleRoyaleSettings",
       R"(field "baseDeathDrops": value 1000000 is more than anything can use (at most 100))"},
      {"a million cubes at most", "BW_BattleRoyaleSettings",
       [](json& j) { j["maxDeathDrops"] = 1000000; }, "BW_BattleRoyaleSettings",
       R"(field "maxDeathDrops": value 1000000 is more than anything can use (at most 100))"},
  };
  for (const Break& b : breaks) ExpectRefused(b);

  // Declared after the loop, so it starts without the refused values. It must stay alive through
  // the loads below, which read the edited files.
  AuthoredAssetCopy assets;
  assets.Edit("Brasswold/Heroes/Weapons/Recruit", [](json& j) {
    j["attackPattern"]["count"] = characters::AttackPattern::kMostEmissions;
  });
  assets.Edit("BW_BattleRoyaleSettings", [](json& j) {
    // Only the upper end is refused: a negative count passes the check and comes back as -3, not
    // raised to 0.
    j["baseDeathDrops"] = -3;
    // Exactly the limit, which is still accepted; the refused rows above lie far beyond it.
    j["maxDeathDrops"] = match::modes::BattleRoyaleSettings::kMostDeathDrops;
  });
  // Asserted, because the values read below mean nothing if the start was refused.
  ASSERT_EQ(StartCheckError(), "");
  const auto weapon =
      Resources::Load<characters::WeaponDefinition>("Brasswold/Heroes/Weapons/Recruit");
  // Guards the dereferences in the next line: a missing weapon or pattern ends the test here
  // instead of crashing it.
  ASSERT_TRUE(weapon && weapon->Pattern());
  EXPECT_EQ(weapon->Pattern()->count, characters::AttackPattern::kMostEmissions);
  // The edit above spells the path out, so these expectations also rely on kResourcePath naming
  // that same asset.
  const auto settings = Resources::Load<match::modes::BattleRoyaleSettings>(
      match::modes::BattleRoyaleSettings::kResourcePath);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->BaseDeathDrops(), -3);
  EXPECT_EQ(settings->MaxDeathDrops(), match::modes::BattleRoyaleSettings::kMostDeathDrops);
}

}  // namespace
}  // namespace brasswold

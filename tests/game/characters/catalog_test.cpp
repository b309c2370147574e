// The hero catalog: lookups ignoring case, loadouts, labels, rarity labels and the cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/game.h"

namespace {

using brasswold::characters::CharacterCatalog;
using brasswold::characters::HeroDefinition;
using brasswold::characters::HeroRarity;
using brasswold::characters::TankLoadoutDefinition;
using engine::assets::Resources;

// Makes a hero with just enough for lookups and labels: its loadout carries the id, and its tank,
// weapon and other parts are null.
std::shared_ptr<HeroDefinition> MakeHero(const std::string& id, const std::string& name,
                                         HeroRarity rarity = HeroRarity::Rare) {
  auto loadout = std::make_shared<TankLoadoutDefinition>();
  auto hero = std::make_shared<HeroDefinition>();
  // No link back to the hero: the two would keep each other alive.
  loadout->Configure(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  hero->Configure(id, name, rarity, loadout);
  return hero;
}

// Builds a small catalog in memory and puts it in place of the real one, so lookups and labels are
// tested without reading assets. The tests about loading first clear that catalog and then write
// their own files to a temporary root.
class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
    catalog = std::make_shared<CharacterCatalog>();
    recruit = MakeHero("recruit", "Recruit");
    scoutLower = MakeHero("scout", "Scout");
    scoutUpper = MakeHero("SCOUT", "Shadow Scout");
    nameless = MakeHero("ghost", "");
    // Each entry but the plain recruit is an edge case: a null, two ids that differ only in case,
    // and a hero with an empty name. Their order decides which scout is found.
    catalog->Configure({nullptr, recruit, scoutLower, scoutUpper, nameless});
    // Label and Load are static, so they see this catalog only once it is injected.
    CharacterCatalog::InjectForTests(catalog);
  }
  void TearDown() override {
    // Forgotten first, so unloading frees the heroes and loadouts that refer to each other.
    CharacterCatalog::ResetCache();
    Resources::UnloadAll();
    // Some tests point the root at a temporary folder, and later tests must not look for their
    // assets there.
    Resources::SetRoot("");
    engine::core::Runtime::Reset();
  }
  std::shared_ptr<CharacterCatalog> catalog;
  std::shared_ptr<HeroDefinition> recruit, scoutLower, scoutUpper, nameless;
};

TEST_F(Catalog, FindsHeroesIgnoringCaseAndTheFirstMatchWins) {
  // The null entry comes first in the list, so each of these lookups has to step over it.
  EXPECT_EQ(catalog->FindHero("RECRUIT"), recruit);
  EXPECT_EQ(catalog->FindHero("Recruit"), recruit);
  // Both scouts match when case is ignored, and the earlier entry is returned.
  EXPECT_EQ(catalog->FindHero("sCoUt"), scoutLower);
  // The whole id has to match; a known id with an extra letter finds nothing.
  EXPECT_EQ(catalog->FindHero("recruits"), nullptr);
  EXPECT_EQ(catalog->FindHero(""), nullptr);
  EXPECT_EQ(catalog->Resolve("Recruit"), recruit->Loadout());
  EXPECT_EQ(catalog->Resolve("nobody"), nullptr);
}

TEST_F(Catalog, LabelsAreDisplayNamesOrTheIdItself) {
  EXPECT_EQ(CharacterCatalog::Label("RECRUIT"), "Recruit");
  // An unknown id comes back as it was given, so a caller has something to show.
  EXPECT_EQ(CharacterCatalog::Label("nobody"), "nobody");
  // This hero is found, but its empty name also falls back to the id.
  EXPECT_EQ(CharacterCatalog::Label("ghost"), "ghost");
  // Takes the injected catalog away, so that the label has to cope with having no catalog at all.
  CharacterCatalog::InjectForTests(nullptr);
  Resources::SetRoot(::testing::TempDir());  // no catalog there
  EXPECT_EQ(CharacterCatalog::Label("recruit"), "recruit");
}

TEST(HeroRarity, Labels) {
  // The last case lies outside the named rarities and is shown as its number.
  const std::pair<HeroRarity, const char*> cases[] = {
      {HeroRarity::Rare, "RARE"},           {HeroRarity::SuperRare, "SUPER RARE"},
      {HeroRarity::Epic, "EPIC"},           {HeroRarity::Mythic, "MYTHIC"},
      {HeroRarity::Legendary, "LEGENDARY"}, {static_cast<HeroRarity>(9), "9"}};
  for (const auto& [rarity, label] : cases) {
    EXPECT_EQ(brasswold::characters::RarityLabelOf(rarity), label);
  }
  HeroDefinition hero;
  hero.Configure("x", "X", HeroRarity::SuperRare, nullptr);
  EXPECT_EQ(hero.RarityLabel(), "SUPER RARE");
}

// A missing resource is looked for again by the next call; a found one is kept while it lives.
TEST_F(Catalog, LoadCachesWhatItFindsAndRetriesWhatItDoesNot) {
  // Without this the injected catalog would answer and the files would not be read.
  CharacterCatalog::ResetCache();
  const std::string root = ::testing::TempDir() + "bw_catalog_cache";
  // Clears what an interrupted earlier run may have left, since the first load must find nothing.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/Brasswold");
  Resources::SetRoot(root);
  EXPECT_EQ(CharacterCatalog::Load(), nullptr);
  {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load reads it.
    std::ofstream(root + "/Brasswold/CharacterCatalog.json")
        << R"({"$type": "CharacterCatalog", "heroes": [null]})";
  }
  std::shared_ptr<CharacterCatalog> found = CharacterCatalog::Load();
  ASSERT_NE(found, nullptr);
  // A null entry is kept and counted, so code that walks the heroes has to check for it.
  EXPECT_EQ(found->Heroes().size(), 1u);
  Resources::UnloadAll();
  EXPECT_EQ(CharacterCatalog::Load(), found);  // still alive: kept
  // Once nothing holds it, an unloaded catalog is read again.
  found.reset();
  Resources::UnloadAll();
  {
    // Two entries this time, so the count tells a fresh read from the old catalog.
    std::ofstream(root + "/Brasswold/CharacterCatalog.json")
        << R"({"$type": "CharacterCatalog", "heroes": [null, null]})";
  }
  ASSERT_NE(CharacterCatalog::Load(), nullptr);
  EXPECT_EQ(CharacterCatalog::Load()->Heroes().size(), 2u);
  std::filesystem::remove_all(root);
  // Program start (and every test) forgets an injected catalog too.
  CharacterCatalog::InjectForTests(catalog);
  EXPECT_EQ(CharacterCatalog::Load(), catalog);
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  Resources::UnloadAll();
  // The root still names the folder deleted above, so a null result shows that the injected
  // catalog was forgotten and not merely replaced.
  EXPECT_EQ(CharacterCatalog::Load(), nullptr);
}

// A hero whose references are broken is reported by the loader with the file and the field.
TEST_F(Catalog, BrokenHeroReferencesNameTheFileAndField) {
  CharacterCatalog::ResetCache();
  const std::string root = ::testing::TempDir() + "bw_catalog_broken";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/Brasswold/Heroes");
  {
    std::ofstream(root + "/Brasswold/CharacterCatalog.json")
        << R"({"$type": "CharacterCatalog", "heroes": ["Brasswold/Heroes/Lost"]})";
    // The catalog leads to this hero, and the hero to a loadout that does not exist. The error
    // must name this file, which holds the bad reference, along with the field.
    std::ofstream(root + "/Brasswold/Heroes/Lost.json")
        << R"({"$type": "HeroDefinition", "id": "lost", "loadout": "Brasswold/Nowhere"})";
  }
  Resources::SetRoot(root);
  try {
    CharacterCatalog::Load();
    // Reached only if nothing was thrown, which would otherwise let the test pass without checking
    // anything.
    ADD_FAILURE() << "a broken catalog loaded";
  } catch (const engine::assets::AssetError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Lost.json"), std::string::npos) << message;
    EXPECT_NE(message.find("loadout"), std::string::npos) << message;
  }
  std::filesystem::remove_all(root);
}

}  // namespace

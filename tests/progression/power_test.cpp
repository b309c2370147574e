// Hero power: levels from the store, limited to 1..11, and the factor they scale the player's
// hero by.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/game.h"
#include "game/progression/local_hero_progression.h"

namespace {

using brasswold::characters::CharacterCatalog;
using brasswold::characters::HeroDefinition;
using brasswold::progression::IHeroPowerLevels;
using brasswold::progression::LocalHeroProgression;

// Checks how a stored hero level becomes the level in play, and how a level becomes a multiplier.
// PowerLevel holds the stored value within 1 to 11, but only for a hero in the catalog; an unknown
// hero, or one with nothing stored, is level 1. The fixture therefore resets the runtime first and
// then injects a catalog whose single hero is "bear".
class Power : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
    auto catalog = std::make_shared<CharacterCatalog>();
    auto bear = std::make_shared<HeroDefinition>();
    bear->Configure("bear", "Bear", brasswold::characters::HeroRarity::Epic, nullptr);
    catalog->Configure({bear});
    CharacterCatalog::InjectForTests(catalog);
  }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(Power, LevelsComeFromTheStoreWithinOneToEleven) {
  auto* store = LocalHeroProgression::InMemoryPowerLevels();
  // Fatal, because the store is dereferenced below.
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 1);  // nothing stored
  const std::pair<int, int> cases[] = {{7, 7}, {0, 1}, {-4, 1}, {15, 11}, {11, 11}, {2, 2}};
  for (const auto& [stored, level] : cases) {
    store->SetStoredPowerLevel("bear", stored);
    EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), level) << stored;
  }
  // Unknown, empty and differently written ids.
  store->SetStoredPowerLevel("wolf", 9);
  // The store holds 9 for this id, yet the level is 1 because the catalog has no such hero.
  EXPECT_EQ(LocalHeroProgression::PowerLevel("wolf"), 1);
  EXPECT_EQ(LocalHeroProgression::PowerLevel(""), 1);
  store->SetStoredPowerLevel("bear", 5);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("BEAR"), 1);  // no level stored under that id
  // Without a catalog no hero is known.
  CharacterCatalog::InjectForTests(nullptr);
  // Keeps a catalog from being loaded from the usual root in place of the injected one; bear then
  // drops to 1 although 5 is still stored.
  engine::assets::Resources::SetRoot(::testing::TempDir());
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 1);
  engine::assets::Resources::SetRoot("");
}

TEST_F(Power, MultiplierTable) {
  // Each level above 1 adds 0.05, so level 7 gives 1 + 6 * 0.05 = 1.30, found at index 6.
  const float expected[] = {1.00f, 1.05f, 1.10f, 1.15f, 1.20f, 1.25f,
                            1.30f, 1.35f, 1.40f, 1.45f, 1.50f};
  for (int level = 1; level <= 11; ++level) {
    EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(level), expected[level - 1]) << level;
  }
  // Levels outside the table take the nearest end: 0 and -3 count as 1, 20 counts as 11.
  EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(0), 1.0f);
  EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(-3), 1.0f);
  EXPECT_FLOAT_EQ(LocalHeroProgression::PowerMultiplier(20), 1.5f);
}

TEST_F(Power, AnotherStoreCanBeInstalledAndResetRestoresAFreshOne) {
  // Answers 4 for every id, so a 4 from PowerLevel shows that this store was asked.
  struct Fixed : IHeroPowerLevels {
    std::optional<int32_t> StoredPowerLevel(std::string_view) const override { return 4; }
  };
  LocalHeroProgression::SetPowerLevels(std::make_shared<Fixed>());
  EXPECT_EQ(LocalHeroProgression::InMemoryPowerLevels(), nullptr);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 4);
  engine::core::Runtime::Reset();
  ASSERT_NE(LocalHeroProgression::InMemoryPowerLevels(), nullptr);
  CharacterCatalog::InjectForTests(nullptr);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 1);
}

}  // namespace

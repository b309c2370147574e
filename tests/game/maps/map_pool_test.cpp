// Map pools: weighted picks that avoid the previous map, forced picks, and what is never picked.

#include <gtest/gtest.h>

#include <map>

#include "game/maps/game_mode_map_pool.h"

namespace brasswold::maps {
namespace {

using Entries = std::vector<std::optional<GameModeMapEntry>>;

// The id also fills the second constructor argument. The default scene is non-blank, so an entry
// can be picked by chance unless the test gives it a blank scene or no weight.
GameModeMapEntry Entry(const char* id, float weight, const char* scene = "Scenes/BW_X") {
  return GameModeMapEntry(id, id, scene, weight);
}

GameModeMapPool Pool(Entries entries) {
  GameModeMapPool pool;
  pool.Configure(common::GameModeKind::SoloFFA, std::move(entries));
  return pool;
}

// How often each id is picked in n draws from one seeded generator.
std::map<std::string, int> Picks(const GameModeMapPool& pool, const std::string& previous, int n) {
  // A fixed seed repeats the same draws on each run, so the tolerance below cannot fail by bad
  // luck.
  engine::math::Random random(1234);
  std::map<std::string, int> counts;
  for (int i = 0; i < n; ++i) {
    const GameModeMapEntry* e = pool.Select(&random, previous, "");
    // A null pick is counted under its own key, so comparing the whole map also proves that no
    // draw came back empty.
    counts[e ? e->MapId() : "<none>"]++;
  }
  return counts;
}

TEST(MapPoolTest, WeightedPickAvoidsThePreviousMap) {
  const GameModeMapPool pool = Pool({Entry("A", 1), Entry("B", 3)});
  EXPECT_EQ(Picks(pool, "A", 200), (std::map<std::string, int>{{"B", 200}}));
  const auto counts = Picks(pool, "C", 4000);
  // "C" matches neither entry, so both stay candidates: 1 / (1 + 3) = 0.25, give or take 120 of
  // the 4000 picks.
  EXPECT_NEAR(counts.at("A") / 4000.0, 0.25, 0.03);
  EXPECT_EQ(counts.at("A") + counts.at("B"), 4000);
}

TEST(MapPoolTest, ThePreviousMapStaysWhenItIsAllThereIs) {
  EXPECT_EQ(Picks(Pool({Entry("A", 1)}), "A", 10), (std::map<std::string, int>{{"A", 10}}));
  // Two candidates that both carry the previous id both stay.
  const auto counts =
      Picks(Pool({Entry("A", 1, "Scenes/One"), Entry("A", 1, "Scenes/Two")}), "A", 100);
  EXPECT_EQ(counts.at("A"), 100);
}

TEST(MapPoolTest, UnselectableEntriesAreNeverPickedByChance) {
  const GameModeMapPool pool =
      Pool({Entry("zero", 0), Entry("blank", 5, "  "), std::nullopt, Entry("ok", 1)});
  EXPECT_EQ(Picks(pool, "", 200), (std::map<std::string, int>{{"ok", 200}}));
  EXPECT_EQ(Pool({Entry("zero", 0), std::nullopt}).Select(nullptr, "", ""), nullptr);
  EXPECT_EQ(Pool({}).Select(nullptr, "", ""), nullptr);
}

TEST(MapPoolTest, AForcedIdPicksItsEntryOrNothing) {
  const GameModeMapPool pool = Pool({std::nullopt, Entry("zero", 0, ""), Entry("ok", 1)});
  // The forced entry has weight 0, a blank scene and the previous map's id. Forcing must override
  // all three, and needs no generator.
  const GameModeMapEntry* forced = pool.Select(nullptr, "zero", "zero");
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(forced->MapId(), "zero");
  EXPECT_EQ(pool.Select(nullptr, "", "Zero"), nullptr) << "ids compare exactly";
  EXPECT_EQ(pool.Select(nullptr, "", "missing"), nullptr)
      << "a forced id that matches nothing fails even when others are selectable";
  EXPECT_EQ(pool.Select(nullptr, "", "   ")->MapId(), "ok") << "a blank forced id forces nothing";
}

TEST(MapPoolTest, EntriesStoreNoNegativeWeight) {
  EXPECT_EQ(Entry("a", -2).Weight(), 0.0f);
  // NaN compares false with everything, so a plain "less than zero" test would let it through.
  EXPECT_EQ(Entry("a", std::nanf("")).Weight(), 0.0f);
  EXPECT_EQ(Entry("a", 2.5f).Weight(), 2.5f);
}

}  // namespace
}  // namespace brasswold::maps

// The shipped arenas as map definitions: what the validator finds in each.

#include <algorithm>

#include "game/maps/authoring/map_validator.h"
#include "game/scenes/arena_map_export.h"
#include "tool_fixture.h"

namespace brasswold::maps_tool {
namespace {

using maps::authoring::MapValidationSeverity;

class ShippedArenasTest : public test::ToolTest {};

std::vector<std::string> Errors(const maps::MapDefinition& map) {
  std::vector<std::string> codes;
  const auto report = maps::authoring::MapValidator::Validate(&map, nullptr);
  for (const auto& issue : report.Issues()) {
    if (issue.Severity() == MapValidationSeverity::Error) codes.push_back(issue.Code());
  }
  return codes;
}

TEST_F(ShippedArenasTest, EachArenaIsJudgedAsItsModeAndListsItsPieces) {
  const auto arenas = scenes::ShippedArenaMaps();
  ASSERT_GE(arenas.size(), 3u);
  for (const auto& arena : arenas) {
    SCOPED_TRACE(arena.key);
    const maps::MapDefinition& map = arena.map;
    ASSERT_TRUE(map.GenerationMetadata());
    ASSERT_TRUE(map.AssetCatalog()) << "the catalogue resource is missing";
    for (const auto& p : map.PlacedAssets()) {
      EXPECT_TRUE(p.Template()) << p.CatalogAssetId();
      EXPECT_GE(p.CatalogIndex(), 0) << p.CatalogAssetId();
    }
  }
}

TEST_F(ShippedArenasTest, EveryArenaValidatesWithoutAnError) {
  // The bots path to the objective cell; a crate on it once left every route unmeasurable.
  for (const auto& arena : scenes::ShippedArenaMaps()) {
    EXPECT_EQ(Errors(arena.map), std::vector<std::string>{}) << arena.key;
  }
}

}  // namespace
}  // namespace brasswold::maps_tool

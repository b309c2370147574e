/*
 * Turns a game mode and a seed into the layout constants of one map. Fixed tables hold one row for
 * Solo FFA and four each for Reactor Rush and for the remaining modes; Resolve picks a row and
 * passes it, with the seed, to the private constructor, which limits the numbers and derives the
 * route offset. Nothing random or stored takes part, so the same mode and seed give the same
 * profile.
 */
#include "game/maps/authoring/map_generation_profile.h"

#include <algorithm>
#include <utility>

namespace brasswold::maps::authoring {

namespace {

using A = MapLayoutArchetype;

struct Row {
  A archetype;
  const char* name;
  int32_t contestRadius;
  int32_t connectors;
  float mainCoverShare;
  float destructibleShareMultiplier;
  std::array<int32_t, 3> spawnOffsets;
  std::array<int32_t, 3> routeOffsets;
};

constexpr Row kSolo = {
    A::SoloDistributedRing, "Solo Distributed Ring", 0, 3, 0.55f, 1.0f, {0, 0, 0}, {0, 0, 0}};
// A row's place is its index in Resolve, so moving rows changes the archetype a given seed yields.
// The index runs from 0 to 3, so all four rows are needed.
constexpr std::array<Row, 4> kReactor = {{
    {A::ReactorHubAndSpoke, "Hub And Spoke", 2, 0, 0.68f, 0.65f, {-1, 0, 1}, {-2, 0, 2}},
    {A::ReactorDiamondApproach, "Diamond Approach", 2, 0, 0.72f, 0.55f, {0, 0, 0}, {-3, 0, 3}},
    {A::ReactorOffsetCoverRing, "Offset Cover Ring", 2, 0, 0.64f, 0.8f, {-1, 0, 1}, {-1, 1, 3}},
    {A::ReactorSplitApproach, "Split Approach", 2, 0, 0.66f, 0.75f, {0, 0, 0}, {-3, -1, 3}},
}};
constexpr std::array<Row, 4> kAnnihilation = {{
    {A::AnnihilationThreeLane, "Three Lane", 0, 2, 0.54f, 1.25f, {0, 0, 0}, {0, 0, 0}},
    {A::AnnihilationOffsetCenter, "Offset Center", 0, 2, 0.50f, 1.35f, {0, 0, 0}, {1, -1, 0}},
    {A::AnnihilationDualFlank, "Dual Flank", 0, 3, 0.48f, 1.45f, {-1, 0, 1}, {-1, 1, 1}},
    {A::AnnihilationOpenMid, "Open Mid", 0, 2, 0.46f, 1.5f, {0, 0, 0}, {1, 0, -1}},
}};

}  // namespace

// The route offset skips the two bits that Resolve uses for the row, so the two choices do not
// move together. Seed 41001 shifted right by two is 10250, whose remainder by 3 is 2, which gives
// offset 1.
MapGenerationProfile::MapGenerationProfile(common::GameModeKind mode, MapLayoutArchetype archetype,
                                           std::string displayName, int32_t contestRadius,
                                           int32_t connectors, float mainCoverShare,
                                           float destructibleShareMultiplier, int32_t seed,
                                           std::array<int32_t, 3> spawnColumnOffsets,
                                           std::array<int32_t, 3> routeColumnOffsets)
    : mode_(mode),
      archetype_(archetype),
      displayName_(std::move(displayName)),
      contestRadiusCells_(std::max(0, contestRadius)),
      crossLaneConnectorCount_(std::max(0, connectors)),
      mainCoverShare_(std::clamp(mainCoverShare, 0.0f, 1.0f)),
      destructibleShareMultiplier_(std::max(0.0f, destructibleShareMultiplier)),
      seedRouteOffset_(static_cast<int32_t>((static_cast<uint32_t>(seed) >> 2) % 3u) - 1),
      spawnColumnOffsets_(spawnColumnOffsets),
      routeColumnOffsets_(routeColumnOffsets) {}

MapGenerationProfile MapGenerationProfile::Resolve(common::GameModeKind mode, int32_t seed) {
  // Negative seeds work too, as the mask is applied to their unsigned form: -1 gives 3, and 41001
  // gives 1.
  const auto k = static_cast<size_t>(static_cast<uint32_t>(seed) & 3u);
  const Row& row = mode == common::GameModeKind::SoloFFA       ? kSolo
                   : mode == common::GameModeKind::ReactorRush ? kReactor[k]
                                                               : kAnnihilation[k];
  return MapGenerationProfile(mode, row.archetype, row.name, row.contestRadius, row.connectors,
                              row.mainCoverShare, row.destructibleShareMultiplier, seed,
                              row.spawnOffsets, row.routeOffsets);
}

}  // namespace brasswold::maps::authoring

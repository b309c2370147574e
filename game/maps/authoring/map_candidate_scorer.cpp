#include "game/maps/authoring/map_candidate_scorer.h"

#include <algorithm>
#include <optional>

#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using match::GameModeKind;

float Shortfall(int32_t target, int32_t value) {
  return static_cast<float>(std::max(0, target - value));
}

// The mode whose penalties apply: the metadata's, else Reactor Rush for a map that supports it,
// else Annihilation (a missing map too).
GameModeKind PenaltyMode(const MapDefinition* map) {
  if (map && map->GenerationMetadata()) return map->GenerationMetadata()->TargetMode();
  if (map && map->Supports(GameModeKind::ReactorRush)) return GameModeKind::ReactorRush;
  return GameModeKind::Annihilation;
}

}  // namespace

int32_t MapCandidateScorer::Score(const MapDefinition* map, const MapValidationReport* report) {
  if (!report) return 0;
  const MapValidationMetrics& m = report->Metrics();
  float s = 100.0f - 35.0f * static_cast<float>(report->ErrorCount()) -
            4.0f * static_cast<float>(report->WarningCount()) -
            2.0f * static_cast<float>(m.directSpawnSightlines) -
            20.0f * (1.0f - m.spawnDistanceBalance) - 20.0f * (1.0f - m.objectiveDistanceBalance);
  const bool soloMetadata = map && map->GenerationMetadata() &&
                            map->GenerationMetadata()->TargetMode() == GameModeKind::SoloFFA;
  if (!soloMetadata) s -= 12.0f * (1.0f - m.symmetryRatio);
  s -= 8.0f * (1.0f - m.assetVarietyRatio);
  s -= 20.0f * (1.0f - m.reachableRatio);
  switch (PenaltyMode(map)) {
    case GameModeKind::ReactorRush:
      s -= 7.0f * Shortfall(3, m.approachRouteCount) +
           12.0f * static_cast<float>(m.contestAreaBlockedCells) +
           3.0f * Shortfall(4, m.contestRingCoverCount) +
           6.0f * Shortfall(3, m.alternateRouteCount);
      break;
    case GameModeKind::Annihilation:
      s -= 5.0f * Shortfall(3, m.approachRouteCount) + 8.0f * Shortfall(2, m.flankRouteCount) +
           5.0f * Shortfall(3, m.combatPocketRegionCount);
      if (m.centralChokeMandatory) s -= 15.0f;
      break;
    default:
      break;
  }
  return std::clamp(MapGrid::Nearest(s), 0, 100);
}

}  // namespace brasswold::maps::authoring

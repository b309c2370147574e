/*
 * Lists what a map loses points for, then takes those points off 100. Score works from the same
 * list that Breakdown returns, so the explanation and the number cannot drift apart. One error and
 * two warnings with nothing else off give 100 - 35 - 8 = 57.
 */
#include "game/maps/authoring/map_candidate_scorer.h"

#include <algorithm>

#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using common::GameModeKind;

// A surplus earns nothing: a target of 3 costs 1 for a value of 2, and 0 for a value of 5.
float Shortfall(int32_t target, int32_t value) {
  return static_cast<float>(std::max(0, target - value));
}

float Count(int32_t value) {
  return static_cast<float>(value);
}

// The mode whose penalties apply: the metadata's, else Reactor Rush for a map that supports it,
// else Annihilation (a missing map too).
GameModeKind PenaltyMode(const MapDefinition* map) {
  if (map && map->GenerationMetadata()) return map->GenerationMetadata()->TargetMode();
  if (map && map->Supports(GameModeKind::ReactorRush)) return GameModeKind::ReactorRush;
  return GameModeKind::Annihilation;
}

}  // namespace

std::vector<MapScoreTerm> MapCandidateScorer::Breakdown(const MapDefinition* map,
                                                        const MapValidationReport* report) {
  if (!report) return {};
  const MapValidationMetrics& m = report->Metrics();
  std::vector<MapScoreTerm> terms = {
      {"errors (35 each)", 35.0f * Count(report->ErrorCount())},
      {"warnings (4 each)", 4.0f * Count(report->WarningCount())},
      {"direct spawn sightlines (2 each)", 2.0f * Count(m.directSpawnSightlines)},
      {"spawn distance imbalance", 20.0f * (1.0f - m.spawnDistanceBalance)},
      {"objective distance imbalance", 20.0f * (1.0f - m.objectiveDistanceBalance)},
  };
  // Solo maps get no asymmetry term at all, and PenaltyMode then leads to the default case, so no
  // mode penalty either. A map without metadata is never treated as solo.
  const bool solo = map && map->GenerationMetadata() &&
                    map->GenerationMetadata()->TargetMode() == GameModeKind::SoloFFA;
  if (!solo) terms.push_back({"asymmetry", 12.0f * (1.0f - m.symmetryRatio)});
  terms.push_back({"missing asset variety", 8.0f * (1.0f - m.assetVarietyRatio)});
  terms.push_back({"disconnected walkable space", 20.0f * (1.0f - m.reachableRatio)});
  switch (PenaltyMode(map)) {
    case GameModeKind::ReactorRush:
      // Two approaches, one blocked cell, three ring covers and three open sectors cost 7 + 12 + 3
      // + 0 = 22.
      terms.push_back({"Reactor Rush approaches, contest area, ring cover and open sectors",
                       7.0f * Shortfall(3, m.approachRouteCount) +
                           12.0f * Count(m.contestAreaBlockedCells) +
                           3.0f * Shortfall(4, m.contestRingCoverCount) +
                           6.0f * Shortfall(3, m.alternateRouteCount)});
      break;
    case GameModeKind::Annihilation:
      // Two lanes, one flank and three pockets cost 5 + 8 + 0 = 13.
      terms.push_back({"Annihilation lanes, flanks and combat pockets",
                       5.0f * Shortfall(3, m.approachRouteCount) +
                           8.0f * Shortfall(2, m.flankRouteCount) +
                           5.0f * Shortfall(3, m.combatPocketRegionCount)});
      terms.push_back({"Annihilation central choke", m.centralChokeMandatory ? 15.0f : 0.0f});
      break;
    default:
      break;
  }
  return terms;
}

int32_t MapCandidateScorer::Score(const MapDefinition* map, const MapValidationReport* report) {
  if (!report) return 0;
  // Taken off one at a time in single precision, as the terms are listed.
  float s = 100.0f;
  for (const MapScoreTerm& term : Breakdown(map, report)) s -= term.points;
  // Three errors alone come to -5, which the clamp turns into 0.
  return std::clamp(MapGrid::Nearest(s), 0, 100);
}

}  // namespace brasswold::maps::authoring

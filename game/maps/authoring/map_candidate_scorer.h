#pragma once
// Turns a candidate map's validation report into a whole-number score from 0 to 100: errors,
// warnings, sight lines, imbalances, asymmetry, missing variety and cut-off space cost points,
// and so do the shortfalls of the map's mode. Single precision, ties to even, then clamped.

#include <cstdint>
#include <string>
#include <vector>

#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

// One part of a score: what it is for and the points it costs (0 when nothing is off).
struct MapScoreTerm {
  std::string name;
  float points = 0.0f;
};

class MapCandidateScorer {
 public:
  MapCandidateScorer() = delete;

  // 0 without a report.
  static int32_t Score(const MapDefinition* map, const MapValidationReport* report);
  // The terms Score takes off 100, in the order it takes them (the mode's penalties as one
  // term); empty without a report.
  static std::vector<MapScoreTerm> Breakdown(const MapDefinition* map,
                                             const MapValidationReport* report);
};

}  // namespace brasswold::maps::authoring

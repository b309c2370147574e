#pragma once
// Turns a candidate map's validation report into a whole-number score from 0 to 100: errors,
// warnings, sight lines, imbalances, asymmetry, missing variety and cut-off space cost points,
// and so do the shortfalls of the map's mode. Single precision, ties to even, then clamped.

#include <cstdint>

#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class MapCandidateScorer {
 public:
  MapCandidateScorer() = delete;

  // 0 without a report.
  static int32_t Score(const MapDefinition* map, const MapValidationReport* report);
};

}  // namespace brasswold::maps::authoring

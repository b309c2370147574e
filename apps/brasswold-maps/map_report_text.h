#pragma once
// How the map tool prints a validation: the issues in run order, the status, the metrics, the
// score with its parts, and the picture of the logical grid.

#include <string>

#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps_tool {

// "Quarry (quarry): 33 x 27 cells of 2 m, judged as SoloFFA"
std::string MapHeadline(const maps::MapDefinition& map);
std::string IssuesText(const maps::authoring::MapValidationReport& report);
std::string StatusText(const maps::authoring::MapValidationReport& report);
std::string MetricsText(const maps::authoring::MapValidationMetrics& metrics);
// The score, then each part that costs points.
std::string ScoreText(const maps::MapDefinition& map,
                      const maps::authoring::MapValidationReport& report);

}  // namespace brasswold::maps_tool

/*
 * Formats a map and its validation report as plain text for the map tool's commands. The functions
 * share no state and print nothing themselves: each builds a string from its arguments, and the
 * caller joins the pieces in the order it wants. Every public function ends its text with a
 * newline, so the pieces can be streamed one after another. Numbers go through small fixed buffers
 * with snprintf, which truncates text that is too long and does not overrun.
 */
#include "apps/brasswold-maps/map_report_text.h"

#include <cstdio>

#include "game/maps/authoring/map_candidate_scorer.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps_tool {

namespace {

using maps::authoring::MapValidationMetrics;

// One metric row, with the name padded to 32 characters so that the values line up. The indent,
// padding, space, newline and terminator take 37 of the 160 bytes, which leaves room for a value
// of 123 characters.
std::string Line(const char* name, const std::string& value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "  %-32s %s\n", name, value.c_str());
  return buffer;
}

// Three decimals, so 0.5 prints as "0.500" and ratios compare easily between maps.
std::string Ratio(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
  return buffer;
}

std::string Yes(bool v) {
  return v ? "yes" : "no";
}

}  // namespace

// Works from the map alone, so it can head a listing where nothing was validated, as the arenas
// command does.
std::string MapHeadline(const maps::MapDefinition& map) {
  const maps::MapGridDimensions d = map.Dimensions();
  char size[96];
  // %g drops trailing zeros: a grid size of 2 prints as "2" and 2.5 as "2.5".
  std::snprintf(size, sizeof size, "%d x %d cells of %g m", d.Width(), d.Height(),
                static_cast<double>(map.GridSize()));
  // The mode a map was generated for wins. A map without generation metadata is labelled
  // ReactorRush if it supports that mode and Annihilation otherwise, whatever other modes it
  // supports.
  std::string judged =
      map.GenerationMetadata()
          ? maps::EnumName(map.GenerationMetadata()->TargetMode())
          : (map.Supports(common::GameModeKind::ReactorRush) ? "ReactorRush" : "Annihilation");
  return map.DisplayName() + " (" + map.MapId() + "): " + size + ", judged as " + judged + "\n";
}

// The heading is written even when the report has no issues, so the section is present in every
// full validation.
std::string IssuesText(const maps::authoring::MapValidationReport& report) {
  std::string text = "issues, in run order:\n";
  for (const auto& issue : report.Issues()) text += "  " + issue.ToString() + "\n";
  return text;
}

// Gives both counts, even when they are zero. The generate command uses this line as well as
// validate.
std::string StatusText(const maps::authoring::MapValidationReport& report) {
  return "status: " + maps::EnumName(report.Status()) + " (" + std::to_string(report.ErrorCount()) +
         " errors, " + std::to_string(report.WarningCount()) + " warnings)\n";
}

// Prints the measured values in a fixed order without judging them. A metric added to the struct
// appears here only once it gets its own line; counts go through to_string, ratios through Ratio
// and flags through Yes.
std::string MetricsText(const MapValidationMetrics& m) {
  std::string text = "metrics:\n";
  text += Line("archetype", maps::EnumName(m.archetype));
  text += Line("instances", std::to_string(m.instanceCount));
  text += Line("estimated colliders", std::to_string(m.estimatedColliderCount));
  text += Line("estimated draw complexity", std::to_string(m.estimatedDrawComplexity));
  text += Line("main cover (structures)", std::to_string(m.mainCoverCount));
  text += Line("secondary cover (static)", std::to_string(m.secondaryCoverCount));
  text += Line("destructible cover", std::to_string(m.destructibleCoverCount));
  text += Line("decorations", std::to_string(m.decorationCount));
  text += Line("cover density", Ratio(m.coverDensity));
  text += Line("decoration density", Ratio(m.decorationDensity));
  text += Line("open space ratio", Ratio(m.openSpaceRatio));
  text += Line("largest decoration cluster", std::to_string(m.maximumDecorationClusterSize));
  text += Line("reachable ratio", Ratio(m.reachableRatio));
  text += Line("direct spawn sightlines", std::to_string(m.directSpawnSightlines));
  text += Line("minimum route count", std::to_string(m.minimumRouteCount));
  text += Line("spawn distance balance", Ratio(m.spawnDistanceBalance));
  text += Line("objective distance balance", Ratio(m.objectiveDistanceBalance));
  text += Line("symmetry ratio", Ratio(m.symmetryRatio));
  text += Line("asset variety ratio", Ratio(m.assetVarietyRatio));
  text += Line("approach routes", std::to_string(m.approachRouteCount));
  text += Line("flank routes", std::to_string(m.flankRouteCount));
  text += Line("alternate routes", std::to_string(m.alternateRouteCount));
  text += Line("contest area blocked cells", std::to_string(m.contestAreaBlockedCells));
  text += Line("contest ring cover", std::to_string(m.contestRingCoverCount));
  text += Line("combat pocket regions", std::to_string(m.combatPocketRegionCount));
  text += Line("central choke mandatory", Yes(m.centralChokeMandatory));
  text += Line("regions", std::to_string(m.regionCount));
  text += Line("region graph connected", Yes(m.regionGraphConnected));
  text += Line("minimum return routes", std::to_string(m.minimumReturnRoutes));
  return text;
}

// The total and the parts come from two separate scorer calls, so both must be given the same map
// and report for the list to explain the total.
std::string ScoreText(const maps::MapDefinition& map,
                      const maps::authoring::MapValidationReport& report) {
  using maps::authoring::MapCandidateScorer;
  std::string text =
      "score: " + std::to_string(MapCandidateScorer::Score(&map, &report)) + " of 100\n";
  for (const auto& term : MapCandidateScorer::Breakdown(&map, &report)) {
    char buffer[160];
    // The minus sign is part of the format, so points is a positive cost: 3.5 prints as "-3.50".
    std::snprintf(buffer, sizeof buffer, "  %-66s -%.2f\n", term.name.c_str(),
                  static_cast<double>(term.points));
    text += buffer;
  }
  return text;
}

}  // namespace brasswold::maps_tool

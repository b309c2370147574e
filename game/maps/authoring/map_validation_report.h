#pragma once
// The issues of one validation, in the order they were added, and its metrics.

#include <string>
#include <vector>

#include "game/maps/authoring/map_validation_issue.h"
#include "game/maps/authoring/map_validation_metrics.h"

namespace brasswold::maps::authoring {

class MapValidationReport {
 public:
  const std::vector<MapValidationIssue>& Issues() const { return issues_; }
  const MapValidationMetrics& Metrics() const { return metrics_; }
  int32_t ErrorCount() const;
  int32_t WarningCount() const;
  // Error when there is an error, else Warning when there is a warning, else Pass.
  MapValidationSeverity Status() const;
  // Every issue's text form on its own line (no line break after the last).
  std::string ToMultilineString() const;

  // The validator's side.
  MapValidationMetrics& Metrics() { return metrics_; }
  void Add(MapValidationSeverity severity, std::string code, std::string message);
  // The pass issue "MAP_VALID", when nothing was added.
  void AddPassIfClean();

 private:
  int32_t Count(MapValidationSeverity severity) const;

  std::vector<MapValidationIssue> issues_;
  MapValidationMetrics metrics_;
};

}  // namespace brasswold::maps::authoring

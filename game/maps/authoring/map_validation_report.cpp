/*
 * Keeps issues in insertion order and works out counts, status and text from them on request, so a
 * later Add cannot leave a stale result.
 */
#include "game/maps/authoring/map_validation_report.h"

#include <algorithm>

namespace brasswold::maps::authoring {

int32_t MapValidationReport::Count(MapValidationSeverity severity) const {
  return static_cast<int32_t>(std::count_if(
      issues_.begin(), issues_.end(), [&](const auto& i) { return i.Severity() == severity; }));
}

int32_t MapValidationReport::ErrorCount() const {
  return Count(MapValidationSeverity::Error);
}

int32_t MapValidationReport::WarningCount() const {
  return Count(MapValidationSeverity::Warning);
}

MapValidationSeverity MapValidationReport::Status() const {
  // Errors are tested first, so one error outweighs any number of warnings.
  if (ErrorCount() > 0) return MapValidationSeverity::Error;
  if (WarningCount() > 0) return MapValidationSeverity::Warning;
  return MapValidationSeverity::Pass;
}

std::string MapValidationReport::ToMultilineString() const {
  std::string text;
  for (size_t i = 0; i < issues_.size(); ++i) {
    // The break goes before each issue but the first, so an empty report gives an empty string.
    if (i > 0) text += '\n';
    text += issues_[i].ToString();
  }
  return text;
}

void MapValidationReport::Add(MapValidationSeverity severity, std::string code,
                              std::string message) {
  issues_.emplace_back(severity, std::move(code), std::move(message));
}

void MapValidationReport::AddPassIfClean() {
  // A warning also prevents the pass issue, and a second call adds nothing.
  if (issues_.empty()) {
    Add(MapValidationSeverity::Pass, "MAP_VALID", "All configured M4 validation checks passed.");
  }
}

}  // namespace brasswold::maps::authoring

#pragma once
// One finding of a validation: its severity, an upper-case code and an English message for the
// map author. Immutable.

#include <string>

#include "game/maps/authoring/map_validation_settings.h"

namespace brasswold::maps::authoring {

class MapValidationIssue {
 public:
  MapValidationIssue(MapValidationSeverity severity, std::string code, std::string message)
      : severity_(severity), code_(std::move(code)), message_(std::move(message)) {}

  MapValidationSeverity Severity() const { return severity_; }
  const std::string& Code() const { return code_; }
  const std::string& Message() const { return message_; }
  // "Error: SPAWN_BLOCKED — Blue spawn 2 overlaps blocked geometry."
  std::string ToString() const;

 private:
  MapValidationSeverity severity_;
  std::string code_;
  std::string message_;
};

}  // namespace brasswold::maps::authoring

/*
 * Joins severity name, code and message into one line, with a dash before the message.
 */
#include "game/maps/authoring/map_validation_issue.h"

#include "game/maps/map_enums.h"

namespace brasswold::maps::authoring {

std::string MapValidationIssue::ToString() const {
  return EnumName(severity_) + ": " + code_ + " \u2014 " + message_;
}

}  // namespace brasswold::maps::authoring

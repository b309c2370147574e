#pragma once
// Measures one map against validation thresholds: its structure (bounds, templates, catalogue
// references), its spawns, cover and decoration budgets, the identity of its mode (lanes and
// flanks without a forced central choke for Annihilation; an open, ringed and approachable
// reactor for Reactor Rush; well spread, connected spawn candidates for Solo FFA) and its region
// graph. Every finding is an issue with a code, a severity and a message, in a fixed order;
// nothing fails the run itself.

#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/authoring/map_validation_settings.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class MapValidator {
 public:
  MapValidator() = delete;

  // Without settings the defaults apply. A map whose grid cannot be built (a cell size of 0 or
  // less, more than 1024 cells on a side) gets INVALID_BOUNDS and no further check.
  static MapValidationReport Validate(const MapDefinition* map,
                                      const MapValidationSettings* settings);
};

}  // namespace brasswold::maps::authoring

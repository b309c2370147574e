#pragma once
// A text picture of a map's logical grid for authors: one character per cell, the top row
// (largest y) first, each row led by its y and the columns numbered above and below.
//   '#' blocks movement      '~' hazard           'd' decoration     '.' open
//   'B' / 'R' blue / red spawn   'F' free-for-all spawn   'X' reactor core
//   'b' / 'r' blue / red deposit zone   'o' objective or point of interest   '+' region centre
// Markers draw over cells (a spawn on a wall shows as the spawn; the validator reports it).

#include <string>

#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

// The picture with a legend line; empty text for a map whose grid cannot be built.
std::string DrawMapPicture(const MapDefinition& map);

}  // namespace brasswold::maps::authoring

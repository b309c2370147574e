#pragma once
// Map files: a MapDefinition as JSON, the format docs/map-files.md describes. Writing is
// deterministic (same map, same bytes); reading is strict: every field must be present and of
// its kind, and a grid that cannot be built (cell size of 0 or less, more than 1024 cells on a
// side) is refused before anything is sized from it. Errors name the file, the field and the
// problem.
//
// Object templates and the asset catalogue are named by their resource paths. A template path
// this program does not know is read as no template (the validator then reports the placement)
// and noted; a catalogue path that names nothing is read as no catalogue and noted.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/maps/map_definition.h"

namespace brasswold::maps {

class MapFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MapFileReadResult {
  MapDefinition map;
  // What was read as missing (unknown templates, an unknown catalogue), one line each.
  std::vector<std::string> notes;
};

class MapFile {
 public:
  MapFile() = delete;

  static constexpr std::string_view kFormat = "brasswold-map";
  static constexpr int kVersion = 1;

  // The file's text, ending with a line break.
  static std::string Write(const MapDefinition& map);
  // `source` names the text in error messages (a file path). Throws MapFileError.
  static MapFileReadResult Parse(std::string_view text, const std::string& source);
  // Reads a file from disk; a file that cannot be opened is a MapFileError too.
  static MapFileReadResult Load(const std::string& path);
  // Writes through a temporary file and a rename, so a failed write leaves no half file.
  // Throws MapFileError.
  static void Save(const MapDefinition& map, const std::string& path);
};

}  // namespace brasswold::maps

#pragma once
// An authoring operation that cannot go on with what it was given (a theme asset missing from
// the generation settings, a template without renderers, a cloud border without clouds). The
// message is for the map author.

#include <stdexcept>

namespace brasswold::maps::authoring {

class MapAuthoringError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace brasswold::maps::authoring

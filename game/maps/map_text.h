#pragma once
// Blank and trimmed texts as the map data treats them: white space is the ASCII space, tab and
// line-break characters.

#include <string>
#include <string_view>

namespace brasswold::maps {

// Empty or only white space.
bool IsBlank(std::string_view text);
// Without leading and trailing white space.
std::string Trim(std::string_view text);

}  // namespace brasswold::maps

#pragma once
// Comparisons that ignore the case of ASCII letters only, as ids, host names and hex digests are
// matched: the same in every locale, and never equating two different non-ASCII bytes.

#include <string_view>

namespace brasswold::common {

char LowerAscii(char c);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

}  // namespace brasswold::common

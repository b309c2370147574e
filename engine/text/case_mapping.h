#pragma once
// Case mapping of UTF-8 texts by Unicode rules, the same on every machine: no language's own
// rules (a Turkish dotless i, a Lithuanian dot) ever apply, whatever the device's locale.
//
// ToUpperInvariant is for texts the player reads ("Forêt Noire" gives "FORÊT NOIRE", "straße"
// gives "STRASSE"). The simple mappings change one code point into one and serve as keys of
// lookups that ignore case. Bytes that are not valid UTF-8 pass through unchanged.

#include <string>
#include <string_view>

namespace engine::text {

// Full Unicode upper-casing (a letter may become several, as 'ß' becomes "SS").
std::string ToUpperInvariant(std::string_view utf8);

// One code point to one: 'ß' stays, 'é' becomes 'É'.
std::string SimpleUpper(std::string_view utf8);
std::string SimpleLower(std::string_view utf8);

}  // namespace engine::text

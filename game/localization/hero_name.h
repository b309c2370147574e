#pragma once
// A hero's name as the screens show it: in capitals, in the current language.

#include <string>
#include <string_view>

namespace brasswold::localization {

// The catalog's hero of that id (ignoring case) named in the current language; without such a
// hero its catalog label (the id itself when there is no catalog). Upper-cased for every
// language alike.
std::string UpperHeroName(std::string_view heroId);

}  // namespace brasswold::localization

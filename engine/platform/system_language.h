#pragma once
// The language the player's desktop is set to, as its environment names it.

#include <string>
#include <string_view>

namespace engine::platform {

class SystemLanguage {
 public:
  // The language part of the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG
  // that is set and not empty: "fr_FR.UTF-8" gives "fr", "pt-BR" gives "pt". Empty when none is
  // set or the locale is the plain "C" or "POSIX" one.
  static std::string Code();

  // The same rule over a given locale text ("de_AT.UTF-8@euro" gives "de").
  static std::string LanguagePart(std::string_view locale);
};

}  // namespace engine::platform

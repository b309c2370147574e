/*
 * Asks the locale variables in a fixed order and cuts the first non-empty value down to its
 * language part. An empty string means that no language is known.
 */
#include "engine/platform/system_language.h"

#include <cstdlib>

namespace engine::platform {

namespace {

// Unset and set-but-empty variables look the same to the caller, so Code() passes over both.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// LANGUAGE is a priority list ("fr:en"); its first named entry counts.
std::string_view FirstEntry(std::string_view list) {
  while (!list.empty()) {
    const size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    // Empty entries are skipped: ":fr:en" gives "fr".
    if (!entry.empty()) return entry;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

std::string SystemLanguage::LanguagePart(std::string_view locale) {
  std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  // Tested after the cut, so "C.UTF-8" counts as the plain locale too.
  if (language == "C" || language == "POSIX") return {};
  return std::string(language);
}

std::string SystemLanguage::Code() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string_view value = Environment(name);
    if (name == std::string_view("LANGUAGE")) value = FirstEntry(value);
    // The first non-empty value decides, even when it yields nothing: with LC_ALL=C, LANG is not
    // looked at.
    if (!value.empty()) return LanguagePart(value);
  }
  return {};
}

}  // namespace engine::platform

/*
 * Checks that SystemLanguage::Code() takes a bare language code from LANGUAGE, LC_ALL, LC_MESSAGES
 * and LANG, in that order of preference, and gives an empty string when the deciding value is the
 * C or POSIX locale or nothing is set.
 */
#include "engine/platform/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::platform {
namespace {

void SetOrClear(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

TEST(SystemLanguageTest, TheFirstSetVariableNamesTheLanguage) {
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* code;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr"},
      {nullptr, nullptr, "pt_BR.UTF-8", "fr_FR.UTF-8", "pt"},
      {nullptr, "it_IT@euro", "pt_BR.UTF-8", "fr_FR.UTF-8", "it"},
      {"es:en", "it_IT", "pt_BR", "fr_FR", "es"},
      {":de_AT:fr", nullptr, nullptr, "fr_FR", "de"},    // the first named entry
      {"", "", nullptr, "pt-PT", "pt"},                  // empty ones are not set
      {nullptr, "C.UTF-8", nullptr, "fr_FR.UTF-8", ""},  // the plain locale says nothing
      {nullptr, nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, nullptr, nullptr, ""},
  };
  // Each pass writes all four variables, so neither the previous case nor the caller's environment
  // leaks in. The last case leaves all four unset in the process.
  for (const Case& c : cases) {
    SetOrClear("LANGUAGE", c.language);
    SetOrClear("LC_ALL", c.all);
    SetOrClear("LC_MESSAGES", c.messages);
    SetOrClear("LANG", c.lang);
    EXPECT_EQ(SystemLanguage::Code(), c.code) << (c.lang ? c.lang : "(no LANG)");
  }
}

}  // namespace
}  // namespace engine::platform

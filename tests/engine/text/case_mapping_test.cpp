#include "engine/text/case_mapping.h"

#include <gtest/gtest.h>

#include <clocale>

namespace engine::text {
namespace {

TEST(CaseMappingTest, UpperCasingFollowsUnicodeNotTheDesktopsLanguage) {
  struct Case {
    const char* text;
    const char* upper;
  };
  const Case cases[] = {
      {"Forêt Noire", "FORÊT NOIRE"},
      {"último, ação, città, ça", "ÚLTIMO, AÇÃO, CITTÀ, ÇA"},
      {"straße", "STRASSE"},     // one letter becomes two
      {"istanbul", "ISTANBUL"},  // no Turkish dotted capital I
      {"ǆ", "Ǆ"},
      {"· • — … × ¿ ¡ 2,5 %", "· • — … × ¿ ¡ 2,5 %"},
      {"", ""},
  };
  for (const char* locale : {"C", "tr_TR.UTF-8"}) {
    std::setlocale(LC_ALL, locale);  // may be missing; either way nothing may change
    for (const Case& c : cases) EXPECT_EQ(ToUpperInvariant(c.text), c.upper) << c.text;
  }
  std::setlocale(LC_ALL, "C");
}

TEST(CaseMappingTest, SimpleMappingsKeepOneCodePointForOne) {
  EXPECT_EQ(SimpleUpper("straße é"), "STRAßE É");
  EXPECT_EQ(SimpleLower("PT_BR ÉTÉ"), "pt_br été");
  EXPECT_EQ(SimpleUpper("Ready  {0}/{1}"), "READY  {0}/{1}");
  // Bytes that are not UTF-8 pass through unchanged.
  EXPECT_EQ(SimpleUpper("a\xff"
                        "b"),
            "A\xff"
            "B");
  EXPECT_EQ(ToUpperInvariant("a\xc3"
                             "b"),
            "A\xc3"
            "B");
}

}  // namespace
}  // namespace engine::text

/*
 * Pins down the text formatter through tables of format string, arguments and expected text. Most
 * tests go through RunCases and FormatList; the rest call Format, FormatNumber, Group, the
 * item-listing helpers and AppendLabelNumbers directly. The rounding tests belong together: custom
 * patterns, the F, N and P specs, and the label path each treat ties or inexact binary values
 * differently, so one number can have different correct results. Malformed input is expected to
 * give the format text back rather than an error, while the label path refuses by returning false.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine::text {
namespace {

// One row of a table. The arguments are typed FormatArg values, so 0.1 and 0.1f, or 5 and 5.0, are
// different inputs and may expect different text.
struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Uses EXPECT, so a failing row is reported with its format string and the remaining rows still
// run.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(FormatList(c.format, c.args), c.expected) << "format \"" << c.format << "\"";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The magnitude of this value is one more than kInt64Max, so a formatter that simply negates it in
// 64 signed bits overflows. It appears in the plain, custom, N, D and Group tests for that reason.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kUInt64Max = std::numeric_limits<std::uint64_t>::max();

// Arguments may be repeated, reordered or left unused: "{1}{0}{1}" with a and b gives "bab", and
// "no items" ignores its argument. A null C string prints as nothing; the cast gives the null its
// string pointer type.
TEST(FormatTest, PlainValues) {
  RunCases({
      {"{0}", {42}, "42"},
      {"{0}", {-7}, "-7"},
      {"{0}", {kInt64Min}, "-9223372036854775808"},
      {"{0}", {kUInt64Max}, "18446744073709551615"},
      {"{0}", {0u}, "0"},
      {"{0}", {true}, "True"},
      {"{0}", {false}, "False"},
      {"{0}", {"text"}, "text"},
      {"{0}", {static_cast<const char*>(nullptr)}, ""},
      {"Ammo: {0} / {1}", {3, 10}, "Ammo: 3 / 10"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"", {}, ""},
      {"no items", {1}, "no items"},
  });
}

// The rows bracket the switch to exponent form: 0.0001 stays plain but 1e-5 becomes "1E-05", and
// 123456789012345.6 stays plain but 1e15 becomes "1E+15". Negative zero loses its sign. NaN and
// the infinities print as words even when a numeric pattern is given.
TEST(FormatTest, PlainFloatingPointIsShortestRoundTrip) {
  RunCases({
      {"{0}", {0.1}, "0.1"},
      {"{0}", {0.1f}, "0.1"},  // the float's own shortest form, not its double widening
      {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
      {"{0}", {1.0f / 3.0f}, "0.33333334"},
      {"{0}", {2.5}, "2.5"},
      {"{0}", {100.0}, "100"},
      {"{0}", {-12.75f}, "-12.75"},
      {"{0}", {0.0}, "0"},
      {"{0}", {-0.0}, "0"},
      {"{0}", {0.0001}, "0.0001"},
      {"{0}", {1e-5}, "1E-05"},
      {"{0}", {-1.25e-7}, "-1.25E-07"},
      {"{0}", {123456789012345.6}, "123456789012345.6"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {1.5e15}, "1.5E+15"},
      {"{0}", {1e300}, "1E+300"},
      {"{0}", {kNaN}, "NaN"},
      {"{0}", {kInf}, "Infinity"},
      {"{0}", {-kInf}, "-Infinity"},
      {"{0:0.0}", {kNaN}, "NaN"},
      {"{0:N0}", {-kInf}, "-Infinity"},
  });
}

// Ties move away from zero, so 2.5 gives 3 and -2.5 gives -3. The sign is decided after rounding:
// -0.04 under "0.0" becomes "0.0", without a minus. A '0' forces a digit while '#' drops an
// insignificant one, so 1.04 under "0.#" rounds to 1.0 and prints "1".
TEST(FormatTest, CustomPatternsRoundHalfAwayFromZero) {
  RunCases({
      {"{0:0}", {2.5}, "3"},
      {"{0:0}", {-2.5}, "-3"},
      {"{0:0}", {3.5}, "4"},
      {"{0:0}", {2.4999}, "2"},
      {"{0:0}", {0.5}, "1"},
      {"{0:0}", {-0.4}, "0"},  // rounds to zero: no minus sign
      {"{0:0}", {0.0}, "0"},
      {"{0:0}", {7}, "7"},
      {"{0:0}", {-7}, "-7"},
      {"{0:0}", {99.5f}, "100"},
      {"{0:00}", {5}, "05"},
      {"{0:00}", {-5}, "-05"},
      {"{0:00}", {123}, "123"},
      {"{0:00}", {5.5}, "06"},
      {"{0:0.0}", {1.25}, "1.3"},
      {"{0:0.0}", {0.05}, "0.1"},
      {"{0:0.0}", {3}, "3.0"},
      {"{0:0.0}", {-0.04}, "0.0"},
      {"{0:0.0}", {9.96}, "10.0"},
      {"{0:0.00}", {0.125}, "0.13"},
      {"{0:0.00}", {1.0 / 3.0}, "0.33"},
      {"{0:0.00}", {-1.0 / 3.0}, "-0.33"},
      {"{0:0.#}", {1.0}, "1"},
      {"{0:0.#}", {1.25}, "1.3"},
      {"{0:0.#}", {1.04}, "1"},
      {"{0:0.#}", {0.0}, "0"},
      {"{0:0.#}", {2.5f}, "2.5"},
      {"{0:0.#}", {-0.04}, "0"},
      {"{0:#}", {0}, ""},  // '#' shows no insignificant digit
      {"{0:#.##}", {0.5}, ".5"},
      {"{0:#,0}", {1234567}, "1,234,567"},
      {"{0:#,0}", {999}, "999"},
      {"{0:#,0}", {-1234.5}, "-1,235"},
      {"{0:#,##0.00}", {1234.5}, "1,234.50"},
      {"{0:0}", {kInt64Min}, "-9223372036854775808"},
      {"{0:#,0}", {kUInt64Max}, "18,446,744,073,709,551,615"},
      {"{0:0.0}s ({1:0}%)", {1.25f, 40.5f}, "1.3s (41%)"},
  });
}

// There are two rounding steps, and the first one shows in large values: 123456789012345678 keeps
// 15 significant digits as 123456789012346, and zeros fill the remaining places.
TEST(FormatTest, CustomPatternsTakeSignificantDigitsFirst) {
  // 1.005 is stored as 1.00499999999999989...; at 15 significant digits it is 1.00500000000000
  // and rounds up. 2.675f is 2.67499995...; at 7 digits it is 2.675000. The standard F format
  // rounds the exact value instead (see below).
  RunCases({
      {"{0:0.00}", {1.005}, "1.01"},
      {"{0:0.00}", {2.675f}, "2.68"},
      {"{0:0.0000000000}", {0.3f}, "0.3000000000"},
      {"{0:0}", {123456789012345678.0}, "123456789012346000"},
      {"{0:0.0}", {0.45f}, "0.5"},
  });
}

// Rounding looks at the exact stored binary value, and only true ties move away from zero.
// 0.49999999999999994 must give 0, although adding 0.5 to it in double arithmetic yields 1. With
// no precision, F, N and P use two decimals. P scales by 100 before rounding, so 0.125 becomes
// 12.5 and then 13; for kInt64Max the scaled value no longer fits in 64 bits, yet every digit is
// expected.
TEST(FormatTest, FixedNumberAndPercentRoundTheExactValue) {
  RunCases({
      {"{0:F0}", {2.5}, "3"},
      {"{0:F0}", {-2.5}, "-3"},
      {"{0:F0}", {1.5}, "2"},
      {"{0:F0}", {0.49999999999999994}, "0"},
      {"{0:F1}", {2.25}, "2.3"},
      {"{0:F1}", {0.05}, "0.1"},   // 0.05000000000000000277 is above the half
      {"{0:F1}", {0.45f}, "0.4"},  // 0.449999988...; the custom "0.0" shows 0.5
      {"{0:F1}", {0.35}, "0.3"},   // 0.34999999999999997780 is below the half
      {"{0:F2}", {0.125}, "0.13"},
      {"{0:F2}", {1.005}, "1.00"},
      {"{0:F2}", {2.675f}, "2.67"},
      {"{0:F2}", {-0.001}, "0.00"},
      {"{0:F2}", {5}, "5.00"},
      {"{0:F}", {1.0}, "1.00"},
      {"{0:F3}", {1e-10}, "0.000"},
      {"{0:F10}", {0.3f}, "0.3000000119"},
      {"{0:F0}", {1e20}, "100000000000000000000"},
      {"{0:f1}", {0.25}, "0.3"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}", {1234567.5}, "1,234,568"},
      {"{0:N0}", {-1234.5}, "-1,235"},
      {"{0:N0}", {999.5}, "1,000"},
      {"{0:N0}", {0}, "0"},
      {"{0:N0}", {kInt64Min}, "-9,223,372,036,854,775,808"},
      {"{0:N1}", {1234.56}, "1,234.6"},
      {"{0:N1}", {-0.04}, "0.0"},
      {"{0:N}", {1234.5}, "1,234.50"},
      {"{0:n0}", {1234u}, "1,234"},
      {"{0:P0}", {0.25}, "25 %"},
      {"{0:P0}", {0.06}, "6 %"},
      {"{0:P0}", {0.125}, "13 %"},  // 12.5 exactly: away from zero
      {"{0:P0}", {0.125f}, "13 %"},
      {"{0:P0}", {-0.5}, "-50 %"},
      {"{0:P0}", {-0.004}, "0 %"},
      {"{0:P0}", {12.345}, "1,235 %"},
      {"{0:P0}", {1}, "100 %"},
      {"{0:P0}", {kInt64Max}, "922,337,203,685,477,580,700 %"},
      {"{0:P1}", {0.12345}, "12.3 %"},
      {"{0:P}", {0.5}, "50.00 %"},
      {"Cover density {0:P0} is below {1:P0}.", {0.06f, 0.1f}, "Cover density 6 % is below 10 %."},
  });
}

// The precision is a minimum count of digits and the minus sign is not counted: -5 under D2 is
// "-05", and 123 is not cut.
TEST(FormatTest, DecimalPadsIntegers) {
  RunCases({
      {"{0:D2}", {5}, "05"},
      {"{0:D2}", {-5}, "-05"},
      {"{0:D2}", {123}, "123"},
      {"{0:D}", {42}, "42"},
      {"{0:D0}", {0}, "0"},
      {"{0:d3}", {7u}, "007"},
      {"{0:D}", {kInt64Min}, "-9223372036854775808"},
  });
}

// The spec is not checked for these types either. "X9" is accepted for a string, whereas "{0:X2}"
// with a number makes the whole format malformed in the test further down.
TEST(FormatTest, StringsAndBooleansIgnoreTheSpec) {
  RunCases({
      {"{0:0.0}", {"abc"}, "abc"},
      {"{0:N0}", {true}, "True"},
      {"{0:X9}", {"x"}, "x"},
  });
}

// A positive width pads on the left and a negative one on the right, after the spec is applied:
// 1.25 under "0.0" is "1.3", then three spaces bring it to six. The width is a minimum, so 12345
// in width 2 stays whole. Spaces are allowed after the index or the comma, but "{ 0}" is
// malformed.
TEST(FormatTest, AlignmentAndBraces) {
  RunCases({
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,6:0.0}]", {1.25}, "[   1.3]"},
      {"[{0,-6:N0}]", {1234}, "[1,234 ]"},
      {"[{0,2}]", {12345}, "[12345]"},
      {"[{0,3}]", {"\xC3\xA9"}, "[  \xC3\xA9]"},  // width counts code points, not bytes
      {"[{0, 4}]", {7}, "[   7]"},
      {"[{0 }]", {7}, "[7]"},
      {"{{0}}", {5}, "{0}"},
      {"{{{0}}}", {5}, "{5}"},
      {"a}}b{{c", {}, "a}b{c"},
  });
}

// Each format gets the single argument 1.5, so "{1}" fails because its index is past the
// arguments. The result is all or nothing: "ok {0} then {" comes back with its {0} unfilled, even
// though that item is valid.
TEST(FormatTest, MalformedInputReturnsTheFormatText) {
  const char* const formats[] = {
      "{1}",           "A {0} B {1}",   "{",         "}",      "abc {",  "x } y",    "{0",
      "{0:0.0",        "{x}",           "{-1}",      "{ 0}",   "{}",     "{0,}",     "{0,x}",
      "{0,1001}",      "{99999999999}", "{0:{1}}",   "{0:X2}", "{0:E3}", "{0:G}",    "{0:C}",
      "{0:N100}",      "{0:N1x}",       "{0:0.0.0}", "{0:0,}", "{0:,0}", "{0:0.0s}", "{0:0%}",
      "{0:0;-0}",      "{0:.}",
      "{0:D2}",  // D needs an integer
      "ok {0} then {",
  };
  for (const char* format : formats) {
    EXPECT_EQ(Format(format, 1.5), format) << "format \"" << format << "\"";
  }
  // With no arguments, index 0 is already out of range.
  EXPECT_EQ(Format("{0}"), "{0}");
}

// The integer values are chosen to show lost width or type: 4000000000 does not fit in a signed
// 32-bit integer, -5000000000 does not fit in 32 bits at all, and the int8_t must print as the
// number -3, not as a character.
TEST(FormatTest, VariadicFormAcceptsCommonTypes) {
  std::string name = "Nova";
  std::string_view view = "view";
  std::size_t count = 3;
  std::uint32_t big = 4000000000u;
  long long wide = -5000000000LL;
  std::int8_t small = -3;
  EXPECT_EQ(Format("{0} {1} {2} {3} {4} {5}", name, view, count, big, wide, small),
            "Nova view 3 4000000000 -5000000000 -3");
  EXPECT_EQ(Format("{0}/{1}", std::string("temp"), 2.5f), "temp/2.5");
  EXPECT_EQ(Format("plain {{text}}"), "plain {text}");
}

// The spec is passed bare, without braces or an index. An empty spec gives the shortest form, and
// 0.375 under P0 becomes 37.5 and then "38 %".
TEST(FormatNumberTest, DirectUse) {
  EXPECT_EQ(FormatNumber(1234567, "N0"), "1,234,567");
  EXPECT_EQ(FormatNumber(2.5, "0"), "3");
  EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
  EXPECT_EQ(FormatNumber(0.375, "P0"), "38 %");
  EXPECT_EQ(FormatNumber(4.99, "0.00"), "4.99");
  EXPECT_EQ(FormatNumber(1.0, "Q"), "Q");  // unsupported spec comes back unchanged
}

TEST(GroupTest, ThousandsSeparators) {
  struct GroupCase {
    std::int64_t value;
    const char* expected;
  };
  const GroupCase cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},
      {1234567, "1,234,567"},
      {-100000, "-100,000"},
      {kInt64Max, "9,223,372,036,854,775,807"},
      {kInt64Min, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Group(c.value), c.expected) << c.value;
}

// Translations stand in for their keys as format strings, so the items of both are compared.
TEST(FormatItemsTest, ItemsAreReadInOneWrittenForm) {
  // Items are returned in order of appearance, with inner spaces removed, so differently spaced
  // items compare equal. Escaped braces yield no item. An empty list means well-formed text
  // without items; nullopt means the text could not be parsed.
  EXPECT_EQ(FormatItemsOf("RELOAD {0:0.0}s  {1}/{2}"),
            (std::vector<std::string>{"{0:0.0}", "{1}", "{2}"}));
  EXPECT_EQ(FormatItemsOf("{1 , -4 }{{0}}"), (std::vector<std::string>{"{1,-4}"}));
  EXPECT_EQ(FormatItemsOf("no items"), std::vector<std::string>{});
  EXPECT_EQ(FormatItemsOf("{0"), std::nullopt);
  EXPECT_EQ(FormatItemsOf("}"), std::nullopt);
}

// The check is a subset test on whole items, spec included. Order and omissions do not matter, but
// "{0:0.00}" is not covered by "{0:0.0}". A malformed text on either side gives false.
TEST(FormatItemsTest, ATextMayUseOnlyItemsItsReferenceHas) {
  struct Case {
    const char* text;
    const char* reference;
    bool fits;
  };
  const Case cases[] = {
      {"PV {0:0} / {1:0}", "HP {0:0} / {1:0}", true},
      {"{1}/{0}", "{0}/{1}", true},      // reordered
      {"PRÊT", "READY  {0}/{1}", true},  // dropped
      {"{{3}} braces", "TARGET", true},  // escaped, no item
      {"OBJECTIF {3}", "TARGET {0}", false},
      {"{0:0.00}", "{0:0.0}", false},  // another format of the same value
      {"OBJECTIF {0", "TARGET {0}", false},
      {"{0}", "broken {0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsesOnlyItemsOf(c.text, c.reference), c.fits) << c.text << " for " << c.reference;
  }
}

}  // namespace
}  // namespace engine::text

namespace engine::text {
namespace {

struct LabelCase {
  const char* format;
  std::vector<double> values;
  const char* expected;  // null: refused, the buffer left as it was
};

// Ties go up rather than away from zero, so "{0:0}" turns -2.5 into -2 where the general formatter
// gives -3. With one decimal, -0.25 is -2.5 tenths, which rounds to -2 tenths and prints "-0.2".
TEST(LabelNumbersTest, TheFourLabelFormsRoundHalfUp) {
  const std::vector<LabelCase> cases = {
      {"HP {0:0} / {1:0}", {1499.5, 3200}, "HP 1500 / 3200"},
      {"{0:0}", {2.4999}, "2"},
      {"{0:0}", {-2.5}, "-2"},  // half up, toward positive infinity
      {"{0:0}", {-0.4}, "0"},   // no minus on a zero
      {"{0:00}:{1:00}", {1, 2}, "01:02"},
      {"{0:00}", {123}, "123"},
      {"{0:00}", {-3}, "-03"},
      {"RELOAD {0:0.0}s  {1}/{2}", {1.25, 0, 3}, "RELOAD 1.3s  0/3"},
      {"{0:0.0}", {1.45f}, "1.5"},
      {"{0:0.0}", {0.04}, "0.0"},
      {"{0:0.0}", {-0.25}, "-0.2"},
      {"{0:0.0}", {-1.5}, "-1.5"},
      {"{0}", {7}, "7"},
      {"{0}", {2.5}, "2.5"},
      {"{0}%", {kNaN}, "NaN%"},
      {"{{{0}}}", {5}, "{5}"},
      {"#{1} of {0}", {6, 4}, "#4 of 6"},
      {"{0:N0}", {1}, nullptr},  // another spec: the general formatter's
      {"{0,4}", {1}, nullptr},   // alignment
      {"{1}", {1}, nullptr},     // past the values
      {"{0", {1}, nullptr},      // malformed
  };
  for (const LabelCase& c : cases) {
    // The prefix shows that the call appends instead of overwriting, and that a refusal leaves no
    // partly written text behind.
    std::string out = "kept:";
    const bool done = AppendLabelNumbers(out, c.format, c.values);
    EXPECT_EQ(done, c.expected != nullptr) << c.format;
    EXPECT_EQ(out, std::string("kept:") + (c.expected ? c.expected : "")) << c.format;
  }
}

// The comparison is limited to whole numbers because the two paths disagree on negative ties.
// Whole values also make the cast to int exact.
TEST(LabelNumbersTest, AgreesWithTheGeneralFormatterOnWholeNumbers) {
  for (double v : {0.0, 9.0, 10.0, 59.0, 1234.0, -42.0}) {
    std::string out;
    // Stops the test on a refusal, since comparing an unfilled buffer would say nothing about
    // agreement.
    ASSERT_TRUE(AppendLabelNumbers(out, "{0} {0:0} {0:00}", std::vector<double>{v}));
    EXPECT_EQ(out, Format("{0} {0:0} {0:00}", static_cast<int>(v))) << v;
  }
}

}  // namespace
}  // namespace engine::text

/*
 * Turns values into culture-independent text and fills composite format strings with them. Walk
 * splits a format string into literal runs and items. TryFormat hands each item to FormatValue,
 * which picks the plain, standard-letter or custom-pattern route. The numeric routes mostly pass
 * through Decimal, a digit string with a scale: it is built from to_chars output or an integer,
 * rounded while still decimal, and laid out by Render. AppendLabelNumbers shares Walk but writes
 * its digits straight into the caller's string. Failures travel as nullopt or false, and the
 * public functions turn them into a fallback.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine::text {

namespace {

// A decimal number as sign, significant digits and scale: value = 0.d1d2d3... x 10^scale.
// No leading or trailing zeros in digits; empty digits means zero.
struct Decimal {
  // May stay set when digits is empty; Render drops the sign of such a zero.
  bool negative = false;
  std::string digits;
  int scale = 0;
};

// Restores the canonical form after digits change. Each leading zero removed lowers the scale by
// one, while trailing zeros go without touching it: "0012300" with scale 4 becomes "123" with
// scale 2, still 12.3.
void Trim(Decimal& d) {
  std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  d.digits.erase(0, first);
  d.scale -= static_cast<int>(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

Decimal FromMagnitude(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  char buf[24];
  // A 64-bit magnitude has at most 20 digits, so the buffer cannot run short. 1200 becomes "1200"
  // with scale 4, and Trim leaves "12" with scale 4.
  auto end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
  d.digits.assign(buf, end);
  d.scale = static_cast<int>(d.digits.size());
  Trim(d);
  return d;
}

// Negates in unsigned arithmetic, because the lowest int64 has no positive counterpart and
// negating it as signed would overflow; here it gives 2^63.
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// Parses to_chars output ("-12.340", "1.5e+07") of a finite value.
Decimal FromChars(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  int intDigits = 0;
  bool afterPoint = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      d.digits += c;
      if (!afterPoint) ++intDigits;
    } else {
      break;  // exponent
    }
  }
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over first.
    if (i < text.size() && text[i] == '+') ++i;
    std::from_chars(text.data() + i, text.data() + text.size(), exponent);
  }
  // "1.5e+07" has one integer digit and exponent 7, so digits "15" get scale 8. "0.05" starts as
  // "005" with scale 1, and Trim makes it "5" with scale -1.
  d.scale = intDigits + exponent;
  Trim(d);
  return d;
}

// Rounds to the given number of decimals, halves away from zero, on the digit string.
void RoundDigits(Decimal& d, int decimals) {
  // The number of leading digits that survive. 12.345 to two decimals is "12345" with scale 2, so
  // four stay and the fifth, a 5, rounds them up to "1235".
  int keep = d.scale + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies at least one place beyond the rounding digit, so the value is under half
  // a unit: 0.004 to one decimal is zero. With keep at 0 the first digit still decides, as 0.7 to
  // no decimals gives 1.
  if (keep < 0) {
    d.digits.clear();
    Trim(d);
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // The carry ran off the front, because the kept digits were all nines or none were kept.
      // 9.99 to one decimal goes from "999" with scale 1 to "100" with scale 2, which is 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  Trim(d);
}

// The value to `significant` digits, correctly rounded (to_chars is exact).
Decimal FromSignificant(double v, int significant) {
  char buf[64];
  // Scientific precision counts the digits after the point, hence one less than the significant
  // digits wanted.
  auto end =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1).ptr;
  return FromChars(std::string_view(buf, end - buf));
}

// The exact binary value rounded to `decimals` places, halves away from zero. to_chars rounds
// halves to even, so exact halves are detected first: v * 10^decimals ends in .5 exactly when the
// lowest set bit of v has weight 2^-(decimals + 1).
Decimal FromExact(double v, int decimals) {
  double a = std::fabs(v);
  if (a == 0.0) return Decimal{};
  int exponent = 0;
  double fraction = std::frexp(a, &exponent);
  // frexp gives a fraction in [0.5, 1), so 53 more binary places make it a whole number without
  // loss. For 0.125 the exponent is -2 and the mantissa 2^52, so lowestBit is -2 - 53 + 52 = -3,
  // an exact half at two decimals.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int lowestBit = exponent - 53 + std::countr_zero(mantissa);
  bool half = lowestBit == -(decimals + 1);
  // Up to 309 integer digits plus up to 102 decimals.
  char buf[512];
  // An exact half is printed with one extra decimal, which shows it completely ("0.125"), and
  // RoundDigits then takes it away from zero. Without a tie the rounding of to_chars already
  // agrees.
  auto end =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals + (half ? 1 : 0))
          .ptr;
  Decimal d = FromChars(std::string_view(buf, end - buf));
  if (half) RoundDigits(d, decimals);
  // The work was done on the absolute value, so the sign is put back last.
  d.negative = std::signbit(v);
  return d;
}

// Fixed-point text of an already rounded value.
std::string Render(const Decimal& d, int minInt, int minFrac, int maxFrac, bool group) {
  std::string integer;
  // Places beyond the stored digits are zeros that Trim removed: "12" with scale 4 prints "1200".
  // A scale of zero or less leaves the integer part empty, and minInt alone decides whether a 0
  // appears before the point.
  for (int i = 0; i < d.scale; ++i)
    integer += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  if (static_cast<int>(integer.size()) < minInt) integer.insert(0, minInt - integer.size(), '0');
  std::string fraction;
  for (int i = 0; i < maxFrac; ++i) {
    // A negative index stands for a zero between the point and the first digit: 0.05 is "5" with
    // scale -1, so index -1 gives '0' and index 0 gives '5'.
    int index = d.scale + i;
    fraction += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
  }
  while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') fraction.pop_back();

  std::string out;
  if (d.negative && !d.digits.empty()) out += '-';
  if (group) {
    for (std::size_t i = 0; i < integer.size(); ++i) {
      // A comma goes in wherever the digits still to come are a multiple of three: in 12345 that
      // is before the 3.
      if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
      out += integer[i];
    }
  } else {
    out += integer;
  }
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

// Shortest round-trip text.
template <class T>
std::string Shortest(T v) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  Decimal d = FromChars(std::string_view(buf, end - buf));
  if (d.digits.empty()) return "0";
  // Digits start right after the point in Decimal, so the scientific exponent is one below the
  // scale. In the plain branch digits minus scale is the number of decimals: 1.25 has 3 - 1 = 2,
  // and a negative result for 1200 gives none.
  int exponent = d.scale - 1;
  if (exponent >= -4 && exponent < 15)
    return Render(d, 1, 0, static_cast<int>(d.digits.size()) - d.scale, false);
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += exponent < 0 ? "E-" : "E+";
  int e = exponent < 0 ? -exponent : exponent;
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

bool IsFloating(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Double;
}

double FloatingValue(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Float ? static_cast<double>(a.AsFloat()) : a.AsDouble();
}

// Reads every kind but UInt as a signed integer, so callers must have sorted out floating-point,
// string and boolean arguments before.
Decimal IntegerValue(const FormatArg& a) {
  if (a.kind() == FormatArg::Kind::UInt) return FromMagnitude(a.AsUInt(), false);
  return FromMagnitude(Magnitude(a.AsInt()), a.AsInt() < 0);
}

std::string Plain(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Int:
      return std::to_string(a.AsInt());
    case FormatArg::Kind::UInt:
      return std::to_string(a.AsUInt());
    case FormatArg::Kind::Float:
      return Shortest(a.AsFloat());
    case FormatArg::Kind::Double:
      return Shortest(a.AsDouble());
    case FormatArg::Kind::Bool:
      return a.AsBool() ? "True" : "False";
    case FormatArg::Kind::String:
      return std::string(a.AsString());
  }
  return {};
}

// Expects one of the upper-case letters D, F, N or P; a negative precision means that none was
// written.
std::optional<std::string> Standard(const FormatArg& a, char letter, int precision) {
  if (letter == 'D') {
    if (IsFloating(a)) return std::nullopt;
    Decimal d = IntegerValue(a);
    return Render(d, precision < 1 ? 1 : precision, 0, 0, false);
  }
  if (precision < 0) precision = 2;
  // Rounding happens before the shift by 100, so a percentage needs two more decimals: 0.12345
  // with P1 is rounded to 0.123, then shown as 12.3.
  int decimals = letter == 'P' ? precision + 2 : precision;
  Decimal d = IsFloating(a) ? FromExact(FloatingValue(a), decimals) : IntegerValue(a);
  // Zero must keep scale 0, or Render would write "00" for its integer part.
  if (letter == 'P' && !d.digits.empty()) d.scale += 2;
  std::string out = Render(d, 1, precision, precision, letter != 'F');
  if (letter == 'P') out += " %";
  return out;
}

std::optional<std::string> Custom(const FormatArg& a, std::string_view pattern) {
  int intPlaceholders = 0;
  int firstIntZero = -1;
  int fracPlaceholders = 0;
  int lastFracZero = -1;
  bool seenPoint = false;
  bool pendingComma = false;
  bool group = false;
  for (char c : pattern) {
    if (c == '0' || c == '#') {
      if (seenPoint) {
        if (c == '0') lastFracZero = fracPlaceholders;
        ++fracPlaceholders;
      } else {
        // A comma turns grouping on once another integer placeholder follows it; one left pending
        // at the point or at the end makes the pattern unsupported.
        if (pendingComma) group = true;
        pendingComma = false;
        if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
        ++intPlaceholders;
      }
    } else if (c == '.') {
      if (seenPoint || pendingComma) return std::nullopt;
      seenPoint = true;
    } else if (c == ',') {
      if (seenPoint || intPlaceholders == 0) return std::nullopt;
      pendingComma = true;
    } else {
      return std::nullopt;
    }
  }
  if (pendingComma || intPlaceholders + fracPlaceholders == 0) return std::nullopt;
  // Every integer place from the first '0' rightwards is always shown: "#,##0" has four places
  // with the zero at index 3, so at least one digit. In the fraction it is every place up to the
  // last '0'.
  int minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;

  Decimal d;
  if (a.kind() == FormatArg::Kind::Float) {
    d = FromSignificant(a.AsFloat(), 7);
  } else if (a.kind() == FormatArg::Kind::Double) {
    d = FromSignificant(a.AsDouble(), 15);
  } else {
    d = IntegerValue(a);
  }
  RoundDigits(d, fracPlaceholders);
  return Render(d, minInt, lastFracZero + 1, fracPlaceholders, group);
}

std::optional<std::string> FormatValue(const FormatArg& a, std::string_view spec) {
  // Non-finite values leave here, before any spec is looked at, because the digit parser expects
  // finite text and would read "inf" as zero.
  if (IsFloating(a)) {
    double v = FloatingValue(a);
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  }
  if (spec.empty()) return Plain(a);
  if (a.kind() == FormatArg::Kind::String || a.kind() == FormatArg::Kind::Bool) return Plain(a);
  char letter = spec[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') {
    if (letter != 'F' && letter != 'N' && letter != 'P' && letter != 'D') return std::nullopt;
    std::string_view digits = spec.substr(1);
    // Two digits cap the precision at 99, which the fixed buffer in FromExact relies on.
    if (digits.size() > 2) return std::nullopt;
    int precision = -1;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      precision = (precision < 0 ? 0 : precision * 10) + (c - '0');
    }
    return Standard(a, letter, precision);
  }
  return Custom(a, spec);
}

constexpr int kMaxIndex = 1000000;
constexpr int kMaxAlignment = 1000;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte 'é' takes one
// column of padding.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Parses a run of digits at format[i], advancing i; nullopt when there is none or it exceeds max.
std::optional<int> ParseNumber(std::string_view format, std::size_t& i, int max) {
  if (i >= format.size() || format[i] < '0' || format[i] > '9') return std::nullopt;
  int value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    value = value * 10 + (format[i] - '0');
    // Checked after each digit, so the value never grows far past max and a long run of digits
    // cannot overflow the int.
    if (value > max) return std::nullopt;
    ++i;
  }
  return value;
}

void SkipSpaces(std::string_view format, std::size_t& i) {
  while (i < format.size() && format[i] == ' ') ++i;
}

// spec is a view into the format string and must not outlive it; an alignment of 0 means no
// padding.
struct Item {
  int index = 0;
  int alignment = 0;
  std::string_view spec;
};

// Walks a composite format: literal runs (with "{{" and "}}" already turned into one brace) go
// to onText, items to onItem. False at the first malformed item or unmatched brace, or when a
// callback gives false.
template <class OnText, class OnItem>
bool Walk(std::string_view format, OnText onText, OnItem onItem) {
  // Callbacks run while the scan goes on, so they have already received the text before an error;
  // callers must discard or roll back what they gathered when the result is false.
  std::size_t i = 0;
  while (i < format.size()) {
    std::size_t run = format.find_first_of("{}", i);
    if (run == std::string_view::npos) run = format.size();
    onText(format.substr(i, run - i));
    i = run;
    if (i >= format.size()) break;
    if (format[i] == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        onText("}");
        i += 2;
        continue;
      }
      return false;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      onText("{");
      i += 2;
      continue;
    }
    ++i;
    Item item;
    auto index = ParseNumber(format, i, kMaxIndex);
    if (!index) return false;
    item.index = *index;
    SkipSpaces(format, i);
    if (i < format.size() && format[i] == ',') {
      ++i;
      SkipSpaces(format, i);
      bool left = i < format.size() && format[i] == '-';
      if (left) ++i;
      auto width = ParseNumber(format, i, kMaxAlignment);
      if (!width) return false;
      item.alignment = left ? -*width : *width;
      SkipSpaces(format, i);
    }
    if (i < format.size() && format[i] == ':') {
      std::size_t start = ++i;
      // A spec ends at the first closing brace, and doubling has no meaning inside it: in
      // "{0:0}}}" the first brace closes the item and the other two print one brace.
      while (i < format.size() && format[i] != '}') {
        if (format[i] == '{') return false;
        ++i;
      }
      item.spec = format.substr(start, i - start);
    }
    if (i >= format.size() || format[i] != '}') return false;
    ++i;
    if (!onItem(item)) return false;
  }
  return true;
}

std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const bool formatted = Walk(
      format, [&](std::string_view text) { out.append(text); },
      [&](const Item& item) {
        if (static_cast<std::size_t>(item.index) >= args.size()) return false;
        auto text = FormatValue(args[item.index], item.spec);
        if (!text) return false;
        const int alignment = item.alignment;
        std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        std::size_t length = CodePoints(*text);
        // A text longer than the width is kept whole, not cut.
        std::size_t pad = width > length ? width - length : 0;
        if (alignment > 0) out.append(pad, ' ');
        out += *text;
        if (alignment < 0) out.append(pad, ' ');
        return true;
      });
  if (!formatted) return std::nullopt;
  return out;
}

}  // namespace

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
  // Allocation failure is the only exception left; even then the caller gets its text back.
  try {
    if (auto text = TryFormat(format, args)) return std::move(*text);
  } catch (...) {
  }
  return std::string(format);
}

std::string FormatNumber(const FormatArg& value, std::string_view spec) {
  try {
    if (auto text = FormatValue(value, spec)) return std::move(*text);
  } catch (...) {
  }
  return std::string(spec);
}

std::optional<std::vector<std::string>> FormatItemsOf(std::string_view format) {
  std::vector<std::string> items;
  const bool wellFormed = Walk(
      format, [](std::string_view) {},
      [&](const Item& item) {
        // Rebuilt from the parsed parts, so "{0, -4 :0.0}" and "{0,-4:0.0}" compare equal. The
        // spec is taken exactly as written.
        std::string written = "{" + std::to_string(item.index);
        if (item.alignment != 0) written += "," + std::to_string(item.alignment);
        if (!item.spec.empty()) written += ":" + std::string(item.spec);
        items.push_back(written + "}");
        return true;
      });
  if (!wellFormed) return std::nullopt;
  return items;
}

bool UsesOnlyItemsOf(std::string_view text, std::string_view reference) {
  if (text.find_first_of("{}") == std::string_view::npos) return true;
  const auto used = FormatItemsOf(text);
  if (!used) return false;
  // A malformed reference allows no items at all, so a text that has any is then refused. Neither
  // order nor number is compared: a text may repeat or leave out items.
  const auto allowed = FormatItemsOf(reference).value_or(std::vector<std::string>{});
  for (const std::string& item : *used) {
    if (std::find(allowed.begin(), allowed.end(), item) == allowed.end()) return false;
  }
  return true;
}

namespace {

// Appends a whole number padded with zeros to `width` digits.
void AppendWhole(std::string& out, double rounded, int width) {
  char digits[32];
  const double magnitude = std::fabs(rounded);
  // Doubles hold every whole number up to 2^53, a little over 9.0e15, so below this limit the
  // int64 conversion is exact. Callers pass values already rounded to whole numbers.
  if (!(magnitude < 9.0e15)) {
    // Out of the exact integer range: the shortest form, which needs no rounding any more.
    auto r = std::to_chars(digits, digits + sizeof digits, rounded);
    out.append(digits, r.ptr);
    return;
  }
  auto r = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(magnitude));
  // The sign precedes the padding and does not count towards the width: -5 with width 2 gives
  // "-05".
  if (rounded < 0) out.push_back('-');
  for (auto n = r.ptr - digits; n < width; ++n) out.push_back('0');
  out.append(digits, r.ptr);
}

bool AppendLabelValue(std::string& out, double v, std::string_view spec) {
  if (std::isnan(v)) {
    out.append("NaN");
    return true;
  }
  if (std::isinf(v)) {
    out.append(v < 0 ? "-Infinity" : "Infinity");
    return true;
  }
  if (spec.empty()) {
    if (v == std::floor(v)) {
      AppendWhole(out, v == 0 ? 0.0 : v, 1);
    } else {
      char digits[32];
      auto r = std::to_chars(digits, digits + sizeof digits, v);
      out.append(digits, r.ptr);
    }
    return true;
  }
  if (spec == "0" || spec == "00") {
    // Rounds halves upwards, not away from zero: -2.5 gives -2 here, where Custom gives -3.
    double rounded = std::floor(v + 0.5);
    if (rounded == 0) rounded = 0;  // no minus sign on a zero
    AppendWhole(out, rounded, static_cast<int>(spec.size()));
    return true;
  }
  if (spec == "0.0") {
    double tenths = std::floor(v * 10 + 0.5);
    if (tenths == 0) tenths = 0;
    const double whole = std::trunc(tenths / 10);
    // AppendWhole sees a zero and writes no sign, so it is added here: -0.3 gives tenths -3, whole
    // part 0 and the text "-0.3".
    if (tenths < 0 && whole == 0) out.push_back('-');
    AppendWhole(out, whole, 1);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + static_cast<int>(std::fabs(std::fmod(tenths, 10)))));
    return true;
  }
  return false;
}

}  // namespace

bool AppendLabelNumbers(std::string& out, std::string_view format, std::span<const double> values) {
  // Remembers the old length, so that output written before a failure can be cut off again.
  const std::size_t start = out.size();
  const bool done = Walk(
      format, [&](std::string_view text) { out.append(text); },
      [&](const Item& item) {
        if (item.alignment != 0 || static_cast<std::size_t>(item.index) >= values.size())
          return false;
        return AppendLabelValue(out, values[static_cast<std::size_t>(item.index)], item.spec);
      });
  if (!done) out.resize(start);
  return done;
}

// Goes straight to Render without a format string or spec; one integer digit is the minimum, so 0
// prints "0".
std::string Group(std::int64_t value) {
  return Render(FromMagnitude(Magnitude(value), value < 0), 1, 0, 0, true);
}

}  // namespace engine::text

#pragma once
// Composite formatting of texts such as "Ammo: {0} / {1}" or "{0:0.0}s", with invariant
// conventions: '.' as decimal point, ',' between thousands, '-' for negatives. Translated texts
// and data feed these format strings, so formatting never throws: a malformed format string, an
// argument index past the arguments or an unsupported specifier returns the format text unchanged.
//
// Format items: "{index[,alignment][:spec]}"; "{{" and "}}" are literal braces. A positive
// alignment pads on the left to that many characters (code points), a negative one on the right;
// its magnitude is limited to 1000.
//
// Specs for numbers:
//   (none)  integers as digits; floats and doubles in their shortest round-trip form, plain digits
//           for magnitudes in [1e-4, 1e15) and "1.5E+15" / "1E-05" style outside that; NaN as
//           "NaN", infinities as "Infinity" / "-Infinity" (whatever the format specifier).
//   Fn Nn   n decimals (default 2), N with thousands groups. Rounds the exact binary value, halves
//           away from zero (0.125 with F2 gives "0.13", 1.005 gives "1.00").
//   Pn      the value times 100 as with Nn, then " %" (0.25 with P0 gives "25 %"): the invariant
//           convention puts a space before the percent sign.
//   Dn      integers only, at least n digits ("-05"); a floating-point argument is unsupported.
//   custom  patterns of '0' (digit always shown), '#' (digit if significant), one '.' and ','
//           between integer placeholders for thousands groups: "0", "00", "0.0", "0.00", "0.#",
//           "#,0", "#,##0.00". The value is first taken to 15 significant digits (7 for a float),
//           then rounded half away from zero (2.5 with "0" gives "3", 1.005 with "0.00" "1.01").
//           Other pattern characters (literals, '%', ';' sections, scaling commas) are unsupported.
//   Standard letters may be lower case. A result that rounds to zero (or -0.0) has no minus sign.
// Strings and booleans ("True" / "False") ignore the format specifier; a null const char* prints as
// "".

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::text {

template <class T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                        !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// One argument of a Format call. Strings are viewed, not copied: a FormatArg is only valid while
// the value it was made from lives, which is always the case inside a Format(...) expression.
class FormatArg {
 public:
  enum class Kind { Int, UInt, Float, Double, Bool, String };

  FormatArg() : kind_(Kind::String) {}
  template <FormatInteger T>
  FormatArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      int_ = v;
    } else {
      kind_ = Kind::UInt;
      uint_ = v;
    }
  }
  FormatArg(float v) : kind_(Kind::Float), float_(v) {}
  FormatArg(double v) : kind_(Kind::Double), double_(v) {}
  FormatArg(bool v) : kind_(Kind::Bool), bool_(v) {}
  FormatArg(const char* v) : kind_(Kind::String), string_(v ? std::string_view(v) : "") {}
  FormatArg(const std::string& v) : kind_(Kind::String), string_(v) {}
  FormatArg(std::string_view v) : kind_(Kind::String), string_(v) {}
  // A char is ambiguous (a letter or a small number?); pass a string or an int instead.
  FormatArg(char) = delete;

  Kind kind() const { return kind_; }
  std::int64_t AsInt() const { return int_; }
  std::uint64_t AsUInt() const { return uint_; }
  float AsFloat() const { return float_; }
  double AsDouble() const { return double_; }
  bool AsBool() const { return bool_; }
  std::string_view AsString() const { return string_; }

 private:
  Kind kind_;
  union {
    std::int64_t int_ = 0;
    std::uint64_t uint_;
    float float_;
    double double_;
    bool bool_;
  };
  std::string_view string_;
};

// Formats with an argument list built elsewhere.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatList(format, list);
}

// One value with one spec, as "{0:spec}" would show it ("N0", "0.#", "" for the plain form).
// An unsupported specifier returns the specifier text unchanged.
std::string FormatNumber(const FormatArg& value, std::string_view spec);

// The format items of a text in order, each written in one form ("{0}", "{1,-4}", "{0:0.0}")
// whatever spaces it was written with; none when the text is not a well-formed format (an
// unmatched brace or a bad item). "{{" and "}}" are literal braces, not items.
std::optional<std::vector<std::string>> FormatItemsOf(std::string_view format);

// Whether every format item of text is one that reference has too, so that text can stand in
// for reference wherever reference is filled: a translation against its English key. A text
// that is not a well-formed format never can, unless it has no braces at all.
bool UsesOnlyItemsOf(std::string_view text, std::string_view reference);

// A label's own numbers, the cheap path of texts redrawn every frame: "{i}" prints the value
// unrounded (a whole number without a decimal point), "{i:0}" rounds half up to a whole number,
// "{i:00}" rounds half up and pads to two digits, "{i:0.0}" rounds half up to one decimal; "{{"
// and "}}" are braces. Appends to `out` without allocating once `out` has the capacity. False,
// with `out` as it was, for anything else (another spec, an alignment, a bad format, an index
// past the values): the caller then takes the general formatter.
bool AppendLabelNumbers(std::string& out, std::string_view format, std::span<const double> values);

// Whole number with thousands groups: 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string Group(std::int64_t value);

}  // namespace engine::text

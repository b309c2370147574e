#include "engine/text/current_culture.h"

#include <locale>
#include <optional>

#include "engine/text/format.h"

namespace engine::text {

namespace {

struct Separators {
  std::string decimal = ".";
  std::string group = ",";
};

// A multi-byte separator (a no-break space) comes as one char of the narrow facet when at
// all, so the wide facet is asked and its character written out as UTF-8.
std::string Utf8(wchar_t c) {
  std::string out;
  const auto u = static_cast<uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

Separators FromEnvironment() {
  Separators s;
  try {
    const std::locale device("");
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(device);
    s.decimal = Utf8(punct.decimal_point());
    // No grouping of its own: the invariant grouping stands.
    if (!punct.grouping().empty() && punct.grouping()[0] > 0) s.group = Utf8(punct.thousands_sep());
  } catch (const std::exception&) {
    // A locale named in the environment but not installed: the invariant culture.
  }
  return s;
}

std::optional<Separators>& Override() {
  static std::optional<Separators> separators;
  return separators;
}

const Separators& Current() {
  static const Separators device = FromEnvironment();
  return Override() ? *Override() : device;
}

// Swaps the invariant separators of a formatted number for the culture's.
std::string Localized(const std::string& invariant) {
  const Separators& s = Current();
  std::string out;
  for (char c : invariant) {
    if (c == '.')
      out += s.decimal;
    else if (c == ',')
      out += s.group;
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string CurrentCulture::Grouped(int64_t value) {
  return Localized(Format("{0:N0}", value));
}

std::string CurrentCulture::Fixed(double value, int decimals) {
  std::string pattern = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
  return Localized(Format("{0:" + pattern + "}", value));
}

std::string CurrentCulture::DecimalSeparator() {
  return Current().decimal;
}

std::string CurrentCulture::GroupSeparator() {
  return Current().group;
}

void CurrentCulture::SetSeparatorsForTests(std::string decimal, std::string group) {
  if (decimal.empty() && group.empty()) {
    Override().reset();
    return;
  }
  Override() = Separators{std::move(decimal), std::move(group)};
}

}  // namespace engine::text

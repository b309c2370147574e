#include "engine/text/case_mapping.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace engine::text {

namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Maps every code point through `map`; an ill-formed sequence keeps its bytes.
template <class Map>
std::string MapCodePoints(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    // ASCII maps the same by every rule; skip the decoder for it.
    if (bytes[i] < 0x80) {
      out.push_back(static_cast<char>(map(bytes[i])));
      ++i;
      continue;
    }
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out.append(utf8.substr(start, i - start));
      continue;
    }
    const UChar32 mapped = map(c);
    uint8_t encoded[U8_MAX_LENGTH];
    int32_t n = 0;
    UBool failed = false;
    U8_APPEND(encoded, n, U8_MAX_LENGTH, mapped, failed);
    if (failed) {
      out.append(utf8.substr(start, i - start));
    } else {
      out.append(reinterpret_cast<const char*>(encoded), n);
    }
  }
  return out;
}

// The root locale's mapper: "" (not the process default) keeps every language's own rules out.
// Never closed: texts may still be mapped while statics are destroyed.
UCaseMap* RootCaseMap() {
  static UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* opened = ucasemap_open("", 0, &status);
    return U_SUCCESS(status) ? opened : nullptr;
  }();
  return map;
}

}  // namespace

std::string ToUpperInvariant(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  UCaseMap* map = RootCaseMap();
  if (map) {
    // Upper-casing grows a text by at most three times (one code point to three).
    std::string out(utf8.size() * 3 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        ucasemap_utf8ToUpper(map, out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                             static_cast<int32_t>(utf8.size()), &status);
    if (U_SUCCESS(status)) {
      out.resize(static_cast<size_t>(written));
      return out;
    }
  }
  // ICU refuses ill-formed input as a whole; map what can be mapped instead.
  return SimpleUpper(utf8);
}

std::string SimpleUpper(std::string_view utf8) {
  return MapCodePoints(utf8, [](UChar32 c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    return u_toupper(c);
  });
}

std::string SimpleLower(std::string_view utf8) {
  return MapCodePoints(utf8, [](UChar32 c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    return u_tolower(c);
  });
}

}  // namespace engine::text

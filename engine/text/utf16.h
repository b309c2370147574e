#pragma once
// Lengths as the platforms that count text in UTF-16 units see them: a character outside the
// basic plane counts two. Limits shared with such peers (a server, a file written on a phone)
// are counted this way so that both sides agree on what fits.

#include <cstddef>
#include <string_view>

namespace engine::text {

// The UTF-16 length of a UTF-8 text; bytes that do not start a character add nothing, so a
// malformed text is never longer than its byte count.
constexpr size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace engine::text

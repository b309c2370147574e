/*
 * Trims by moving two indices inward over the view and copies only what is left; a text is blank
 * when its trim leaves nothing.
 */
#include "game/maps/map_text.h"

namespace brasswold::maps {

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool IsBlank(std::string_view text) {
  return Trim(text).empty();
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  // For text of white space only, begin has met end and the result is empty.
  return std::string(text.substr(begin, end - begin));
}

}  // namespace brasswold::maps

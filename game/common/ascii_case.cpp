/*
 * Folds case byte by byte without consulting the locale; the suffix test reuses the equality test
 * on the tail of the text.
 */
#include "game/common/ascii_case.h"

namespace brasswold::common {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size check must come first, as the unsigned subtraction would wrap for a longer suffix. An
  // empty suffix matches every text.
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace brasswold::common

/*
 * Converts between keys and their text names, using one table indexed by key value for both
 * directions. Keyboard names its controls through KeyName, so changing a string here also changes
 * control paths.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine::input {

namespace {
// The order must match the Key enum exactly, since an entry's position is its key's value.
constexpr std::array<std::string_view, size_t(Key::Count)> kNames = {
    "none",       "a",         "b",         "c",           "d",
    "e",          "f",         "g",         "h",           "i",
    "j",          "k",         "l",         "m",           "n",
    "o",          "p",         "q",         "r",           "s",
    "t",          "u",         "v",         "w",           "x",
    "y",          "z",         "digit0",    "digit1",      "digit2",
    "digit3",     "digit4",    "digit5",    "digit6",      "digit7",
    "digit8",     "digit9",    "f1",        "f2",          "f3",
    "f4",         "f5",        "f6",        "f7",          "f8",
    "f9",         "f10",       "f11",       "f12",         "escape",
    "enter",      "space",     "tab",       "backspace",   "delete",
    "insert",     "home",      "end",       "pageUp",      "pageDown",
    "upArrow",    "downArrow", "leftArrow", "rightArrow",  "leftShift",
    "rightShift", "leftCtrl",  "rightCtrl", "leftAlt",     "rightAlt",
    "minus",      "equals",    "comma",     "period",      "slash",
    "backslash",  "semicolon", "quote",     "leftBracket", "rightBracket",
    "backquote"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  // "7" becomes Digit0 + 7, which relies on the digit keys being consecutive.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return Key(int(Key::Digit0) + (name[0] - '0'));
  // Starts at 1, so "none" gives nullopt.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (EqualsIgnoreCase(kNames[i], name)) return Key(i);
  // Accepted on input only; KeyName still returns "enter" and "escape".
  if (EqualsIgnoreCase(name, "return")) return Key::Enter;
  if (EqualsIgnoreCase(name, "esc")) return Key::Escape;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  size_t i = size_t(key);
  // Out-of-range values, Key::Count included, read as "none".
  return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace engine::input

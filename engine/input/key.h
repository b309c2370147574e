#pragma once
// Keyboard keys, named by what they type in the current layout: Key::Z is the key that types
// "z" (on an AZERTY keyboard that is the key where a QWERTY keyboard has W). Binding paths use
// the names below ("<Keyboard>/z", "<Keyboard>/escape", "<Keyboard>/upArrow").

#include <optional>
#include <string_view>

namespace engine::input {

enum class Key {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Escape,
  Enter,
  Space,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Backslash,
  Semicolon,
  Quote,
  LeftBracket,
  RightBracket,
  Backquote,
  Count
};

// "z", "escape", "upArrow", "digit1" (also "1"), "f1"...; nullopt for an unknown name. Case is
// ignored.
std::optional<Key> KeyFromName(std::string_view name);
// The canonical name ("z", "digit1", "escape").
std::string_view KeyName(Key key);

}  // namespace engine::input

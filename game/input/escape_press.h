#pragma once
// Escape closes one thing per press: the innermost open one. Every screen that reacts to
// Escape asks Pressed(), and the one that closes something with it calls Consume(), so that the
// screens beneath, which may ask later in the same frame, see no press.

namespace brasswold::input {

class EscapePress {
 public:
  EscapePress() = delete;

  // The keyboard's Escape went down this frame and nothing has consumed it yet. False without
  // a keyboard.
  static bool Pressed();
  // Spends this frame's press.
  static void Consume();
  // Pressed(), then Consume() when it was: true for the one caller that takes the press.
  static bool Take();
};

}  // namespace brasswold::input

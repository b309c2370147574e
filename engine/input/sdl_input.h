#pragma once
// The SDL back end of the input system: translates SDL events (delivered by the window host)
// into queued input events.
//   - keys by the character they type in the current layout (SDL key codes), repeats dropped;
//   - mouse positions from window points to drawable pixels, bottom-left origin;
//   - mouse events SDL synthesises from touches are ignored (the touch itself is the input);
//   - touches from normalised SDL finger coordinates to pixels; SDL finger ids map to small,
//     reused finger slots (touch ids are the input system's own, never reused).

union SDL_Event;

namespace engine::input {

class SdlInput {
 public:
  // Adds the keyboard, the mouse and the touchscreen (kept across Runtime::Reset).
  static void Start();
  static void Stop();
  // windowWidth/Height: the window in SDL points; drawableWidth/Height: in pixels.
  static void HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight,
                          int drawableWidth, int drawableHeight);
};

}  // namespace engine::input

#pragma once
// What the event system reads each frame: pointer samples, navigation and text editing. The
// event system takes them from an IUiInputSource, so tests (and any input back end) drive it
// with synthetic samples; the engine input adapter feeds it the mouse, the touches and the
// keyboard.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

// One pointer as seen in this frame. A press and a release inside one frame are both
// reported (a tap shorter than a frame still clicks).
struct PointerSample {
  PointerDevice device = PointerDevice::Mouse;
  // The mouse is one sample whatever its buttons; a touch uses its (non-zero) touch id.
  int touchId = 0;
  // The input device's id (engine::input::InputDevice::deviceId), 0 when unknown.
  int deviceId = 0;
  Vector2 position{0, 0};                // pixels, origin bottom left
  bool held[3] = {false, false, false};  // left, right, middle (a touch: left)
  bool pressedThisFrame[3] = {false, false, false};
  bool releasedThisFrame[3] = {false, false, false};
  Vector2 scroll{0, 0};  // wheel steps, positive up / right
  // False for a mouse that has not reported a position yet: it hovers nothing.
  bool hasPosition = true;
  // A touch the system took away (focus loss, a gesture of the system): released without
  // a click or a drop.
  bool cancelled = false;
};

enum class EditKey {
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  Up,
  Down,
  Enter,
  Escape,
  SelectAll,
  Copy,
  Cut,
  Paste
};

// One step of typing, in the order it happened: committed text (UTF-8) or an editing key.
struct TextEditEvent {
  bool isKey = false;
  EditKey key = EditKey::Backspace;
  bool shift = false;
  std::string text;
};

struct UiInputFrame {
  std::vector<PointerSample> pointers;
  // Navigation: a direction held (arrow keys, stick), submit and cancel presses this frame.
  Vector2 move{0, 0};
  bool submit = false;
  bool cancel = false;
  std::vector<TextEditEvent> typing;
};

class IUiInputSource {
 public:
  virtual ~IUiInputSource() = default;
  // Fills the frame's input; called once per frame by the event system.
  virtual void Poll(UiInputFrame& frame) = 0;
  // Text entry on or off (the window's text input, the on-screen keyboard on touch
  // devices); `area` is the field's screen rectangle.
  virtual void SetTextInputActive(bool active, const Rect& area, bool onScreenKeyboard) {
    (void)active;
    (void)area;
    (void)onScreenKeyboard;
  }
  // Clipboard for text fields.
  virtual std::string clipboard() const { return clipboard_; }
  virtual void SetClipboard(const std::string& text) { clipboard_ = text; }

 private:
  std::string clipboard_;
};

// A source driven by code: tests and demos queue samples; each Poll hands over what was
// queued and keeps held buttons held.
class ScriptedUiInput : public IUiInputSource {
 public:
  void Poll(UiInputFrame& frame) override;

  // Mouse.
  void MoveMouse(Vector2 position);
  void PressMouse(PointerButton button = PointerButton::Left);
  void ReleaseMouse(PointerButton button = PointerButton::Left);
  void Scroll(Vector2 steps);
  // Touches (id non-zero).
  void TouchDown(int touchId, Vector2 position);
  void TouchMove(int touchId, Vector2 position);
  void TouchUp(int touchId);
  // The system takes the touch away: released without a click.
  void TouchCancel(int touchId);
  // Keyboard.
  void Navigate(Vector2 move) { move_ = move; }
  void Submit() { submit_ = true; }
  void Cancel() { cancel_ = true; }
  void Type(std::string text);
  void Key(EditKey key, bool shift = false);

  // What the event system last asked for text entry.
  bool textInputActive() const { return textActive_; }
  bool onScreenKeyboardRequested() const { return keyboardRequested_; }
  void SetTextInputActive(bool active, const Rect& area, bool onScreenKeyboard) override;

 private:
  PointerSample mouse_;
  bool mouseKnown_ = false;
  std::vector<PointerSample> touches_;
  std::vector<int> endedTouches_;
  Vector2 move_{0, 0};
  bool submit_ = false;
  bool cancel_ = false;
  std::vector<TextEditEvent> typing_;
  bool textActive_ = false;
  bool keyboardRequested_ = false;
};

}  // namespace engine::ui

/*
 * Gathers scripted input between polls and hands it over as one frame. The queuing methods edit a
 * stored mouse sample, a touch list and a typing list; Poll copies these out and then resets what
 * lasts a single frame, while positions and held buttons carry over.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>

namespace engine::ui {

void ScriptedUiInput::Poll(UiInputFrame& frame) {
  frame = UiInputFrame{};
  if (mouseKnown_) {
    frame.pointers.push_back(mouse_);
    // Reset only after the copy above, so a press and a release made between two polls both reach
    // the same frame.
    for (int b = 0; b < 3; ++b) {
      mouse_.pressedThisFrame[b] = false;
      mouse_.releasedThisFrame[b] = false;
    }
    mouse_.scroll = Vector2(0, 0);
  }
  for (auto& t : touches_) {
    frame.pointers.push_back(t);
    // The release flag is left set on purpose: the removal below uses it to find lifted touches.
    t.pressedThisFrame[0] = false;
  }
  // Touches lifted since the last poll leave the list after this frame.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const PointerSample& t) { return t.releasedThisFrame[0]; }),
                 touches_.end());
  frame.move = move_;
  frame.submit = submit_;
  frame.cancel = cancel_;
  frame.typing = std::move(typing_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  typing_.clear();
  submit_ = cancel_ = false;
  // A direction lasts for one poll; holding it takes a Navigate call before each.
  move_ = Vector2(0, 0);
}

void ScriptedUiInput::MoveMouse(Vector2 position) {
  mouseKnown_ = true;
  mouse_.device = PointerDevice::Mouse;
  mouse_.position = position;
}

void ScriptedUiInput::PressMouse(PointerButton button) {
  mouseKnown_ = true;
  int b = static_cast<int>(button);
  mouse_.held[b] = true;
  mouse_.pressedThisFrame[b] = true;
}

void ScriptedUiInput::ReleaseMouse(PointerButton button) {
  int b = static_cast<int>(button);
  mouse_.held[b] = false;
  mouse_.releasedThisFrame[b] = true;
}

void ScriptedUiInput::Scroll(Vector2 steps) {
  mouseKnown_ = true;
  mouse_.scroll += steps;
}

// The id should not be in the list already, since moving and lifting act on every sample that
// carries it.
void ScriptedUiInput::TouchDown(int touchId, Vector2 position) {
  PointerSample t;
  t.device = PointerDevice::Touchscreen;
  t.touchId = touchId;
  t.position = position;
  t.held[0] = true;
  t.pressedThisFrame[0] = true;
  touches_.push_back(t);
}

void ScriptedUiInput::TouchMove(int touchId, Vector2 position) {
  for (auto& t : touches_)
    if (t.touchId == touchId) t.position = position;
}

// The sample stays listed until the next Poll has reported its release; an unknown id does
// nothing.
void ScriptedUiInput::TouchUp(int touchId) {
  for (auto& t : touches_) {
    if (t.touchId != touchId) continue;
    t.held[0] = false;
    t.releasedThisFrame[0] = true;
  }
}

void ScriptedUiInput::TouchCancel(int touchId) {
  for (auto& t : touches_) {
    if (t.touchId != touchId) continue;
    t.held[0] = false;
    t.releasedThisFrame[0] = true;
    t.cancelled = true;
  }
}

void ScriptedUiInput::Type(std::string text) {
  TextEditEvent e;
  e.text = std::move(text);
  typing_.push_back(std::move(e));
}

void ScriptedUiInput::Key(EditKey key, bool shift) {
  TextEditEvent e;
  e.isKey = true;
  e.key = key;
  e.shift = shift;
  typing_.push_back(std::move(e));
}

void ScriptedUiInput::SetTextInputActive(bool active, const Rect&, bool onScreenKeyboard) {
  textActive_ = active;
  // Ending text entry also withdraws the keyboard request, whatever the third argument says.
  keyboardRequested_ = active && onScreenKeyboard;
}

}  // namespace engine::ui

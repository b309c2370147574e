#pragma once
// The scripted back end: tests drive devices with these calls. Like a real back end they only
// queue events; the next frame (FrameDriver::Step, or InputSystem::Update) applies them.
//
//   ScriptedInput::AddKeyboardAndMouse();
//   ScriptedInput::Press(Key::W);
//   engine::core::FrameDriver::Step();   // W is down from this frame

#include "engine/input/input_system.h"

namespace engine::input {

class ScriptedInput {
 public:
  static Keyboard* AddKeyboard() { return InputSystem::AddKeyboard(); }
  static Mouse* AddMouse() { return InputSystem::AddMouse(); }
  static Touchscreen* AddTouchscreen() { return InputSystem::AddTouchscreen(); }
  static void AddKeyboardAndMouse() {
    AddKeyboard();
    AddMouse();
  }

  static void Press(Key k) { InputSystem::QueueKey(k, true); }
  static void Release(Key k) { InputSystem::QueueKey(k, false); }
  // Down and up within one frame.
  static void Tap(Key k) {
    Press(k);
    Release(k);
  }
  static void Type(std::string text) { InputSystem::QueueText(std::move(text)); }

  static void MoveMouse(Vector2 position) { InputSystem::QueueMouseMove(position); }
  static void PressMouse(MouseButton b = MouseButton::Left) {
    InputSystem::QueueMouseButton(b, true);
  }
  static void ReleaseMouse(MouseButton b = MouseButton::Left) {
    InputSystem::QueueMouseButton(b, false);
  }
  static void Click(MouseButton b = MouseButton::Left) {
    PressMouse(b);
    ReleaseMouse(b);
  }
  static void Scroll(Vector2 amount) { InputSystem::QueueMouseWheel(amount); }

  static void TouchDown(int finger, Vector2 position) {
    InputSystem::QueueTouchDown(finger, position);
  }
  static void TouchMove(int finger, Vector2 position) {
    InputSystem::QueueTouchMove(finger, position);
  }
  static void TouchUp(int finger, Vector2 position) { InputSystem::QueueTouchUp(finger, position); }

  static void LoseFocus() { InputSystem::SetFocus(false); }
  static void GainFocus() { InputSystem::SetFocus(true); }
};

}  // namespace engine::input

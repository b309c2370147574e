#pragma once
// Input devices and their controls. Screen positions are pixels with the origin at the
// bottom-left corner of the window (the same as engine::render::Screen and the UI).
//
// A device's state changes only while the input system applies queued events, at the start of a
// frame (the platform-event phase): every reader sees the same answer for the whole frame.
// "This frame" queries (wasPressedThisFrame, touch phases) refer to the events applied at the
// start of the current frame; a press and a release applied in the same frame both show
// (wasPressedThisFrame and wasReleasedThisFrame are true, isPressed is false).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "engine/math/types.h"

namespace engine::input {

class InputDevice;
class InputSystem;
struct InputInternals;
class Pointer;

enum class DeviceKind { Keyboard, Mouse, Touchscreen };
enum class ControlKind { Button, Axis, Vector2 };

class InputControl {
 public:
  const std::string& name() const { return name_; }  // "leftButton", "x"
  const std::string& path() const { return path_; }  // "<Mouse>/delta/x"
  ControlKind kind() const { return kind_; }
  bool isButton() const { return kind_ == ControlKind::Button; }
  InputDevice* device() const { return device_; }
  InputControl* parent() const { return parent_; }
  const std::vector<InputControl*>& children() const { return children_; }

  // Buttons read 0 or 1, axes their value; a vector control reads its length.
  float ReadValue() const;
  Vector2 ReadVector2() const { return vector_; }

  bool isPressed() const { return value_ >= 0.5f; }
  bool wasPressedThisFrame() const;
  bool wasReleasedThisFrame() const;

 private:
  friend class InputDevice;
  friend class InputSystem;
  friend struct InputInternals;
  std::string name_;
  std::string path_;
  ControlKind kind_ = ControlKind::Button;
  InputDevice* device_ = nullptr;
  InputControl* parent_ = nullptr;
  std::vector<InputControl*> children_;
  float value_ = 0;
  Vector2 vector_{0, 0};
  uint64_t pressedUpdate_ = 0;   // InputSystem::updateCount() of the last press
  uint64_t releasedUpdate_ = 0;  // ... of the last release
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  DeviceKind kind() const { return kind_; }
  const std::string& name() const { return name_; }  // "Keyboard", "Mouse", "Touchscreen"
  int deviceId() const { return id_; }
  // False once the device was removed (a stale handle still answers, with no input).
  bool added() const { return added_; }
  const std::vector<InputControl*>& allControls() const { return all_; }
  // A control by its path below the device: "leftButton", "delta/x".
  InputControl* TryGetChildControl(std::string_view path) const;

 protected:
  InputDevice(DeviceKind kind, std::string name);
  InputControl* AddControl(std::string name, ControlKind kind, InputControl* parent = nullptr);

 private:
  friend class InputSystem;
  friend struct InputInternals;
  DeviceKind kind_;
  std::string name_;
  int id_ = 0;
  bool added_ = true;
  std::vector<std::unique_ptr<InputControl>> owned_;
  std::vector<InputControl*> all_;
};

class Keyboard final : public InputDevice {
 public:
  // The keyboard, or nullptr when none is present.
  static Keyboard* current();
  InputControl& key(Key k) const { return *keys_[size_t(k)]; }
  InputControl& anyKey() const { return *anyKey_; }
  InputControl& escapeKey() const { return key(Key::Escape); }

 private:
  friend class InputSystem;
  friend struct InputInternals;
  Keyboard();
  std::vector<InputControl*> keys_;
  InputControl* anyKey_;
};

enum class MouseButton { Left, Right, Middle };

class Mouse final : public InputDevice {
 public:
  static Mouse* current();
  // Pixels, bottom-left origin.
  InputControl& position() const { return *position_; }
  // Movement since the last frame, pixels.
  InputControl& delta() const { return *delta_; }
  InputControl& scroll() const { return *scroll_; }
  InputControl& leftButton() const { return *left_; }
  InputControl& rightButton() const { return *right_; }
  InputControl& middleButton() const { return *middle_; }
  InputControl& button(MouseButton b) const;

 private:
  friend class InputSystem;
  friend struct InputInternals;
  friend class Pointer;
  Mouse();
  InputControl *position_, *delta_, *scroll_, *left_, *right_, *middle_;
};

enum class TouchPhase { None, Began, Moved, Stationary, Ended, Canceled };

// One touch as seen this frame.
struct Touch {
  int touchId = 0;  // non-zero, never reused; 0 = no touch
  int fingerIndex = -1;
  TouchPhase phase = TouchPhase::None;
  Vector2 position{0, 0};
  Vector2 startPosition{0, 0};
  Vector2 delta{0, 0};   // movement this frame
  double startTime = 0;  // unscaled seconds
  bool valid() const { return touchId != 0; }
  bool isInProgress() const {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved ||
           phase == TouchPhase::Stationary;
  }
  bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

class Touchscreen;

// A finger slot of a touchscreen: stable across frames, with the touch it holds now.
class Finger {
 public:
  int index() const { return index_; }
  // The screen, or nullptr when it was removed.
  Touchscreen* screen() const;
  bool deviceRemoved() const { return screen() == nullptr; }
  // The finger's current touch (invalid when the finger is up and its last touch has gone).
  Touch currentTouch() const;
  bool isActive() const { return currentTouch().isInProgress(); }

 private:
  friend class InputSystem;
  friend struct InputInternals;
  friend class Touchscreen;
  Touchscreen* screen_ = nullptr;
  int index_ = 0;
};

class Touchscreen final : public InputDevice {
 public:
  static Touchscreen* current();
  // The touches of this frame: in progress ones, and the ones that ended or were cancelled in
  // this frame (listed for that frame only). In the order they began.
  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of this frame with that id, or nullptr.
  const Touch* FindTouch(int touchId) const;
  // The first touch in progress (the primary pointer): position and press.
  InputControl& primaryPosition() const { return *position_; }
  InputControl& press() const { return *press_; }
  // Finger slot i (created on demand).
  Finger& finger(int index);

 private:
  friend class InputSystem;
  friend struct InputInternals;
  friend class Finger;
  friend class Pointer;
  Touchscreen();
  std::vector<Touch> touches_;
  std::vector<std::unique_ptr<Finger>> fingers_;
  InputControl *position_, *press_, *delta_;
};

// The pointer: whichever of the mouse and the touchscreen moved last.
class Pointer {
 public:
  // The device that last drove the pointer, or nullptr before any pointer input.
  static InputDevice* current();
  static Vector2 position();
  static bool isPressed();
};

}  // namespace engine::input

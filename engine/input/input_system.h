#pragma once
// The input system: devices, the queue of device events, the per-frame update, the raw event
// stream and finger tracking.
//
// Back ends (the SDL window back end, the scripted one of tests) only queue events. The queue is
// applied once per frame in the platform-event phase (a frame hook installed on first use), in
// the order the events arrived: device state changes, raw-event subscribers run, actions update,
// finger callbacks run. Tests can also call Update() directly.
//
// Focus: losing focus cancels every touch in progress (phase Canceled, finger-up raised) and
// releases every held key and mouse button, as if the player let go.
//
// Mouse as a finger: while switched on, the left mouse button is a finger of the touchscreen
// (finger slot kMouseFinger) that goes down and up with the button and follows the pointer while
// it is held; the button itself then never reads pressed. The rest of the mouse (position, other
// buttons, wheel) stays the mouse. A machine without a touchscreen can so play touch controls.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/devices.h"

namespace engine::input {

class InputAction;

enum class InputEventType { State, Delta, Text };

struct ControlChange {
  const InputControl* control = nullptr;
  float value = 0;       // the control's value carried by the event
  Vector2 vector{0, 0};  // for vector controls (position, delta)
};

// One device event as delivered to raw-event subscribers.
class InputEvent {
 public:
  InputEventType type() const { return type_; }
  InputDevice* device() const { return device_; }
  double time() const { return time_; }
  // The controls whose value the event changes, in device order (a mouse move lists
  // position, position/x, position/y, delta, delta/x, delta/y).
  const std::vector<ControlChange>& changedControls() const { return changes_; }
  bool Changes(const InputControl& control) const;
  // The value the event carries for a control (0 / zero when it does not change it).
  float ReadValue(const InputControl& control) const;
  Vector2 ReadVector2(const InputControl& control) const;
  const std::string& text() const { return text_; }

 private:
  friend class InputSystem;
  friend struct InputInternals;
  InputEventType type_ = InputEventType::State;
  InputDevice* device_ = nullptr;
  double time_ = 0;
  std::vector<ControlChange> changes_;
  std::string text_;
};

class InputSystem {
 public:
  // ---- back ends: queue events (applied at the next Update)
  static void QueueKey(Key key, bool down);
  static void QueueText(std::string utf8);
  // Absolute pointer position in pixels (bottom-left origin); the delta is derived.
  static void QueueMouseMove(Vector2 position);
  static void QueueMouseButton(MouseButton button, bool down);
  static void QueueMouseWheel(Vector2 scroll);
  // Finger `finger` (a back-end slot number) goes down, moves or goes up.
  static void QueueTouchDown(int finger, Vector2 position);
  static void QueueTouchMove(int finger, Vector2 position);
  static void QueueTouchUp(int finger, Vector2 position);
  // Queued like the other events: a loss cancels touches and releases keys and buttons.
  static void SetFocus(bool focused);
  static bool focused();
  // Queued like the other events; switching off while the button holds the finger lifts it.
  static void SetMouseAsTouch(bool on);
  static bool mouseAsTouch();
  // The finger slot the mouse drives; back ends leave it free.
  static constexpr int kMouseFinger = 31;

  // ---- devices
  static Keyboard* AddKeyboard();
  static Mouse* AddMouse();
  static Touchscreen* AddTouchscreen();
  // Removes the device (handles to it then read as removed); queued events for it are dropped.
  static void RemoveDevice(InputDevice* device);
  static const std::vector<InputDevice*>& devices();

  // ---- per frame
  static void Update();
  // Number of updates so far (the "frame" of the "this frame" queries).
  static uint64_t updateCount();

  // ---- streams and callbacks
  static engine::core::Event<const InputEvent&, InputDevice*>& onEvent();
  static engine::core::Event<const std::string&>& onTextInput();
  // Finger tracking: while enabled, finger-down and finger-up are raised as touches begin and
  // end (also when cancelled). Enable/Disable nest (a count).
  static void EnableFingerTracking();
  static void DisableFingerTracking();
  static bool fingerTrackingEnabled();
  static engine::core::Event<Finger&>& onFingerDown();
  static engine::core::Event<Finger&>& onFingerUp();
  // Every touch of this frame over all touchscreens.
  static std::vector<Touch> activeTouches();

  // Devices a back end keeps present across Runtime::Reset (the window's keyboard and mouse);
  // tests leave it empty and add what they need.
  static void SetPersistentDevices(std::function<void()> addDevices);

 private:
  friend class InputAction;
  static void RegisterAction(InputAction* a);
  static void UnregisterAction(InputAction* a);
};

}  // namespace engine::input

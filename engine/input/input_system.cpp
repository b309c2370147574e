/*
 * Turns queued device events into control state once per frame and tells subscribers about each
 * change. The Queue calls only append to a queue in one shared state object; Update clears what
 * lasts a single frame, refreshes the actions, then applies the queue entry by entry. Applying an
 * entry writes the controls, records the changes in an InputEvent and hands that event to raw
 * subscribers first, then to actions, with finger callbacks last. The first call that needs the
 * frame hook installs it, along with the reset callback. Removed devices leave the active list but
 * are kept allocated, so old pointers can still be asked whether the device is present.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/action.h"

namespace engine::input {

// ---------------------------------------------------------------- controls and devices

float InputControl::ReadValue() const {
  // A vector control collapses to its magnitude: (3, 4) reads as 5.
  return kind_ == ControlKind::Vector2 ? glm::length(vector_) : value_;
}

bool InputControl::wasPressedThisFrame() const {
  // Zero means never pressed. Update raises the counter before it applies events, so real stamps
  // start at 1 and match until the next Update. Press and release have separate stamps, so a tap
  // within one frame answers true to both queries.
  return pressedUpdate_ != 0 && pressedUpdate_ == InputSystem::updateCount();
}
bool InputControl::wasReleasedThisFrame() const {
  return releasedUpdate_ != 0 && releasedUpdate_ == InputSystem::updateCount();
}

InputDevice::InputDevice(DeviceKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

InputControl* InputDevice::AddControl(std::string name, ControlKind kind, InputControl* parent) {
  auto c = std::make_unique<InputControl>();
  c->name_ = name;
  c->kind_ = kind;
  c->device_ = this;
  c->parent_ = parent;
  // Paths nest through the parent: x under position on the mouse becomes "<Mouse>/position/x". The
  // parent's path must be final by now, since it is copied into the child's.
  c->path_ = parent ? parent->path_ + "/" + name : "<" + name_ + ">/" + name;
  InputControl* raw = c.get();
  if (parent) parent->children_.push_back(raw);
  // The device owns its controls here; all_, children_ and the returned pointer only borrow them,
  // and stay valid as the vector grows because each control is a separate allocation.
  owned_.push_back(std::move(c));
  all_.push_back(raw);
  return raw;
}

// The path is relative to the device and must be complete and match in case: "position/x" finds a
// child that "x" alone does not. Returns null when nothing matches.
InputControl* InputDevice::TryGetChildControl(std::string_view path) const {
  std::string full = "<" + name_ + ">/" + std::string(path);
  for (InputControl* c : all_)
    if (c->path() == full) return c;
  return nullptr;
}

Keyboard::Keyboard() : InputDevice(DeviceKind::Keyboard, "Keyboard") {
  keys_.resize(size_t(Key::Count), nullptr);
  anyKey_ = AddControl("anyKey", ControlKind::Button);
  for (int k = 1; k < int(Key::Count); ++k)
    keys_[size_t(k)] = AddControl(std::string(KeyName(Key(k))), ControlKind::Button);
  // Slot 0 belongs to Key::None and is an alias of anyKey. Loops over real keys therefore start at
  // 1; including slot 0 would make anyKey count itself as held.
  keys_[0] = anyKey_;
}

Mouse::Mouse() : InputDevice(DeviceKind::Mouse, "Mouse") {
  position_ = AddControl("position", ControlKind::Vector2);
  // The order x then y matters: SetVector writes to the children by index and does so only when
  // there are exactly two. Scroll has none, so only its vector is updated.
  AddControl("x", ControlKind::Axis, position_);
  AddControl("y", ControlKind::Axis, position_);
  delta_ = AddControl("delta", ControlKind::Vector2);
  AddControl("x", ControlKind::Axis, delta_);
  AddControl("y", ControlKind::Axis, delta_);
  scroll_ = AddControl("scroll", ControlKind::Vector2);
  left_ = AddControl("leftButton", ControlKind::Button);
  right_ = AddControl("rightButton", ControlKind::Button);
  middle_ = AddControl("middleButton", ControlKind::Button);
}

InputControl& Mouse::button(MouseButton b) const {
  switch (b) {
    case MouseButton::Left:
      return *left_;
    case MouseButton::Right:
      return *right_;
    // Every value other than Left and Right lands on the middle button.
    default:
      return *middle_;
  }
}

Touchscreen::Touchscreen() : InputDevice(DeviceKind::Touchscreen, "Touchscreen") {
  press_ = AddControl("press", ControlKind::Button);
  position_ = AddControl("position", ControlKind::Vector2);
  AddControl("x", ControlKind::Axis, position_);
  AddControl("y", ControlKind::Axis, position_);
  delta_ = AddControl("delta", ControlKind::Vector2);
}

const Touch* Touchscreen::FindTouch(int touchId) const {
  // Id 0 stands for no touch; real ids start at 1 because the counter is incremented before use.
  if (touchId == 0) return nullptr;
  for (const Touch& t : touches_)
    if (t.touchId == touchId) return &t;
  return nullptr;
}

// Fills the list up to the index, so asking for finger 2 on an empty list creates 0, 1 and 2.
// Negative indexes become 0. Each Finger is its own allocation, so references survive later
// growth.
Finger& Touchscreen::finger(int index) {
  if (index < 0) index = 0;
  while (fingers_.size() <= size_t(index)) {
    auto f = std::make_unique<Finger>();
    f->screen_ = this;
    f->index_ = int(fingers_.size());
    fingers_.push_back(std::move(f));
  }
  return *fingers_[size_t(index)];
}

// A finger can outlive its screen's presence: after RemoveDevice the object still exists but this
// returns null, and currentTouch then gives an empty Touch.
Touchscreen* Finger::screen() const {
  return screen_ && screen_->added() ? screen_ : nullptr;
}

// A finger can have several touches in one frame, for example when it lifts and lands again. The
// one in progress wins; otherwise the latest ended one is returned, so the end stays readable
// until the next Update drops it.
Touch Finger::currentTouch() const {
  Touchscreen* s = screen();
  if (!s) return Touch{};
  const Touch* ended = nullptr;
  for (const Touch& t : s->touches_) {
    if (t.fingerIndex != index_) continue;
    if (t.isInProgress()) return t;
    ended = &t;
  }
  return ended ? *ended : Touch{};
}

// ---------------------------------------------------------------- events

bool InputEvent::Changes(const InputControl& control) const {
  for (auto& c : changes_)
    if (c.control == &control) return true;
  return false;
}
float InputEvent::ReadValue(const InputControl& control) const {
  for (auto& c : changes_)
    if (c.control == &control)
      return control.kind() == ControlKind::Vector2 ? glm::length(c.vector) : c.value;
  return 0;
}
// Gives a useful vector only for vector controls; button and axis changes carry a zero vector, so
// read those with ReadValue.
Vector2 InputEvent::ReadVector2(const InputControl& control) const {
  for (auto& c : changes_)
    if (c.control == &control) return c.vector;
  return Vector2(0);
}

// ---------------------------------------------------------------- system state

namespace {

// One pending event. The Queue functions fill it by position, so the order kind, a, down, v, text
// must be kept. The field a holds a key, mouse button or finger slot depending on kind, and down
// doubles as the on/off flag for Focus and MouseAsTouch.
struct Queued {
  enum Kind {
    KeyEvent,
    Text,
    MouseMove,
    MouseButtonEvent,
    Wheel,
    TouchDown,
    TouchMove,
    TouchUp,
    Focus,
    MouseAsTouch
  } kind;
  int a = 0;
  bool down = false;
  Vector2 v{0, 0};
  std::string text;
};

struct State {
  std::vector<InputDevice*> devices;
  std::vector<std::unique_ptr<InputDevice>> owned;  // removed devices stay: handles stay valid
  Keyboard* keyboard = nullptr;
  Mouse* mouse = nullptr;
  Touchscreen* touchscreen = nullptr;
  // The device that last acted as pointer, either the mouse or the touchscreen. Key and wheel
  // events leave it alone.
  InputDevice* pointer = nullptr;
  bool mouseHasPosition = false;
  std::vector<Queued> queue;
  uint64_t updates = 0;
  std::vector<InputAction*> actions;
  int fingerTracking = 0;
  bool focused = true;
  // The last requested focus, which runs ahead of focused until the queue is applied.
  // queuedMouseAsTouch relates to mouseAsTouch in the same way.
  bool queuedFocus = true;
  bool mouseAsTouch = false;
  bool queuedMouseAsTouch = false;
  int nextDeviceId = 1;
  int nextTouchId = 0;  // never reset: touch ids are never reused
  bool hooked = false;
  std::function<void()> persistent;
  engine::core::Event<const InputEvent&, InputDevice*> onEvent;
  engine::core::Event<const std::string&> onText;
  engine::core::Event<Finger&> fingerDown;
  engine::core::Event<Finger&> fingerUp;
};

// Created on first use and never destroyed, so it is still usable from destructors of static
// objects at exit.
State& S() {
  static State* s = new State();
  return *s;
}

void Ensure();

}  // namespace

struct InputInternals {
  static void Notify(const InputEvent& e) {
    State& s = S();
    s.onEvent.Raise(e, e.device());
    std::vector<const InputControl*> changed;
    changed.reserve(e.changedControls().size());
    for (auto& c : e.changedControls()) changed.push_back(c.control);
    auto actions = s.actions;  // an action callback may disable actions
    for (InputAction* a : actions) {
      // The copy may still list an action that an earlier callback unregistered. Checking the live
      // list skips it, and only the pointer is compared, so it is not dereferenced.
      if (std::find(s.actions.begin(), s.actions.end(), a) == s.actions.end()) continue;
      a->Refresh(&changed);
    }
  }

  // Records a change only when the state flips. Callers rely on this: an event whose change list
  // stays empty is a repeat and is not sent out.
  static void SetButton(InputControl& c, bool down, InputEvent& e) {
    if (c.isPressed() == down) return;
    c.value_ = down ? 1.0f : 0.0f;
    if (down) {
      c.pressedUpdate_ = InputSystem::updateCount();
    } else {
      c.releasedUpdate_ = InputSystem::updateCount();
    }
    e.changes_.push_back({&c, c.value_, Vector2(0)});
  }

  // The control keeps v while the event carries eventValue. They differ for accumulating controls:
  // two mouse moves of 3 and 4 pixels in x in one frame leave delta at 7, while their events
  // report 3 and 4.
  static void SetVector(InputControl& c, Vector2 v, InputEvent& e, Vector2 eventValue) {
    c.vector_ = v;
    e.changes_.push_back({&c, glm::length(eventValue), eventValue});
    if (c.children_.size() == 2) {
      c.children_[0]->value_ = v.x;
      c.children_[1]->value_ = v.y;
      e.changes_.push_back({c.children_[0], eventValue.x, Vector2(0)});
      e.changes_.push_back({c.children_[1], eventValue.y, Vector2(0)});
    }
  }

  static InputEvent MakeEvent(InputDevice* d, InputEventType type = InputEventType::State) {
    InputEvent e;
    e.type_ = type;
    e.device_ = d;
    e.time_ = engine::core::Time::unscaledTime();
    return e;
  }

  // Recomputes from all keys, so the changed key must be written first. With A and B held,
  // releasing A leaves anyKey pressed and adds no change for it.
  static void UpdateAnyKey(Keyboard& kb, InputEvent& e) {
    bool any = false;
    for (size_t k = 1; k < kb.keys_.size(); ++k) any = any || kb.keys_[k]->isPressed();
    SetButton(*kb.anyKey_, any, e);
  }

  // The first touch in progress, in order of landing, drives press and position. When it lifts
  // while another finger is down, press stays held and position jumps to that other touch; with no
  // touch left, position keeps its last value.
  static void RefreshPrimary(Touchscreen& ts, InputEvent& e) {
    const Touch* primary = nullptr;
    for (const Touch& t : ts.touches_)
      if (t.isInProgress()) {
        primary = &t;
        break;
      }
    SetButton(*ts.press_, primary != nullptr, e);
    if (primary && primary->position != ts.position_->vector_)
      SetVector(*ts.position_, primary->position, e, primary->position);
  }

  static Touch* FindInProgress(Touchscreen& ts, int finger) {
    for (Touch& t : ts.touches_)
      if (t.fingerIndex == finger && t.isInProgress()) return &t;
    return nullptr;
  }

  static void EndTouch(Touchscreen& ts, Touch& t, TouchPhase phase, InputEvent& e) {
    // The phase must change before RefreshPrimary, or the ending touch could still be chosen as
    // primary and keep press held. Finger-up comes last, when the controls and actions are already
    // up to date.
    t.phase = phase;
    RefreshPrimary(ts, e);
    Notify(e);
    if (S().fingerTracking > 0) S().fingerUp.Raise(ts.finger(t.fingerIndex));
  }

  // A finger of the touchscreen goes down, moves or lifts (from a touch back end, or from the
  // mouse standing in for a finger).
  static void ApplyTouch(Queued::Kind kind, int finger, Vector2 position) {
    State& s = S();
    Touchscreen* ts = s.touchscreen;
    if (!ts) return;
    ts->finger(finger);  // the finger slot exists before any callback sees it
    InputEvent e = MakeEvent(ts);
    Touch* t = FindInProgress(*ts, finger);
    // A down for a finger that is already down starts no second touch; it falls through and is
    // handled as a move.
    if (kind == Queued::TouchDown && !t) {
      Touch nt;
      nt.touchId = ++s.nextTouchId;
      nt.fingerIndex = finger;
      nt.phase = TouchPhase::Began;
      nt.position = nt.startPosition = position;
      nt.startTime = engine::core::Time::unscaledTime();
      ts->touches_.push_back(nt);
      s.pointer = ts;
      RefreshPrimary(*ts, e);
      Notify(e);
      if (s.fingerTracking > 0) s.fingerDown.Raise(ts->finger(finger));
      return;
    }
    if (!t) return;  // a move or lift of a finger that is not down
    // Measured before the position is overwritten, and added up so that several moves in one frame
    // sum in the touch's delta.
    Vector2 d = position - t->position;
    t->delta += d;
    t->position = position;
    s.pointer = ts;
    if (kind == Queued::TouchUp) {
      EndTouch(*ts, *t, TouchPhase::Ended, e);
    } else {
      // A touch that lands and moves in the same frame keeps Began, so code polling once per frame
      // does not miss the start. The next Update turns it Stationary.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      SetVector(*ts->delta_, ts->delta_->vector_ + d, e, d);
      RefreshPrimary(*ts, e);
      Notify(e);
    }
  }

  static bool MouseFingerDown() {
    Touchscreen* ts = S().touchscreen;
    return ts && FindInProgress(*ts, InputSystem::kMouseFinger);
  }

  static void Apply(const Queued& q) {
    State& s = S();
    switch (q.kind) {
      case Queued::KeyEvent: {
        Keyboard* kb = s.keyboard;
        // Rejects None and values outside the enum before they index keys_. Without a keyboard the
        // event is dropped.
        if (!kb || q.a <= 0 || q.a >= int(Key::Count)) return;
        InputEvent e = MakeEvent(kb);
        SetButton(*kb->keys_[size_t(q.a)], q.down, e);
        if (e.changes_.empty()) return;  // key repeat
        UpdateAnyKey(*kb, e);
        Notify(e);
        break;
      }
      case Queued::Text: {
        if (!s.keyboard) return;
        InputEvent e = MakeEvent(s.keyboard, InputEventType::Text);
        e.text_ = q.text;
        // Text changes no control, so it skips Notify and the actions are not refreshed. Text
        // subscribers run before raw-event subscribers.
        s.onText.Raise(q.text);
        s.onEvent.Raise(e, s.keyboard);
        break;
      }
      case Queued::MouseMove: {
        Mouse* m = s.mouse;
        if (!m) return;
        // The first move after a mouse is added has nothing to compare with, so its delta is zero
        // instead of a jump from the origin. Later, going from (10, 10) to (13, 14) gives (3, 4).
        Vector2 d = s.mouseHasPosition ? q.v - m->position_->vector_ : Vector2(0);
        s.mouseHasPosition = true;
        InputEvent e = MakeEvent(m);
        SetVector(*m->position_, q.v, e, q.v);
        SetVector(*m->delta_, m->delta_->vector_ + d, e, d);
        s.pointer = m;
        Notify(e);
        // Runs after the mouse's own event, and ApplyTouch makes the touchscreen the pointer
        // again. While no finger is held, the mouse stays the pointer.
        if (s.mouseAsTouch && MouseFingerDown())
          ApplyTouch(Queued::TouchMove, InputSystem::kMouseFinger, q.v);
        break;
      }
      case Queued::MouseButtonEvent: {
        Mouse* m = s.mouse;
        if (!m) return;
        if (s.mouseAsTouch && MouseButton(q.a) == MouseButton::Left) {
          // Button events carry no position, so the finger lands or lifts at the mouse's last
          // known one. Leaving before SetButton keeps the left button control unpressed in this
          // mode.
          ApplyTouch(q.down ? Queued::TouchDown : Queued::TouchUp, InputSystem::kMouseFinger,
                     m->position_->vector_);
          break;
        }
        InputEvent e = MakeEvent(m);
        SetButton(m->button(MouseButton(q.a)), q.down, e);
        if (e.changes_.empty()) return;
        s.pointer = m;
        Notify(e);
        break;
      }
      case Queued::Wheel: {
        Mouse* m = s.mouse;
        if (!m) return;
        InputEvent e = MakeEvent(m, InputEventType::Delta);
        // Scroll adds up over the frame, while each event carries just its own step.
        SetVector(*m->scroll_, m->scroll_->vector_ + q.v, e, q.v);
        Notify(e);
        break;
      }
      case Queued::TouchDown:
      case Queued::TouchMove:
      case Queued::TouchUp:
        ApplyTouch(q.kind, q.a, q.v);
        break;
      case Queued::Focus: {
        if (s.focused == q.down) return;
        s.focused = q.down;
        // Gaining focus restores nothing: a key released by the loss reads as up until a new press
        // event arrives.
        if (q.down) return;
        // Losing focus lets go of everything: touches are cancelled, keys and buttons released.
        if (Touchscreen* ts = s.touchscreen) {
          for (size_t i = 0; i < ts->touches_.size(); ++i) {
            if (!ts->touches_[i].isInProgress()) continue;
            // Each touch gets its own event. The cancelled touches remain in the list until the
            // next Update, so the Canceled phase can be polled.
            InputEvent e = MakeEvent(ts);
            EndTouch(*ts, ts->touches_[i], TouchPhase::Canceled, e);
          }
        }
        if (Keyboard* kb = s.keyboard) {
          for (size_t k = 1; k < kb->keys_.size(); ++k) {
            if (!kb->keys_[k]->isPressed()) continue;
            InputEvent e = MakeEvent(kb);
            SetButton(*kb->keys_[k], false, e);
            // Keys are released one event at a time, so the release of anyKey appears only in the
            // event of the last held key.
            UpdateAnyKey(*kb, e);
            Notify(e);
          }
        }
        if (Mouse* m = s.mouse) {
          for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
            InputEvent e = MakeEvent(m);
            SetButton(m->button(b), false, e);
            if (!e.changes_.empty()) Notify(e);
          }
        }
        break;
      }
      case Queued::MouseAsTouch: {
        if (s.mouseAsTouch == q.down) return;
        // Lifts the finger before the mode changes; once the mode is off, button releases go to
        // the mouse and would no longer end this touch.
        if (!q.down && MouseFingerDown() && s.mouse)
          ApplyTouch(Queued::TouchUp, InputSystem::kMouseFinger, s.mouse->position_->vector_);
        s.mouseAsTouch = q.down;
        // A button held across the switch is let go now: its release will be a finger's.
        if (q.down && s.mouse) {
          InputEvent e = MakeEvent(s.mouse);
          SetButton(*s.mouse->left_, false, e);
          if (!e.changes_.empty()) Notify(e);
        }
        break;
      }
    }
  }

  // At most one device of each kind is present: a repeated call returns the existing one. After a
  // removal the slot is empty, so the next call builds a new device with a new id.
  template <class T>
  static T* AddDevice(T*& slot) {
    State& s = S();
    Ensure();
    if (slot) return slot;
    auto d = std::unique_ptr<T>(new T());
    d->id_ = s.nextDeviceId++;
    slot = d.get();
    s.devices.push_back(slot);
    s.owned.push_back(std::move(d));
    return slot;
  }

  static void ResetAll() {
    State& s = S();
    s.queue.clear();
    // Iterates over a copy because RemoveDevice erases from s.devices.
    for (InputDevice* d : std::vector<InputDevice*>(s.devices)) InputSystem::RemoveDevice(d);
    s.focused = s.queuedFocus = true;
    s.mouseAsTouch = s.queuedMouseAsTouch = false;
    s.pointer = nullptr;
    s.mouseHasPosition = false;
    s.fingerTracking = 0;
    // Runs last so the devices it adds meet the cleared state; earlier, they would be removed
    // again by the loop. The update counter and touch ids carry on across a reset.
    if (s.persistent) s.persistent();
  }
};

namespace {
void Ensure() {
  State& s = S();
  if (s.hooked) return;
  // Set before registering, so a nested call cannot install the hook twice.
  s.hooked = true;
  engine::core::Runtime::AddHook(
      engine::core::FramePhase::PlatformEvents, [] { InputSystem::Update(); }, -1000);
  engine::core::Runtime::AddResetCallback([] { InputInternals::ResetAll(); });
}

}  // namespace

// ---------------------------------------------------------------- InputSystem

void InputSystem::QueueKey(Key key, bool down) {
  Ensure();
  S().queue.push_back({Queued::KeyEvent, int(key), down, {}, {}});
}
void InputSystem::QueueText(std::string utf8) {
  Ensure();
  S().queue.push_back({Queued::Text, 0, false, {}, std::move(utf8)});
}
void InputSystem::QueueMouseMove(Vector2 position) {
  Ensure();
  S().queue.push_back({Queued::MouseMove, 0, false, position, {}});
}
void InputSystem::QueueMouseButton(MouseButton button, bool down) {
  Ensure();
  S().queue.push_back({Queued::MouseButtonEvent, int(button), down, {}, {}});
}
void InputSystem::QueueMouseWheel(Vector2 scroll) {
  Ensure();
  S().queue.push_back({Queued::Wheel, 0, false, scroll, {}});
}
void InputSystem::QueueTouchDown(int finger, Vector2 position) {
  Ensure();
  S().queue.push_back({Queued::TouchDown, finger, true, position, {}});
}
void InputSystem::QueueTouchMove(int finger, Vector2 position) {
  Ensure();
  S().queue.push_back({Queued::TouchMove, finger, true, position, {}});
}
void InputSystem::QueueTouchUp(int finger, Vector2 position) {
  Ensure();
  S().queue.push_back({Queued::TouchUp, finger, false, position, {}});
}
void InputSystem::SetFocus(bool focused) {
  Ensure();
  // Compares with the last request, not the applied state. If focus is lost and regained before
  // one Update, both entries are queued and held keys are still released; comparing with focused
  // would drop the regain and leave the system unfocused.
  if (S().queuedFocus == focused) return;
  S().queuedFocus = focused;
  S().queue.push_back({Queued::Focus, 0, focused, {}, {}});
}
bool InputSystem::focused() {
  return S().focused;
}
void InputSystem::SetMouseAsTouch(bool on) {
  Ensure();
  if (S().queuedMouseAsTouch == on) return;
  S().queuedMouseAsTouch = on;
  S().queue.push_back({Queued::MouseAsTouch, 0, on, {}, {}});
}
bool InputSystem::mouseAsTouch() {
  return S().mouseAsTouch;
}

Keyboard* InputSystem::AddKeyboard() {
  return InputInternals::AddDevice(S().keyboard);
}
Mouse* InputSystem::AddMouse() {
  return InputInternals::AddDevice(S().mouse);
}
Touchscreen* InputSystem::AddTouchscreen() {
  return InputInternals::AddDevice(S().touchscreen);
}

// An unknown or already removed device is ignored. The object stays in s.owned, and no release
// events are sent for controls that were held.
void InputSystem::RemoveDevice(InputDevice* device) {
  State& s = S();
  auto it = std::find(s.devices.begin(), s.devices.end(), device);
  if (it == s.devices.end()) return;
  s.devices.erase(it);
  device->added_ = false;
  if (device == s.keyboard) s.keyboard = nullptr;
  if (device == s.mouse) {
    s.mouse = nullptr;
    // Keeps the first move of a later mouse from producing a delta.
    s.mouseHasPosition = false;
  }
  if (device == s.touchscreen) s.touchscreen = nullptr;
  if (device == s.pointer) s.pointer = nullptr;
}

const std::vector<InputDevice*>& InputSystem::devices() {
  return S().devices;
}

void InputSystem::Update() {
  State& s = S();
  Ensure();
  // Must precede applying the queue: SetButton stamps this number, and the "this frame" queries
  // compare against it.
  s.updates++;
  // What only lasts a frame: deltas, and touches that ended or were cancelled last frame.
  if (Mouse* m = s.mouse) {
    m->delta_->vector_ = Vector2(0);
    for (InputControl* c : m->delta_->children_) c->value_ = 0;
    m->scroll_->vector_ = Vector2(0);
  }
  if (Touchscreen* ts = s.touchscreen) {
    auto& t = ts->touches_;
    // Touches ended in the last update have been visible for one frame and go now. The rest keep
    // their order, which decides the primary touch.
    t.erase(std::remove_if(t.begin(), t.end(), [](const Touch& x) { return x.ended(); }), t.end());
    for (Touch& x : t) {
      x.phase = TouchPhase::Stationary;
      x.delta = Vector2(0);
    }
    ts->delta_->vector_ = Vector2(0);
  }
  // Refreshes every action even when no event arrives, with null in place of a change list. It
  // follows the clearing above, so the deltas already read zero here.
  for (InputAction* a : std::vector<InputAction*>(s.actions)) a->Refresh(nullptr);
  // Events queued by callbacks run next frame.
  auto queue = std::move(s.queue);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before callbacks
  // start queueing into it.
  s.queue.clear();
  for (const Queued& q : queue) InputInternals::Apply(q);
}

uint64_t InputSystem::updateCount() {
  return S().updates;
}

engine::core::Event<const InputEvent&, InputDevice*>& InputSystem::onEvent() {
  Ensure();
  return S().onEvent;
}
engine::core::Event<const std::string&>& InputSystem::onTextInput() {
  Ensure();
  return S().onText;
}
void InputSystem::EnableFingerTracking() {
  Ensure();
  S().fingerTracking++;
}
// Calls beyond the matching Enable are ignored, so the count cannot go negative and swallow a
// later Enable.
void InputSystem::DisableFingerTracking() {
  if (S().fingerTracking > 0) S().fingerTracking--;
}
bool InputSystem::fingerTrackingEnabled() {
  return S().fingerTracking > 0;
}
engine::core::Event<Finger&>& InputSystem::onFingerDown() {
  Ensure();
  return S().fingerDown;
}
engine::core::Event<Finger&>& InputSystem::onFingerUp() {
  Ensure();
  return S().fingerUp;
}

// Returns a copy that includes touches ended or cancelled this frame; empty without a touchscreen.
std::vector<Touch> InputSystem::activeTouches() {
  std::vector<Touch> out;
  if (Touchscreen* ts = S().touchscreen) out = ts->touches();
  return out;
}

// Only stores the callback. It is not run here but at the end of each reset, so the caller adds
// the initial devices itself.
void InputSystem::SetPersistentDevices(std::function<void()> addDevices) {
  Ensure();
  S().persistent = std::move(addDevices);
}

// Registering twice keeps one entry, so an action is refreshed once per event.
void InputSystem::RegisterAction(InputAction* a) {
  Ensure();
  auto& v = S().actions;
  if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
}
void InputSystem::UnregisterAction(InputAction* a) {
  auto& v = S().actions;
  v.erase(std::remove(v.begin(), v.end(), a), v.end());
}

Keyboard* Keyboard::current() {
  return S().keyboard;
}
Mouse* Mouse::current() {
  return S().mouse;
}
Touchscreen* Touchscreen::current() {
  return S().touchscreen;
}

InputDevice* Pointer::current() {
  return S().pointer;
}
Vector2 Pointer::position() {
  State& s = S();
  // The second test matters when both pointers are null and therefore equal. If the touchscreen is
  // not the pointer, the mouse answers even before it has moved.
  if (s.pointer == s.touchscreen && s.touchscreen) return s.touchscreen->position_->ReadVector2();
  if (s.mouse) return s.mouse->position_->ReadVector2();
  return Vector2(0);
}
// Picks the device as position() does, so both describe the same pointer. For the touchscreen, any
// finger in progress counts as pressed.
bool Pointer::isPressed() {
  State& s = S();
  if (s.pointer == s.touchscreen && s.touchscreen) return s.touchscreen->press_->isPressed();
  if (s.mouse) return s.mouse->left_->isPressed();
  return false;
}

}  // namespace engine::input

/*
 * Turns device state and input events into the frame of pointers, navigation and typing that the
 * UI reads. Typing is gathered between polls by an event subscription and handed over by Poll,
 * while pointers and arrows are read from the devices at the moment of the poll. Poll also makes
 * the key repeats, so repeats appear only as often as it is called. Requests for text input go the
 * other way: they are kept in one shared state that raises an event when it changes.
 */
#include "engine/ui/engine_input.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/devices.h"
#include "engine/input/input_system.h"

namespace engine::ui {

namespace {
struct RequestState {
  TextInputRequest current;
  core::Event<const TextInputRequest&> changed;
};
RequestState& Requests() {
  static RequestState s;
  return s;
}

// In seconds: a held key first repeats after 0.45 and then 25 times a second.
constexpr double kRepeatDelay = 0.45;
constexpr double kRepeatInterval = 0.04;
}  // namespace

const TextInputRequest& TextInputRequests::current() {
  return Requests().current;
}
core::Event<const TextInputRequest&>& TextInputRequests::changed() {
  return Requests().changed;
}
void TextInputRequests::Set(const TextInputRequest& r) {
  RequestState& s = Requests();
  // Repeating the same request raises no event, so callers may set it every frame.
  if (s.current.active == r.active && s.current.area == r.area &&
      s.current.onScreenKeyboard == r.onScreenKeyboard)
    return;
  // Stored before the event is raised, so a listener that asks for current() already sees the new
  // request.
  s.current = r;
  s.changed.Raise(r);
}

struct EngineUiInput::Impl {
  std::vector<TextEditEvent> typing;
  core::Subscription events;
  // Ids of the touches that had not ended at the last poll.
  std::vector<int> knownTouches;
  // Once set it stays set for the life of this source.
  bool mouseSeen = false;
  // Key repeat for held editing keys.
  input::Key heldKey = input::Key::None;
  EditKey heldEdit = EditKey::Backspace;
  double nextRepeat = 0;

  static bool Ctrl() {
    auto* kb = input::Keyboard::current();
    return kb && (kb->key(input::Key::LeftCtrl).isPressed() ||
                  kb->key(input::Key::RightCtrl).isPressed());
  }
  static bool Shift() {
    auto* kb = input::Keyboard::current();
    return kb && (kb->key(input::Key::LeftShift).isPressed() ||
                  kb->key(input::Key::RightShift).isPressed());
  }

  static bool EditFor(input::Key k, bool ctrl, EditKey& out) {
    using input::Key;
    if (ctrl) {
      switch (k) {
        case Key::A:
          out = EditKey::SelectAll;
          return true;
        case Key::C:
          out = EditKey::Copy;
          return true;
        case Key::X:
          out = EditKey::Cut;
          return true;
        case Key::V:
          out = EditKey::Paste;
          return true;
        default:
          // Other keys fall through to the plain table, so Ctrl+Left still moves left. Without
          // Ctrl, a letter is no editing key and arrives as text instead.
          break;
      }
    }
    switch (k) {
      case Key::Backspace:
        out = EditKey::Backspace;
        return true;
      case Key::Delete:
        out = EditKey::Delete;
        return true;
      case Key::LeftArrow:
        out = EditKey::Left;
        return true;
      case Key::RightArrow:
        out = EditKey::Right;
        return true;
      case Key::UpArrow:
        out = EditKey::Up;
        return true;
      case Key::DownArrow:
        out = EditKey::Down;
        return true;
      case Key::Home:
        out = EditKey::Home;
        return true;
      case Key::End:
        out = EditKey::End;
        return true;
      case Key::Enter:
        out = EditKey::Enter;
        return true;
      case Key::Escape:
        out = EditKey::Escape;
        return true;
      default:
        return false;
    }
  }

  void OnEvent(const input::InputEvent& e) {
    if (e.type() == input::InputEventType::Text) {
      // Text that comes while Ctrl is held is dropped, so a shortcut such as Ctrl+V does not also
      // type its letter.
      if (!e.text().empty() && !Ctrl()) {
        TextEditEvent t;
        t.text = e.text();
        typing.push_back(std::move(t));
      }
      return;
    }
    auto* kb = input::Keyboard::current();
    if (!kb || e.device() != kb) return;
    // One event can change several keys, so each key is tested.
    for (int k = 1; k < int(input::Key::Count); ++k) {
      auto key = static_cast<input::Key>(k);
      const input::InputControl& control = kb->key(key);
      if (!e.Changes(control)) continue;
      bool down = e.ReadValue(control) >= 0.5f;
      EditKey edit;
      if (!EditFor(key, Ctrl(), edit)) continue;
      if (down) {
        TextEditEvent t;
        t.isKey = true;
        t.key = edit;
        t.shift = Shift();
        typing.push_back(t);
        bool repeats = edit == EditKey::Backspace || edit == EditKey::Delete ||
                       edit == EditKey::Left || edit == EditKey::Right;
        // Only the latest editing key repeats. Pressing one that does not repeat, such as Home,
        // also ends the repeat of an arrow still held.
        heldKey = repeats ? key : input::Key::None;
        heldEdit = edit;
        nextRepeat = core::Time::realtimeSinceStartup() + kRepeatDelay;
      } else if (key == heldKey) {
        heldKey = input::Key::None;
      }
    }
  }
};

EngineUiInput::EngineUiInput() : impl_(new Impl()) {
  // The callback holds the raw Impl pointer, so the destructor must end the subscription before it
  // deletes the Impl.
  impl_->events = input::InputSystem::onEvent().Subscribe(
      [impl = impl_](const input::InputEvent& e, input::InputDevice*) { impl->OnEvent(e); });
}

EngineUiInput::~EngineUiInput() {
  impl_->events.Reset();
  delete impl_;
}

void EngineUiInput::SetTextInputActive(bool active, const Rect& area, bool onScreenKeyboard) {
  // The keyboard flag is cleared for inactive requests, so two that differ only in it compare
  // equal and raise no second event.
  TextInputRequests::Set(TextInputRequest{active, area, active && onScreenKeyboard});
}

void EngineUiInput::Poll(UiInputFrame& frame) {
  frame = UiInputFrame{};
  if (input::Mouse* mouse = input::Mouse::current()) {
    PointerSample s;
    s.device = PointerDevice::Mouse;
    s.deviceId = mouse->deviceId();
    s.position = mouse->position().ReadVector2();
    for (int b = 0; b < 3; ++b) {
      const input::InputControl& c = mouse->button(static_cast<input::MouseButton>(b));
      s.held[b] = c.isPressed();
      s.pressedThisFrame[b] = c.wasPressedThisFrame();
      s.releasedThisFrame[b] = c.wasReleasedThisFrame();
    }
    s.scroll = mouse->scroll().ReadVector2();
    // A mouse that has not yet moved, clicked or scrolled is reported without a valid position.
    if (mouse->delta().ReadVector2() != Vector2(0, 0) || s.pressedThisFrame[0] ||
        s.pressedThisFrame[1] || s.pressedThisFrame[2] || s.scroll != Vector2(0, 0))
      impl_->mouseSeen = true;
    s.hasPosition = impl_->mouseSeen;
    frame.pointers.push_back(s);
  }
  std::vector<int> seen;
  if (input::Touchscreen* ts = input::Touchscreen::current()) {
    for (const input::Touch& t : ts->touches()) {
      if (!t.valid()) continue;
      bool known = std::find(impl_->knownTouches.begin(), impl_->knownTouches.end(), t.touchId) !=
                   impl_->knownTouches.end();
      PointerSample s;
      s.device = PointerDevice::Touchscreen;
      s.deviceId = ts->deviceId();
      s.touchId = t.touchId;
      s.position = t.position;
      // An unknown id counts as a new touch even if its Began phase was missed between polls. A
      // touch first seen when already ended is therefore pressed and released in the same frame,
      // with held false.
      bool began = t.phase == input::TouchPhase::Began || !known;
      s.pressedThisFrame[0] = began;
      s.releasedThisFrame[0] = t.ended();
      s.held[0] = !t.ended();
      s.cancelled = t.phase == input::TouchPhase::Canceled;
      frame.pointers.push_back(s);
      // Ended touches are left out, so an id used again later counts as a new press.
      if (!t.ended()) seen.push_back(t.touchId);
    }
  }
  impl_->knownTouches = std::move(seen);
  // Navigation (held arrows; the event system repeats moves itself).
  if (input::Keyboard* kb = input::Keyboard::current()) {
    using input::Key;
    // Opposite arrows cancel to 0, and two at right angles give a diagonal such as (1, 1), which
    // is not normalised.
    Vector2 move(0, 0);
    if (kb->key(Key::LeftArrow).isPressed()) move.x -= 1;
    if (kb->key(Key::RightArrow).isPressed()) move.x += 1;
    if (kb->key(Key::UpArrow).isPressed()) move.y += 1;
    if (kb->key(Key::DownArrow).isPressed()) move.y -= 1;
    frame.move = move;
    frame.submit = kb->key(Key::Enter).wasPressedThisFrame();
    frame.cancel = kb->key(Key::Escape).wasPressedThisFrame();
    // Held editing keys repeat.
    if (impl_->heldKey != Key::None) {
      // Ends the repeat even when no release event reached OnEvent.
      if (!kb->key(impl_->heldKey).isPressed()) {
        impl_->heldKey = Key::None;
      } else {
        double now = core::Time::realtimeSinceStartup();
        // Catches up after a slow frame. For a key pressed at 10.00, a poll at 10.50 adds the
        // repeats due at 10.45 and 10.49 and leaves the next at 10.53, so the rate does not depend
        // on the frame rate.
        while (now >= impl_->nextRepeat) {
          TextEditEvent t;
          t.isKey = true;
          t.key = impl_->heldEdit;
          t.shift = Impl::Shift();
          impl_->typing.push_back(t);
          impl_->nextRepeat += kRepeatInterval;
        }
      }
    }
  }
  // Repeats made above come after the events typed since the last poll. A moved-from vector has no
  // specified content, hence the explicit clear.
  frame.typing = std::move(impl_->typing);
  impl_->typing.clear();
}

std::shared_ptr<IUiInputSource> MakeEngineUiInput() {
  return std::make_shared<EngineUiInput>();
}

}  // namespace engine::ui

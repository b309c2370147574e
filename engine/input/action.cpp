/*
 * Turns binding paths into device controls and combines their readings into one action value.
 * Resolve parses a path once, when the binding is added, while Refresh looks the controls up again
 * on each evaluation and updates the value, the pressed state and the driving control. Refresh
 * takes the list of controls touched by events, or nullptr for a plain re-read of the current
 * state, and the three action types treat these two cases differently. Listeners of performed run
 * inside Refresh, after the new state is stored. A disabled action ignores Refresh.
 */
#include "engine/input/action.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine::input {

// A binding path resolved to a device kind and a control below it. Controls are looked up at
// evaluation time, so a device added after the binding still drives it.
struct InputAction::Source {
  enum class Device { Keyboard, Mouse, Touchscreen, Pointer } device = Device::Keyboard;
  std::string control;  // path below the device ("leftButton", "delta/x", "w")

  // Appends to out without clearing it, so callers clear the list between sources. A missing
  // device or control adds nothing.
  void Controls(std::vector<const InputControl*>& out) const {
    auto add = [&](InputDevice* d, const std::string& path) {
      if (!d) return;
      if (InputControl* c = d->TryGetChildControl(path)) out.push_back(c);
    };
    switch (device) {
      case Device::Keyboard:
        add(Keyboard::current(), control);
        break;
      case Device::Mouse:
        add(Mouse::current(), control);
        break;
      case Device::Touchscreen:
        add(Touchscreen::current(), control);
        break;
      case Device::Pointer:
        // The touchscreen has a control called "press" but the mouse does not, so its left button
        // stands in. Both devices are added and the caller chooses between them.
        add(Mouse::current(), control == "press" ? std::string("leftButton") : control);
        add(Touchscreen::current(), control);
        break;
    }
  }
};

// Holds either one source or, for a composite, a list of parts; source stays unused in a
// composite. A direction may appear in parts more than once.
struct InputAction::Binding {
  bool composite = false;
  Source source;
  // Composite parts: 0 up, 1 down, 2 left, 3 right.
  std::vector<std::pair<int, Source>> parts;
};

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative char values, which non-ASCII bytes
  // can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int PartIndex(std::string_view part) {
  std::string p = Lower(part);
  if (p == "up") return 0;
  if (p == "down") return 1;
  if (p == "left") return 2;
  if (p == "right") return 3;
  return -1;
}

float ControlValue(const InputControl* c) {
  return c->kind() == ControlKind::Vector2 ? glm::length(c->ReadVector2()) : c->ReadValue();
}

}  // namespace

// Splits "<Mouse>/delta/x" at the '>' (index 6) into "mouse" and "delta/x", then stores the
// control under the spelling used for lookups. On failure out may already hold a device, so
// callers must discard it.
bool InputAction::Resolve(std::string_view path, Source& out) {
  if (path.size() < 4 || path[0] != '<') return false;
  size_t close = path.find('>');
  if (close == std::string_view::npos || close + 2 > path.size() || path[close + 1] != '/')
    return false;
  std::string device = Lower(path.substr(1, close - 1));
  std::string rest(path.substr(close + 2));
  if (device == "keyboard") {
    out.device = Source::Device::Keyboard;
    if (Lower(rest) == "anykey") {
      out.control = "anyKey";
      return true;
    }
    auto key = KeyFromName(rest);
    if (!key) return false;
    // Stored under the name KeyName gives, not the one typed, so the later lookup does not depend
    // on the spelling in the path.
    out.control = std::string(KeyName(*key));
    return true;
  }
  static const char* mouseControls[] = {"leftButton", "rightButton", "middleButton", "position",
                                        "position/x", "position/y",  "delta",        "delta/x",
                                        "delta/y",    "scroll"};
  if (device == "mouse") {
    out.device = Source::Device::Mouse;
    // Both sides are lowered for the comparison, but the table's spelling is stored: "leftbutton"
    // becomes "leftButton".
    for (const char* c : mouseControls)
      if (Lower(rest) == Lower(c)) {
        out.control = c;
        return true;
      }
    return false;
  }
  if (device == "touchscreen" || device == "pointer") {
    out.device = device == "pointer" ? Source::Device::Pointer : Source::Device::Touchscreen;
    std::string r = Lower(rest);
    // The prefix is 13 characters long and optional: "primaryTouch/position" and "position" name
    // the same control.
    if (r.rfind("primarytouch/", 0) == 0) r = r.substr(13);
    if (r == "position" || r == "press" || r == "delta" || r == "position/x" || r == "position/y") {
      out.control = r;
      return true;
    }
    return false;
  }
  return false;
}

InputAction::InputAction(std::string name, InputActionType type, std::string expectedControlType)
    : name_(std::move(name)), type_(type), expected_(std::move(expectedControlType)) {}

InputAction::~InputAction() {
  // The input system was given a plain pointer to this action, so it must be withdrawn before the
  // memory goes. This also runs for actions that are not registered, which UnregisterAction has to
  // accept.
  InputSystem::UnregisterAction(this);
}

InputAction& InputAction::AddBinding(std::string_view path) {
  auto b = std::make_unique<Binding>();
  if (!Resolve(path, b->source)) {
    engine::core::Log::Error(
        "Input", "action \"" + name_ + "\": unknown binding path \"" + std::string(path) + "\"");
    return *this;
  }
  bindings_.push_back(std::move(b));
  // A control that is already held can then drive a value action at once, without waiting for the
  // next event.
  if (enabled_) Refresh(nullptr);
  return *this;
}

// An unknown name is logged, but the binding is still created, so the chained With calls have
// something to add to.
InputAction::CompositeSyntax InputAction::AddCompositeBinding(std::string_view composite) {
  std::string c = Lower(composite);
  if (c != "2dvector" && c != "dpad") {
    engine::core::Log::Error(
        "Input", "action \"" + name_ + "\": unknown composite \"" + std::string(composite) + "\"");
  }
  auto b = std::make_unique<Binding>();
  b->composite = true;
  bindings_.push_back(std::move(b));
  // An index stays valid when bindings_ grows and reallocates. It does not survive Dispose, which
  // empties the list.
  return CompositeSyntax(*this, bindings_.size() - 1);
}

InputAction::CompositeSyntax& InputAction::CompositeSyntax::With(std::string_view part,
                                                                 std::string_view path) {
  int index = PartIndex(part);
  Source src;
  // A bad part is logged and left out; the chain goes on and the other parts still work.
  if (index < 0 || !Resolve(path, src)) {
    engine::core::Log::Error("Input", "action \"" + action_.name_ + "\": bad composite part \"" +
                                          std::string(part) + "\" = \"" + std::string(path) + "\"");
    return *this;
  }
  action_.bindings_[index_]->parts.emplace_back(index, std::move(src));
  if (action_.enabled_) action_.Refresh(nullptr);
  return *this;
}

void InputAction::Enable() {
  if (enabled_) return;
  // Set before Refresh, which returns at once for a disabled action.
  enabled_ = true;
  ResetState();
  InputSystem::RegisterAction(this);
  // Values start from the state the devices are in; buttons and pass-through wait for input.
  if (type_ == InputActionType::Value) Refresh(nullptr);
}

void InputAction::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  InputSystem::UnregisterAction(this);
  // Clears the state without raising performed, so listeners are not told that the value dropped
  // to zero.
  ResetState();
}

void InputAction::Dispose() {
  Disable();
  bindings_.clear();
}

void InputAction::ResetState() {
  pressed_ = false;
  floatValue_ = 0;
  vectorValue_ = Vector2(0);
  active_ = nullptr;
}

bool InputAction::WasPressedThisFrame() const {
  // The stamp 0 means never pressed; the check keeps it from matching an update count of 0.
  return enabled_ && pressedUpdate_ != 0 && pressedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasReleasedThisFrame() const {
  return enabled_ && releasedUpdate_ != 0 && releasedUpdate_ == InputSystem::updateCount();
}

void InputAction::Refresh(const std::vector<const InputControl*>* changed) {
  if (!enabled_) return;
  std::vector<const InputControl*> controls;
  auto touchedByEvent = [&](const InputControl* c) {
    return changed && std::find(changed->begin(), changed->end(), c) != changed->end();
  };

  // Composites take no part here. If one call reports several bound controls, the one from the
  // later binding wins.
  if (type_ == InputActionType::PassThrough) {
    // The control that changed last drives the value; at the start of a frame only deltas
    // (which fall back to zero) are re-read.
    const InputControl* pick = nullptr;
    for (auto& b : bindings_) {
      if (b->composite) continue;
      controls.clear();
      b->source.Controls(controls);
      for (const InputControl* c : controls)
        if (touchedByEvent(c)) pick = c;
    }
    // A removed device is not read again; the action keeps its last value.
    if (!changed && active_ && active_->device()->added()) {
      bool transient = active_->name() == "delta" || active_->name() == "scroll" ||
                       (active_->parent() && active_->parent()->name() == "delta");
      if (transient) pick = active_;
    }
    if (!pick) return;
    active_ = pick;
    vectorValue_ = pick->ReadVector2();
    floatValue_ = pick->ReadValue();
    // Raised for each pick, even when the value equals the previous one.
    performed_.Raise(*this);
    return;
  }

  // Value and button: the binding with the largest magnitude.
  float bestMag = 0;
  Vector2 bestVec(0);
  float bestFloat = 0;
  const InputControl* bestControl = nullptr;
  // A plain re-read always counts. An event counts only if it touched a bound control, which the
  // loops below find out.
  bool relevant = changed == nullptr;
  for (auto& b : bindings_) {
    if (b->composite) {
      float part[4] = {0, 0, 0, 0};
      const InputControl* driver = nullptr;
      for (auto& [index, src] : b->parts) {
        controls.clear();
        src.Controls(controls);
        for (const InputControl* c : controls) {
          relevant = relevant || touchedByEvent(c);
          float v = ControlValue(c);
          // The strongest control of a direction wins instead of adding up, so two keys bound to
          // "Up" still give 1.
          if (v > part[index]) part[index] = v;
          // The first active control is reported as the driver unless a later active one was
          // touched by this event.
          if (v > 0 && (!driver || touchedByEvent(c))) driver = c;
        }
      }
      // Up and right together give (1, 1) with length 1.414, normalised to (0.707, 0.707).
      // Opposite keys cancel to length 0 and leave the composite without effect.
      Vector2 v(part[3] - part[2], part[0] - part[1]);
      float len = glm::length(v);
      if (len > 1e-6f) v /= len;
      if (len > bestMag) {
        // The length before normalising competes with the other bindings, so a diagonal at 1.414
        // beats a single button at 1.
        bestMag = len;
        bestVec = v;
        bestFloat = glm::length(v);
        bestControl = driver;
      }
      continue;
    }
    controls.clear();
    b->source.Controls(controls);
    for (const InputControl* c : controls) {
      relevant = relevant || touchedByEvent(c);
      float mag = ControlValue(c);
      // Equal readings do not replace a control already chosen, so the earlier binding keeps the
      // value.
      if (mag > bestMag || (!bestControl && mag >= bestMag && touchedByEvent(c))) {
        bestMag = mag;
        // A control that is not a vector fills x only: a pressed button reads (1, 0).
        bestVec = c->kind() == ControlKind::Vector2 ? c->ReadVector2() : Vector2(c->ReadValue(), 0);
        bestFloat = c->kind() == ControlKind::Vector2 ? mag : c->ReadValue();
        bestControl = c;
      }
    }
  }
  if (!relevant) return;

  if (type_ == InputActionType::Button) {
    // Presses come from events only: a button already held when the action was enabled does
    // not count as pressed until it is pressed again.
    if (!changed) {
      // A re-read may end a press but not start one, so a control that fell back without an event
      // does not leave the action stuck.
      if (pressed_ && bestMag < 0.5f) {
        pressed_ = false;
        releasedUpdate_ = InputSystem::updateCount();
      }
      floatValue_ = pressed_ ? bestFloat : 0.0f;
      return;
    }
    // The strongest binding decides for the whole action: a second button pressed while the first
    // is held raises no new press, and the release comes when all are below 0.5.
    bool now = bestMag >= 0.5f;
    floatValue_ = bestFloat;
    if (now && !pressed_) {
      pressed_ = true;
      pressedUpdate_ = InputSystem::updateCount();
      active_ = bestControl;
      performed_.Raise(*this);
    } else if (!now && pressed_) {
      pressed_ = false;
      releasedUpdate_ = InputSystem::updateCount();
    }
    return;
  }

  Vector2 before = vectorValue_;
  float beforeF = floatValue_;
  vectorValue_ = bestVec;
  floatValue_ = bestFloat;
  active_ = bestMag > 0 ? bestControl : nullptr;
  // Holding a steady value stays silent, while the return to zero is reported, with active_
  // already nullptr by then.
  if (before != vectorValue_ || beforeF != floatValue_) performed_.Raise(*this);
}

}  // namespace engine::input

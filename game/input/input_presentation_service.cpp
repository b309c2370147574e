/*
 * Chooses between touch and desktop presentation and tells listeners when the choice changes.
 * Mouse and keyboard events merely propose a mode in candidateMode_; Update promotes it to
 * automaticMode_ once fingers, captures and hold-offs allow, and ApplyPreference turns that or a
 * forced setting into the active mode. A finger going down skips the wait. One live instance owns
 * the subscriptions and the contact and capture counts, while the mode and events are static and
 * can be read without it. The web half converts a table of page facts into screen rectangles and a
 * logical unit size.
 */
#include "game/input/input_presentation_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/device_screen.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "game/common/runtime_platform.h"
#include "game/settings/game_settings.h"

namespace brasswold::input {

namespace {

using engine::core::Time;
using engine::input::DeviceKind;
using engine::input::InputControl;
using engine::input::InputDevice;
using engine::input::InputEvent;
using engine::input::InputEventType;
using engine::input::InputSystem;
using engine::render::Screen;

engine::core::Event<>& ChangedEvent() {
  static engine::core::Event<> e;
  return e;
}
engine::core::Event<>& CancelledEvent() {
  static engine::core::Event<> e;
  return e;
}

struct WebState {
  std::array<float, 16> values{};
  // Starts below any frame number, so a refresh in frame 0 still counts as the first.
  int64_t refreshedFrame = -1;
};
WebState& Web() {
  static WebState s;
  return s;
}

engine::render::Rect WholeScreen() {
  return engine::render::Rect(0, 0, static_cast<float>(Screen::width()),
                              static_cast<float>(Screen::height()));
}

// What the device reports as safe; a desktop window reports nothing and is safe throughout.
engine::render::Rect DeviceSafeArea() {
  const auto area = engine::platform::DeviceScreen::SafeArea();
  if (!area) return WholeScreen();
  return engine::render::Rect(area->x, area->y, area->width, area->height);
}

}  // namespace

// ---------------------------------------------------------------- static state

engine::core::Event<>& InputPresentationService::Changed() {
  return ChangedEvent();
}
engine::core::Event<>& InputPresentationService::Cancelled() {
  return CancelledEvent();
}

PlayerInputMode InputPresentationService::RequestedMode() {
  return settings::GameSettings::Controls();
}

bool InputPresentationService::HasFocus() {
  const InputPresentationService* service = instance_.get();
  return service ? service->focused_ : true;
}

int InputPresentationService::ActiveContacts() {
  const InputPresentationService* service = instance_.get();
  return service ? static_cast<int>(service->contacts_.size()) : 0;
}

void InputPresentationService::EnsureInitialized() {
  if (instance_) return;
  engine::core::GameObject* object = engine::core::GameObject::Create(kObjectName);
  object->AddComponent<InputPresentationService>();
}

void InputPresentationService::CancelInteractions() {
  // Raised before the count is zeroed, so handlers that release their own captures lower a count
  // that still includes them; whatever remains is then dropped.
  CancelledEvent().Raise();
  if (InputPresentationService* service = instance_.get()) service->captures_ = 0;
}

void InputPresentationService::Capture() {
  if (InputPresentationService* service = instance_.get()) service->captures_++;
}

void InputPresentationService::ReleaseCapture() {
  InputPresentationService* service = instance_.get();
  // A widget may release after CancelInteractions has already zeroed the count. Without this guard
  // the count would turn negative, and since switching requires exactly 0, Auto would stay stuck
  // in its mode.
  if (service && service->captures_ > 0) service->captures_--;
}

PlayerInputMode InputPresentationService::InitialMode(bool nativeMobile, bool webMobileHint,
                                                      bool web, int maxTouchPoints, bool coarse,
                                                      bool hover) {
  if (nativeMobile) return PlayerInputMode::Mobile;
  // A touchscreen alone does not make a web page mobile: 10 touch points with a fine pointer that
  // hovers stay PC, while the same 10 with a coarse pointer, or without hover, give Mobile.
  if (web && (webMobileHint || (maxTouchPoints > 0 && (coarse || !hover))))
    return PlayerInputMode::Mobile;
  return PlayerInputMode::PC;
}

void InputPresentationService::ResetStatics() {
  instance_ = nullptr;
  // Subscribers go before the mode is put back, and the mode is set directly, so no listener hears
  // of the reset.
  ChangedEvent().Clear();
  CancelledEvent().Clear();
  activeMode_ = PlayerInputMode::PC;
}

void InputPresentationService::Bootstrap() {
  EnsureInitialized();
}

// ---------------------------------------------------------------- life cycle

void InputPresentationService::Awake() {
  if (InputPresentationService* other = instance_.get(); other && other != this) {
    // A second service removes its whole object and leaves registered_ false, which makes its
    // OnDestroy skip the shared finger tracking, the mouse setting and the live instance_.
    engine::core::GameObject::Destroy(gameObject());
    return;
  }
  instance_ = this;
  registered_ = true;
  engine::core::SceneManager::DontDestroyOnLoad(gameObject());
  WebInputEnvironment::Refresh();

  const bool mobile = common::RuntimePlatform::IsMobile();
  automaticMode_ = InitialMode(mobile, mobile, WebInputEnvironment::IsWeb(),
                               WebInputEnvironment::MaxTouchPoints(),
                               WebInputEnvironment::CoarsePointer(), WebInputEnvironment::Hover());
  // Both hold-off clocks start at -10, so the first Update may promote the candidate at once. Left
  // at its PC default, it would throw a phone out of touch mode there.
  candidateMode_ = automaticMode_;

  InputSystem::EnableFingerTracking();
  // The handlers capture a checked handle instead of this, so a call that arrives after
  // destruction finds null and does nothing.
  engine::core::Ref<InputPresentationService> self(this);
  subscriptions_ += InputSystem::onFingerDown().Subscribe([self](engine::input::Finger& finger) {
    if (InputPresentationService* s = self.get()) s->HandleFingerDown(finger);
  });
  subscriptions_ += InputSystem::onFingerUp().Subscribe([self](engine::input::Finger& finger) {
    if (InputPresentationService* s = self.get()) s->HandleFingerUp(finger);
  });
  subscriptions_ +=
      InputSystem::onEvent().Subscribe([self](const InputEvent& event, InputDevice* device) {
        if (InputPresentationService* s = self.get()) s->HandleDeviceEvent(event, device);
      });
  subscriptions_ += settings::GameSettings::Changed().Subscribe([self] {
    if (InputPresentationService* s = self.get()) s->ApplyPreference();
  });

  // activeMode_ may still be the PC default, so a start on a mobile platform goes through the full
  // switch here, events included.
  ApplyPreference();
}

void InputPresentationService::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  subscriptions_.Clear();
  InputSystem::DisableFingerTracking();
  InputSystem::SetMouseAsTouch(false);
  // Handles to a destroyed object read as none, so compare identities.
  if (instance_.slot() == instanceId() && instance_.generationTaken() == generation())
    instance_ = nullptr;
}

// ---------------------------------------------------------------- mode

void InputPresentationService::ApplyPreference() {
  // Touch controls asked for by name can be played with the mouse as one finger, also on a
  // machine without a touchscreen.
  InputSystem::SetMouseAsTouch(RequestedMode() == PlayerInputMode::Mobile);
  PlayerInputMode mode = RequestedMode();
  if (mode == PlayerInputMode::Auto) mode = automaticMode_;
  // Every settings change and each quiet Update on Auto comes through here. Stopping when the mode
  // is unchanged keeps them from cancelling interactions in progress.
  if (mode == activeMode_) return;
  CancelInteractions();
  activeMode_ = mode;
  // Restarts the hold-off that Update checks, so the presentation cannot flip back right after a
  // switch.
  lastSwitch_ = Time::unscaledTime();
  ChangedEvent().Raise();
}

void InputPresentationService::HandleFingerDown(engine::input::Finger& finger) {
  // Contacts and the candidate are tracked under a forced mode too, so they are current if the
  // preference returns to Auto.
  contacts_.insert(&finger);
  lastTouch_ = Time::unscaledTime();
  // The candidate has to move along with the mode; an older PC proposal would otherwise be
  // promoted once the finger is up and the hold-offs have passed.
  candidateMode_ = PlayerInputMode::Mobile;
  if (RequestedMode() == PlayerInputMode::Auto) {
    automaticMode_ = PlayerInputMode::Mobile;
    ApplyPreference();
  }
}

void InputPresentationService::HandleFingerUp(engine::input::Finger& finger) {
  contacts_.erase(&finger);
  lastTouch_ = Time::unscaledTime();
}

// Passes an event through the cheap refusals first and at most changes candidateMode_. The switch
// itself waits for Update, so this can run many times a frame without raising anything.
void InputPresentationService::HandleDeviceEvent(const InputEvent& event, InputDevice* device) {
  if (RequestedMode() != PlayerInputMode::Auto) return;
  if (!focused_) return;
  if (engine::ui::InputField::SelectedFieldAcceptsTyping()) return;
  if (!contacts_.empty() || captures_ != 0) return;
  // Mouse events close to a touch do not count: with a finger lifted at 10.0 s they are ignored
  // until 10.5 s.
  if (Time::unscaledTime() - lastTouch_ < kTouchHoldOff) return;
  if (!device || (device->kind() != DeviceKind::Mouse && device->kind() != DeviceKind::Keyboard))
    return;
  if (event.type() != InputEventType::State && event.type() != InputEventType::Delta) return;
  if (ProposesKeyboardAndMouse(event, *device)) candidateMode_ = PlayerInputMode::PC;
}

bool InputPresentationService::ProposesKeyboardAndMouse(const InputEvent& event,
                                                        InputDevice& device) const {
  const InputControl* delta = nullptr;
  if (device.kind() == DeviceKind::Mouse)
    delta = &static_cast<engine::input::Mouse&>(device).delta();
  // The threshold grows with pixel density: at 2 pixels per logical unit a movement must reach 6
  // pixels.
  const float threshold = kMouseMoveUnits * WebInputEnvironment::PixelsPerLogicalUnit();
  for (const auto& change : event.changedControls()) {
    const InputControl* control = change.control;
    if (!control) continue;
    if (control->isButton()) {
      // The value comes from the event itself, and only a press passes 0.5; releasing a key or
      // button proposes nothing.
      if (event.ReadValue(*control) > 0.5f) return true;
      continue;
    }
    // A movement may be reported as the delta control or as one of its axes, so either leads to
    // reading the whole vector. A change of (3, 4) measures 5 pixels whichever axis was listed.
    if (delta && (control == delta || control->parent() == delta)) {
      const engine::Vector2 moved = event.ReadVector2(*delta);
      if (std::sqrt(moved.x * moved.x + moved.y * moved.y) >= threshold) return true;
    }
  }
  return false;
}

void InputPresentationService::Update() {
  // Drops fingers whose touch ended or whose device was removed without relying on an up event.
  // One stale entry would keep contacts_ non-empty and block every switch to PC. The removal test
  // comes first, so the touch of a removed device is not read.
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    const engine::input::Finger* finger = *it;
    const engine::input::Touch touch =
        finger->deviceRemoved() ? engine::input::Touch{} : finger->currentTouch();
    if (finger->deviceRemoved() || !touch.valid() || touch.ended()) {
      it = contacts_.erase(it);
    } else {
      ++it;
    }
  }

  WebInputEnvironment::Refresh();
  if (WebInputEnvironment::IsWeb()) {
    const bool webFocus = WebInputEnvironment::Focused();
    // Only a change of page focus is passed on; repeating a lost focus every frame would raise
    // Cancelled every frame.
    if (webFocus != previousWebFocus_) {
      previousWebFocus_ = webFocus;
      HandleFocusChange(webFocus);
    }
  }

  const double now = Time::unscaledTime();
  // The later of the two clocks decides: after a switch at 12.0 s and a last touch at 12.3 s, the
  // candidate is taken from 12.8 s on. A held capture postpones it without discarding the
  // candidate.
  if (RequestedMode() == PlayerInputMode::Auto && contacts_.empty() && captures_ == 0 &&
      now - lastSwitch_ >= kSwitchHoldOff && now - lastTouch_ >= kTouchHoldOff) {
    automaticMode_ = candidateMode_;
    ApplyPreference();
  }
}

// ---------------------------------------------------------------- focus

void InputPresentationService::HandleFocusChange(bool focused) {
  focused_ = focused;
  if (focused) return;
  // Fingers are forgotten at once, since their lifts may go unseen while focus is away. Regaining
  // focus only sets the flag; dropped interactions are not restored.
  contacts_.clear();
  CancelInteractions();
}

void InputPresentationService::OnApplicationFocus(bool focused) {
  HandleFocusChange(focused);
}

void InputPresentationService::OnApplicationPause(bool paused) {
  if (paused) {
    HandleFocusChange(false);
  } else {
    focused_ = true;
  }
}

// ---------------------------------------------------------------- web page facts

std::array<float, 16>& WebInputEnvironment::Values() {
  return Web().values;
}

void WebInputEnvironment::Refresh() {
  const auto frame = static_cast<int64_t>(Time::frameCount());
  if (Web().refreshedFrame == frame) return;
  Web().refreshedFrame = frame;
}

bool WebInputEnvironment::IsWeb() {
  return common::RuntimePlatform::IsWebPlayer();
}

int WebInputEnvironment::MaxTouchPoints() {
  return static_cast<int>(Web().values[0]);
}
bool WebInputEnvironment::CoarsePointer() {
  return Web().values[1] > 0;
}
bool WebInputEnvironment::Hover() {
  return Web().values[2] > 0;
}
bool WebInputEnvironment::Focused() {
  return !IsWeb() || Web().values[3] > 0;
}

engine::render::Rect WebInputEnvironment::SafeRect() {
  if (!IsWeb()) return DeviceSafeArea();
  const auto& v = Web().values;
  return FromCss(v[6], v[7], v[8], v[9]);
}

engine::render::Rect WebInputEnvironment::VisibleRect() {
  if (!IsWeb()) return DeviceSafeArea();
  const auto& v = Web().values;
  return FromCss(v[10], v[11], v[12], v[13]);
}

engine::render::Rect WebInputEnvironment::FromCss(float x, float y, float w, float h) {
  const auto& v = Web().values;
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  // Without a viewport size there is no scale, and the division below would fail, so the whole
  // screen stands in.
  if (v[4] <= 0 || v[5] <= 0) return WholeScreen();
  const float sx = width / v[4];
  const float sy = height / v[5];
  // Page y runs down from the top and screen y up from the bottom, so the rectangle's lower edge
  // becomes its origin. With a 400 x 800 page on an 800 x 1600 screen, (0, 40, 400, 700) becomes
  // (0, 120, 800, 1400), which leaves 80 pixels free at the top.
  return engine::render::Rect(sx * x, height - (y + h) * sy, sx * w, sy * h);
}

float WebInputEnvironment::PixelsPerLogicalUnit() {
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  const auto& v = Web().values;
  if (IsWeb() && v[4] > 0) return width / v[4];
  const float dpi = Screen::dpi();
  if (dpi >= 100.0f && dpi <= 800.0f) return dpi / 160.0f;
  const float shorter = std::min(width, height);
  const float longer = std::max(width, height);
  const float ratio = longer / std::max(shorter, 1.0f);
  // Estimates the unit from the shape of the screen when dpi is unusable: 1080 x 2400 has ratio
  // 2.22 and gives 1080 / 360 = 3, while 1200 x 1600 has ratio 1.33 and gives 1200 / 600 = 2.
  const float unit = ratio <= 1.6f ? shorter / 600.0f : shorter / 360.0f;
  return std::max(unit, 1.0f);
}

void WebInputEnvironment::ResetForTests() {
  Web() = WebState{};
}

// ---------------------------------------------------------------- resolver

PlayerInputMode PlayerInputModeResolver::Resolve(PlayerInputMode requestedMode) {
  return Resolve(requestedMode, common::RuntimePlatform::IsMobile());
}

PlayerInputMode PlayerInputModeResolver::Resolve(PlayerInputMode requestedMode,
                                                 bool isMobilePlatform) {
  // Auto is answered from the platform alone, so the result can differ from ActiveMode after the
  // running service has followed a device.
  if (requestedMode != PlayerInputMode::Auto) return requestedMode;
  return isMobilePlatform ? PlayerInputMode::Mobile : PlayerInputMode::PC;
}

}  // namespace brasswold::input

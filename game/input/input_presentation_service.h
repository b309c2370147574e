#pragma once
// Which presentation is in force for the whole run: touch controls or keyboard and mouse. The
// stored control preference can force either; on Auto the service starts from the platform and
// follows the devices the player actually uses: a finger on the screen switches to touch at
// once, a key, a mouse button or a clear mouse movement switches back to keyboard and mouse
// after short hold-offs. Views read the static state and listen to Changed (the mode changed)
// and Cancelled (drop every pointer interaction in progress). A switch raises Cancelled first,
// while the old mode still stands, then sets ActiveMode and raises Changed.
//
// Also here: the platform facts of a web build's host page with the logical UI unit in which
// touch layout, target sizes and gesture thresholds are measured, and a resolver of a
// requested mode.

#include <array>
#include <cstdint>
#include <set>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/devices.h"
#include "engine/render/rect.h"
#include "game/input/command_source.h"

namespace engine::input {
class InputEvent;
}

namespace brasswold::input {

class InputPresentationService : public engine::core::Component {
 public:
  static constexpr const char* kObjectName = "Input Presentation";
  // Hold-offs of a switch back to keyboard and mouse, in unscaled seconds.
  static constexpr double kSwitchHoldOff = 0.5;
  static constexpr double kTouchHoldOff = 0.5;
  // A mouse movement proposes keyboard and mouse from this length on, in logical units.
  static constexpr float kMouseMoveUnits = 3.0f;

  InputPresentationService() = default;
  InputPresentationService(const InputPresentationService&) = delete;

  // ---- static state
  static InputPresentationService* Instance() { return instance_.get(); }
  static engine::core::Event<>& Changed();
  static engine::core::Event<>& Cancelled();
  // The stored control preference.
  static PlayerInputMode RequestedMode();
  // PC or Mobile, never Auto; PC at program start.
  static PlayerInputMode ActiveMode() { return activeMode_; }
  static bool IsTouch() { return activeMode_ == PlayerInputMode::Mobile; }
  // True without a service.
  static bool HasFocus();
  // Fingers on the screen; 0 without a service.
  static int ActiveContacts();

  // ---- static operations
  // Creates the "Input Presentation" object with the service when none lives.
  static void EnsureInitialized();
  // Raises Cancelled, then the live service forgets every pointer capture.
  static void CancelInteractions();
  // Touch widgets count the pointers they hold; while any is held the presentation stays.
  static void Capture();
  static void ReleaseCapture();
  static PlayerInputMode InitialMode(bool nativeMobile, bool webMobileHint, bool web,
                                     int maxTouchPoints, bool coarse, bool hover);

  // ---- start-up hooks
  // Reset stage: no service, no subscribers, ActiveMode PC.
  static void ResetStatics();
  // Before the first scene.
  static void Bootstrap();

  // ---- per instance (for tests and diagnostics)
  PlayerInputMode AutomaticMode() const { return automaticMode_; }
  PlayerInputMode CandidateMode() const { return candidateMode_; }
  int Captures() const { return captures_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  void ApplyPreference();
  void HandleFingerDown(engine::input::Finger& finger);
  void HandleFingerUp(engine::input::Finger& finger);
  void HandleDeviceEvent(const engine::input::InputEvent& event,
                         engine::input::InputDevice* device);
  void HandleFocusChange(bool focused);
  bool ProposesKeyboardAndMouse(const engine::input::InputEvent& event,
                                engine::input::InputDevice& device) const;

  static inline engine::core::Ref<InputPresentationService> instance_;
  static inline PlayerInputMode activeMode_ = PlayerInputMode::PC;

  std::set<engine::input::Finger*> contacts_;
  PlayerInputMode automaticMode_ = PlayerInputMode::PC;
  PlayerInputMode candidateMode_ = PlayerInputMode::PC;
  double lastSwitch_ = -10.0;
  double lastTouch_ = -10.0;
  int captures_ = 0;
  bool focused_ = true;
  bool previousWebFocus_ = true;
  bool registered_ = false;
  engine::core::Subscriptions subscriptions_;
};

// Facts of a web build's host page, written by the page bridge into Values. Outside a web
// build nothing writes the table, every entry stays 0 and only the fall-backs act.
class WebInputEnvironment {
 public:
  WebInputEnvironment() = delete;

  // 0 maximum touch points; 1 coarse pointer (> 0); 2 hover (> 0); 3 page focused (> 0);
  // 4, 5 viewport width and height in page pixels; 6..9 safe rectangle x, y, w, h; 10..13
  // visible rectangle x, y, w, h (page pixels, origin top left); 14, 15 unused.
  static std::array<float, 16>& Values();

  // At most once a frame.
  static void Refresh();
  static bool IsWeb();
  static int MaxTouchPoints();
  static bool CoarsePointer();
  static bool Hover();
  static bool Focused();
  // Screen pixels, origin bottom left.
  static engine::render::Rect SafeRect();
  static engine::render::Rect VisibleRect();
  static engine::render::Rect FromCss(float x, float y, float w, float h);
  // Screen pixels per logical unit: page pixels in a web build with a known width, else dpi /
  // 160 for a dpi of 100 to 800, else the shorter side / 600 (/ 360 for a screen longer than
  // 1.6 times its width), never below 1.
  static float PixelsPerLogicalUnit();

  // Zeroes the table and forgets the last refresh.
  static void ResetForTests();
};

class PlayerInputModeResolver {
 public:
  PlayerInputModeResolver() = delete;
  static PlayerInputMode Resolve(PlayerInputMode requestedMode);
  static PlayerInputMode Resolve(PlayerInputMode requestedMode, bool isMobilePlatform);
};

}  // namespace brasswold::input

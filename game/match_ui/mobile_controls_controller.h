#pragma once
// The in-match touch controls: finds the player's router and touch source through the scene's
// match, shows and enables the widgets while the touch presentation is in force and usable
// (landscape, focused, the router live), lays them out in logical UI units, puts the authored
// keyboard-and-mouse rectangles back otherwise, and routes what the widgets ask for: movement
// and the ultimate to the touch source.
//
// Three states: keyboard and mouse (widgets hidden, hints shown, authored layout); touch
// active (widgets shown and hittable, touch layout); touch inactive (touch layout kept,
// widgets hidden and not hittable, touch commands released: in portrait, without focus, or
// while the router is not live, that is before the match starts, while dead, paused or
// finished). A rotation or resize during a match drops every held pointer.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/input/command_source.h"
#include "game/match_ui/mobile_action_button.h"
#include "game/match_ui/pause_menu_controller.h"

namespace brasswold::input {
class MobileTankCommandSource;
class PlayerInputRouter;
}  // namespace brasswold::input
namespace brasswold::match {
class MatchController;
}

namespace brasswold::match_ui {

class MobileControlsController : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;
  using RectTransform = engine::ui::RectTransform;

  // The layout of one rectangle, so that the keyboard-and-mouse one can be put back exactly.
  struct RectState {
    engine::Vector2 Min{0, 0};
    engine::Vector2 Max{0, 0};
    engine::Vector2 Pivot{0, 0};
    engine::Vector2 Position{0, 0};
    engine::Vector2 Size{0, 0};
    engine::Vector3 Scale{1, 1, 1};

    static RectState Of(const RectTransform& rect);
    // Nothing when the rectangle is missing.
    void Restore(RectTransform* rect) const;
  };

  // The designed layout is 320 units wide at its reference and spans 96 to 128 logical units;
  // its margin is 16 logical units, and the pause button is hittable over 48.
  static constexpr float kDesignWidth = 320.0f;
  static constexpr float kMinimumSpan = 96.0f;
  static constexpr float kMaximumSpan = 128.0f;
  static constexpr float kMarginUnits = 16.0f;
  static constexpr float kPauseHitUnits = 48.0f;
  static constexpr const char* kFrameName = "Frame";
  static constexpr const char* kMobilePauseName = "Mobile Pause";

  MobileControlsController() = default;
  MobileControlsController(const MobileControlsController& other);

  // ---- authored
  Ref<engine::core::GameObject> mobileControlsRoot;
  // The player's HUD block, shared by both presentations.
  Ref<RectTransform> playerHudRoot;
  // Shown only in the keyboard-and-mouse presentation.
  std::vector<Ref<engine::core::GameObject>> pcInputHints;
  // The scene's match; the first one in the scene when empty.
  Ref<match::MatchController> matchController;
  // The attack pad group and the ultimate group, each with a child "Frame" carrying the
  // circular graphic.
  Ref<RectTransform> attackRoot;
  Ref<RectTransform> ultimateRoot;
  // The stick's touch area.
  Ref<RectTransform> joystickCapture;
  // Shown in the touch presentation while the screen is in portrait.
  Ref<engine::core::GameObject> portraitHint;
  // What the pause button toggles; the first one among the children when empty.
  Ref<PauseMenuController> pauseMenu;

  // ---- read-only
  // The router exists and is in touch mode.
  bool IsMobileMode() const;
  // And it is live, the application has focus and the screen is in landscape: every widget
  // works only while this holds.
  bool IsMobileActive() const;
  engine::core::GameObject* MobileControlsRoot() const { return mobileControlsRoot.get(); }
  input::PlayerInputRouter* InputRouter() const { return inputRouter_.get(); }
  input::MobileTankCommandSource* MobileSource() const { return mobileSource_.get(); }
  RectTransform* MobilePause() const { return mobilePause_.get(); }

  // ---- what the widgets ask for (nothing while the controls are not active)
  void SetMove(engine::Vector2 value);
  void Trigger(MobileActionKind action);
  void SetAttack(engine::Vector2 direction, bool held);

  // Finds the player's router and touch source again.
  void RefreshBindings();
  // The visibility pass; in full when forced or when the mode or the active state changed.
  void RefreshVisibility(bool force);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void ApplyTouchLayout();
  void RestoreDesktopLayout();
  void EnableWidgetHits(bool active);

  RectState sharedState_;
  RectState attackState_;
  RectState ultimateState_;
  Ref<RectTransform> mobilePause_;
  Ref<engine::ui::Canvas> canvas_;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  float observedCanvasScale_ = 1.0f;
  Ref<input::PlayerInputRouter> inputRouter_;
  Ref<input::MobileTankCommandSource> mobileSource_;
  bool viewInitialized_ = false;
  bool lastMobileMode_ = false;
  bool lastControlsVisible_ = false;
  engine::core::Subscription presentationChanged_;
};

}  // namespace brasswold::match_ui

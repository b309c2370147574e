/*
 * Runs one press at a time from touch to action. OnPointerDown records the pointer, captures the
 * presentation and triggers the owner's action at once. Release undoes the capture and the tint,
 * whether it is reached by lifting the finger, by a cancel or by disabling the button. The
 * pointer_ field decides whether a capture is held.
 */
#include "game/match_ui/mobile_action_button.h"

#include "game/input/input_presentation_service.h"
#include "game/match_ui/mobile_controls_controller.h"
#include "game/match_ui/touch_target.h"

namespace brasswold::match_ui {

namespace {
using Presentation = input::InputPresentationService;
}  // namespace

// The held pointer and the subscription are left out: a copy starts unpressed and subscribes for
// itself in OnEnable.
MobileActionButton::MobileActionButton(const MobileActionButton& other)
    : Component(other),
      controls(other.controls),
      action(other.action),
      targetGraphic(other.targetGraphic),
      pressedColor(other.pressedColor),
      normalColor(other.normalColor) {}

void MobileActionButton::RemapReferences(const engine::core::RefRemap& map) {
  controls.Remap(map);
  targetGraphic.Remap(map);
}

void MobileActionButton::Configure(MobileControlsController* owner, MobileActionKind actionKind,
                                   engine::ui::Graphic* graphic) {
  controls = owner;
  action = actionKind;
  targetGraphic = graphic;
  normalColor = graphic ? graphic->color() : engine::ui::kWhite;
}

void MobileActionButton::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<engine::ui::Graphic>();
  // The graphic's own colour wins over an authored normalColor, which stays in force only when
  // there is no graphic.
  if (engine::ui::Graphic* graphic = targetGraphic.get()) normalColor = graphic->color();
}

void MobileActionButton::OnEnable() {
  cancelled_ = Presentation::Cancelled().Subscribe([this] { Release(); });
}

void MobileActionButton::OnDisable() {
  cancelled_.Reset();
  // A button disabled in mid-press gets no further chance to give its capture back, so it does so
  // here.
  Release();
}

bool MobileActionButton::IsRaycastLocationValid(engine::Vector2 screenPoint,
                                                const engine::render::Camera* eventCamera) const {
  if (!enabled()) return false;
  return TouchTarget::CircularHit(GetComponent<engine::ui::Graphic>(), screenPoint, eventCamera);
}

void MobileActionButton::OnPointerDown(engine::ui::PointerEventData& e) {
  MobileControlsController* owner = controls.get();
  // A second finger is refused while the first is held, so it cannot trigger the action again or
  // take over the capture.
  if (pointer_ || !owner || !owner->IsMobileActive() || e.button != engine::ui::PointerButton::Left)
    return;
  pointer_ = e.pointerId;
  Presentation::Capture();
  Tint(pressedColor);
  // The action comes last: if it leads to a cancel straight away, Release already finds the
  // pointer and gives the capture back.
  owner->Trigger(action);
}

void MobileActionButton::OnPointerUp(engine::ui::PointerEventData& e) {
  if (pointer_ == e.pointerId) Release();
}

void MobileActionButton::OnPointerExit(engine::ui::PointerEventData& e) {
  // The pointer stays held, so the button takes no other finger until this one lifts.
  if (pointer_ == e.pointerId) Tint(normalColor);
}

void MobileActionButton::Release() {
  // The check pairs each release with one capture, which makes repeated calls harmless; it must
  // come before the reset.
  if (pointer_) Presentation::ReleaseCapture();
  pointer_.reset();
  Tint(normalColor);
}

void MobileActionButton::Tint(engine::ui::Color color) {
  if (engine::ui::Graphic* graphic = targetGraphic.get()) graphic->SetColor(color);
}

}  // namespace brasswold::match_ui

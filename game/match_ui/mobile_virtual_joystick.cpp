/*
 * Turns one held finger into a movement vector for the controls. OnPointerDown records the pointer
 * and its starting point, UpdateFrom converts later positions into an offset from that point, and
 * CalculateValue shapes the offset into the value sent. Positions come both from drag events and
 * from polling the touch in EndOfFrame; since each is measured from the same origin, handling one
 * twice does no harm. Release, cancellation, disabling and a lost touch all end in ResetControl.
 */
#include "game/match_ui/mobile_virtual_joystick.h"

#include <algorithm>

#include "engine/input/devices.h"
#include "engine/math/vector_math.h"
#include "engine/ui/rect_utility.h"
#include "game/input/input_presentation_service.h"
#include "game/match_ui/mobile_controls_controller.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using Presentation = input::InputPresentationService;
using Utility = engine::ui::RectTransformUtility;

}  // namespace

MobileVirtualJoystick::MobileVirtualJoystick(const MobileVirtualJoystick& other)
    : Component(other),
      inputArea(other.inputArea),
      handle(other.handle),
      controls(other.controls),
      radius_(other.radius_),
      deadZone_(other.deadZone_) {}

void MobileVirtualJoystick::RemapReferences(const engine::core::RefRemap& map) {
  inputArea.Remap(map);
  handle.Remap(map);
  controls.Remap(map);
}

void MobileVirtualJoystick::Configure(engine::ui::RectTransform* area,
                                      engine::ui::RectTransform* visualHandle,
                                      MobileControlsController* owner, float controlRadius,
                                      float controlDeadZone) {
  inputArea = area;
  handle = visualHandle;
  controls = owner;
  radius_ = std::max(controlRadius, 1.0f);
  deadZone_ = std::clamp(controlDeadZone, 0.0f, 0.95f);
  // Takes the knob's present position as its rest position, so this should be called while the
  // knob is not displaced by a drag.
  restPosition_ = visualHandle ? visualHandle->anchoredPosition() : Vector2(0, 0);
}

Vector2 MobileVirtualJoystick::CalculateValue(Vector2 p, float controlRadius,
                                              float controlDeadZone) {
  const float radius = std::max(controlRadius, 1.0f);
  const Vector2 v = engine::math::ClampMagnitude(p / radius, 1.0f);
  const float deadZone = std::clamp(controlDeadZone, 0.0f, 0.95f);
  const float m = engine::math::Magnitude(v);
  // This also catches a zero offset, so the division by m below is not reached with m = 0.
  if (m <= deadZone) return Vector2(0, 0);
  // Rescales what lies past the dead zone so that output starts from zero instead of jumping. With
  // radius 104 and dead zone 0.12, an offset of 52 has m = 0.5 and gives (0.5 - 0.12) / 0.88,
  // about 0.43. The 0.95 limit on the dead zone keeps the divisor above zero.
  return v / m * std::clamp((m - deadZone) / (1.0f - deadZone), 0.0f, 1.0f);
}

void MobileVirtualJoystick::Awake() {
  if (engine::ui::RectTransform* knob = handle.get()) restPosition_ = knob->anchoredPosition();
}

void MobileVirtualJoystick::OnEnable() {
  cancelled_ = Presentation::Cancelled().Subscribe([this] { ResetControl(); });
}

void MobileVirtualJoystick::OnDisable() {
  cancelled_.Reset();
  ResetControl();
}

bool MobileVirtualJoystick::Usable() const {
  const MobileControlsController* owner = controls.get();
  return inputArea && owner && owner->IsMobileActive();
}

void MobileVirtualJoystick::OnInitializePotentialDrag(engine::ui::PointerEventData& e) {
  e.useDragThreshold = false;
}

void MobileVirtualJoystick::OnPointerDown(engine::ui::PointerEventData& e) {
  // While a pointer is held, a second finger is ignored and cannot move the origin.
  if (pointer_ || !Usable() || e.button != engine::ui::PointerButton::Left) return;
  const engine::render::Camera* camera = e.pressEventCamera();
  Vector2 local;
  if (!Utility::RectangleContainsScreenPoint(inputArea.get(), e.position, camera) ||
      !Utility::ScreenPointToLocalPointInRectangle(inputArea.get(), e.position, camera, local))
    return;
  // State changes only after both checks have passed, so Capture is called just when a pointer is
  // recorded, and ResetControl can pair it with one ReleaseCapture.
  origin_ = local;
  pointer_ = e.pointerId;
  capturedCamera_ = e.pressEventCamera();
  capturedTouchId_ = e.touchId;
  Presentation::Capture();
  value_ = Vector2(0, 0);
  controls->SetMove(value_);
}

void MobileVirtualJoystick::OnDrag(engine::ui::PointerEventData& e) {
  // An empty pointer_ compares unequal to every id, so drags that began elsewhere are ignored too.
  if (pointer_ != e.pointerId || !Usable()) return;
  UpdateFrom(e.position);
}

void MobileVirtualJoystick::OnPointerUp(engine::ui::PointerEventData& e) {
  if (pointer_ == e.pointerId) ResetControl();
}

void MobileVirtualJoystick::EndOfFrame() {
  // A pointer without a touch id, such as a mouse, cannot be polled and depends on the pointer
  // events alone.
  if (!pointer_ || capturedTouchId_ == 0) return;
  const engine::input::Touchscreen* screen = engine::input::Touchscreen::current();
  const engine::input::Touch* touch = screen ? screen->FindTouch(capturedTouchId_) : nullptr;
  // A finger that lifted (or whose screen went) without a pointer event reaching the stick.
  if (!touch || touch->ended()) {
    ResetControl();
    return;
  }
  UpdateFrom(touch->position);
}

void MobileVirtualJoystick::UpdateFrom(Vector2 screenPosition) {
  if (!Usable()) return;
  Vector2 local;
  // Uses the camera from the press so that this point and origin_ are in the same space. The
  // finger may leave the input area; if the conversion fails, the last value stands.
  if (!Utility::ScreenPointToLocalPointInRectangle(inputArea.get(), screenPosition,
                                                   capturedCamera_.get(), local))
    return;
  const Vector2 offset = local - origin_;
  if (engine::ui::RectTransform* knob = handle.get())
    knob->SetAnchoredPosition(restPosition_ + engine::math::ClampMagnitude(offset, radius_));
  // Takes the unclamped offset, because CalculateValue limits the length itself; the clamp above
  // is for the knob.
  value_ = CalculateValue(offset, radius_, deadZone_);
  controls->SetMove(value_);
}

void MobileVirtualJoystick::ResetControl() {
  // Tested before pointer_ is cleared, so a reset with nothing held does not release a capture it
  // never took.
  if (pointer_) Presentation::ReleaseCapture();
  capturedCamera_ = nullptr;
  pointer_.reset();
  capturedTouchId_ = 0;
  value_ = Vector2(0, 0);
  if (engine::ui::RectTransform* knob = handle.get()) knob->SetAnchoredPosition(restPosition_);
  // The controller drops this zero if the controls are already inactive; its own visibility pass
  // releases the source in that case.
  if (MobileControlsController* owner = controls.get()) owner->SetMove(value_);
}

}  // namespace brasswold::match_ui

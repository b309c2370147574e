/*
 * Turns one finger's press, drag and release into an aim gesture on the owner's touch source.
 * OnPointerDown opens the gesture and keeps its token, Track feeds it directions, and OnPointerUp
 * ends or cancels it with that token. Two flags decide the outcome: dragged_ stays set once the
 * finger has gone far enough, while neutral_ follows where it is now. Every gesture finishes in
 * ResetVisual, which gives back the pointer capture and recentres the knob.
 */
#include "game/match_ui/mobile_aim_pad.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_utility.h"
#include "game/input/input_presentation_service.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/match_ui/mobile_controls_controller.h"
#include "game/match_ui/touch_target.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using Presentation = input::InputPresentationService;
using Utility = engine::ui::RectTransformUtility;

}  // namespace

// The gesture's state and the subscription are not copied. The knob's rest position is not either;
// Awake reads it from the copy's own handle.
MobileAimPad::MobileAimPad(const MobileAimPad& other)
    : Component(other),
      inputArea(other.inputArea),
      handle(other.handle),
      controls(other.controls),
      action_(other.action_),
      radius_(other.radius_),
      deadZone_(other.deadZone_) {}

void MobileAimPad::RemapReferences(const engine::core::RefRemap& map) {
  inputArea.Remap(map);
  handle.Remap(map);
  controls.Remap(map);
}

void MobileAimPad::Configure(engine::ui::RectTransform* area,
                             engine::ui::RectTransform* visualHandle,
                             MobileControlsController* owner, float controlRadius,
                             float controlDeadZone, input::TankDiscreteAction kind) {
  inputArea = area;
  handle = visualHandle;
  controls = owner;
  // Track divides by the radius, so it is kept at 1 or more.
  radius_ = std::max(controlRadius, 1.0f);
  deadZone_ = std::clamp(controlDeadZone, 0.0f, 0.95f);
  action_ = kind;
  // Read here as well as in Awake, since the handle may be assigned after Awake has run.
  restPosition_ = visualHandle ? visualHandle->anchoredPosition() : Vector2(0, 0);
}

input::MobileTankCommandSource* MobileAimPad::Source() const {
  const MobileControlsController* owner = controls.get();
  return owner ? owner->MobileSource() : nullptr;
}

bool MobileAimPad::Active() const {
  const MobileControlsController* owner = controls.get();
  return owner && owner->IsMobileActive();
}

void MobileAimPad::Awake() {
  if (engine::ui::RectTransform* knob = handle.get()) restPosition_ = knob->anchoredPosition();
}

void MobileAimPad::OnEnable() {
  cancelled_ = Presentation::Cancelled().Subscribe([this] { Cancel(); });
}

void MobileAimPad::OnDisable() {
  cancelled_.Reset();
  Cancel();
}

bool MobileAimPad::IsRaycastLocationValid(Vector2 screenPoint,
                                          const engine::render::Camera* eventCamera) const {
  if (!enabled()) return false;
  return TouchTarget::CircularHit(GetComponent<engine::ui::Graphic>(), screenPoint, eventCamera);
}

void MobileAimPad::OnInitializePotentialDrag(engine::ui::PointerEventData& e) {
  // Without the event system's own threshold small movements arrive too, and kNeutralUnits alone
  // decides what counts as a drag.
  e.useDragThreshold = false;
}

void MobileAimPad::OnPointerDown(engine::ui::PointerEventData& e) {
  input::MobileTankCommandSource* source = Source();
  if (pointer_ || !Active() || !source || e.button != engine::ui::PointerButton::Left) return;
  // An ultimate without direction is triggered and done. No pointer is recorded, so the later drag
  // and release events of this finger are ignored.
  if (action_ == input::TankDiscreteAction::Ultimate && !source->UltimateIsDirectional()) {
    controls->Trigger(MobileActionKind::Ultimate);
    return;
  }
  Vector2 local;
  // This check comes before the capture, so a press that cannot be placed in the pad leaves
  // nothing to undo.
  if (!inputArea || !Utility::ScreenPointToLocalPointInRectangle(inputArea.get(), e.position,
                                                                 e.pressEventCamera(), local))
    return;
  origin_ = local;
  pointer_ = e.pointerId;
  Presentation::Capture();
  screenOrigin_ = e.position;
  dragged_ = false;
  neutral_ = true;
  // Unscaled time keeps the tap limit the same when the game's time scale changes.
  pressedAt_ = engine::core::Time::unscaledTime();
  direction_ = Vector2(0, 0);
  token_ = source->BeginAim(action_);
}

void MobileAimPad::OnDrag(engine::ui::PointerEventData& e) {
  if (pointer_ == e.pointerId) Track(e);
}

// Follows the finger: how far it is from the press point decides drag and neutral zone, and
// the offset inside the pad gives the gesture's direction.
void MobileAimPad::Track(const engine::ui::PointerEventData& e) {
  input::MobileTankCommandSource* source = Source();
  // The source may have dropped this gesture meanwhile; the token shows whether it is still ours.
  if (!source || !source->OwnsAim(token_)) return;
  // Screen pixels become logical units, so the threshold feels the same on dense displays. At 2
  // pixels per unit, a move of 24 pixels is 12 units and makes a drag.
  const float units = engine::math::Distance(screenOrigin_, e.position) /
                      input::WebInputEnvironment::PixelsPerLogicalUnit();
  dragged_ = dragged_ || units >= kNeutralUnits;
  // A finger that goes out 12 units and back to 6 has dragged_ and neutral_ both set, which
  // OnPointerUp treats as a shot called off.
  neutral_ = units < kNeutralUnits;
  Vector2 local;
  if (!inputArea || !Utility::ScreenPointToLocalPointInRectangle(inputArea.get(), e.position,
                                                                 e.pressEventCamera(), local))
    return;
  const Vector2 offset = local - origin_;
  // The length runs from 0 to 1: with a radius of 46, an offset of 23 gives 0.5 and one of 92 is
  // held at 1.
  direction_ = neutral_ ? Vector2(0, 0) : engine::math::ClampMagnitude(offset / radius_, 1.0f);
  // The knob follows the finger even in the neutral zone, but never further than the radius from
  // its rest position.
  if (engine::ui::RectTransform* knob = handle.get())
    knob->SetAnchoredPosition(restPosition_ + engine::math::ClampMagnitude(offset, radius_));
  source->AimGesture(token_, dragged_ ? direction_ : Vector2(0, 0));
}

void MobileAimPad::OnPointerUp(engine::ui::PointerEventData& e) {
  // After a cancel pointer_ is empty and matches no id, so the finger's late release does nothing.
  if (pointer_ != e.pointerId) return;
  // The release point may differ from the last drag event, so the flags are brought up to date
  // before they decide.
  Track(e);
  input::MobileTankCommandSource* source = Source();
  if (source) {
    if (TouchTarget::IsCancelled(e) || !Active()) {
      source->CancelGesture(token_);
    } else if (dragged_) {
      // A drag is never a tap, however short; the last argument is true only if the finger is
      // still outside the neutral zone.
      source->EndAim(token_, false, !neutral_);
    } else {
      // Released after 0.15 s this is a tap; after 0.4 s both arguments are false.
      const bool tap = engine::core::Time::unscaledTime() - pressedAt_ <= kTapSeconds;
      source->EndAim(token_, tap, false);
    }
  }
  ResetVisual();
}

void MobileAimPad::Cancel() {
  // This must come before ResetVisual, which clears the token the source needs. It also runs from
  // OnDisable with no gesture open, when the token is 0.
  if (input::MobileTankCommandSource* source = Source()) source->CancelGesture(token_);
  ResetVisual();
}

void MobileAimPad::ResetVisual() {
  // The capture is given back only if a pointer was held, so calling this on an idle pad does not
  // upset the balance.
  if (pointer_) Presentation::ReleaseCapture();
  pointer_.reset();
  token_ = 0;
  if (engine::ui::RectTransform* knob = handle.get()) knob->SetAnchoredPosition(restPosition_);
}

}  // namespace brasswold::match_ui

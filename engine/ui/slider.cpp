/*
 * Turns pointer drags, navigation moves and calls from code into one clamped number, and shows it
 * through anchors or a fill amount. Set clamps, stores, redraws and then raises the event;
 * enabling only clamps and redraws. Pointer input runs from OnPointerDown to UpdateDrag, which
 * converts a screen point into a fraction of the track rectangle. offset_ carries the grab point
 * from a press to the drags that follow.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_utility.h"

namespace engine::ui {

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
// The stored value is fitted to the new range, so moving a bound can raise onValueChanged: in a
// range of 0 to 10 with value 2, a new minimum of 5 makes it 5 and notifies.
void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::RemapReferences(const core::RefRemap& map) {
  Selectable::RemapReferences(map);
  fillRect_.Remap(map);
  handleRect_.Remap(map);
}

int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}
bool Slider::reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const {
  // The bounds may be given in either order, but std::clamp needs lo <= hi.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::value() const {
  return wholeNumbers_ ? std::round(value_) : value_;
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. Swapped bounds work because both differences change sign:
  // min 10, max 0, value 8 gives -2 / -10 = 0.2.
  if (min_ == max_) return 0;
  return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  float next = ClampValue(v);
  // An equal value raises no event, but the range around it may have moved, so the visuals are
  // still refreshed.
  if (next == value_) {
    UpdateVisuals();
    return;
  }
  // Stored before the event, so a listener that calls value() reads the new number.
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged_.Raise(value_);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  int a = axis();
  float n = normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    auto* image = fill->GetComponent<Image>();
    if (image && image->type() == Image::Type::Filled) {
      image->SetFillAmount(n);
    } else {
      // At 0.25, LeftToRight spans anchors 0 to 0.25 and RightToLeft 0.75 to 1; the other axis
      // stays stretched.
      Vector2 amin(0, 0), amax(1, 1);
      if (reversed())
        amin[a] = 1 - n;
      else
        amax[a] = n;
      if (fill->anchorMin() != amin || fill->anchorMax() != amax) fill->SetAnchors(amin, amax);
    }
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 amin(0, 0), amax(1, 1);
    float p = reversed() ? 1 - n : n;
    amin[a] = amax[a] = p;
    if (handle->anchorMin() != amin || handle->anchorMax() != amax) handle->SetAnchors(amin, amax);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect_.get())
    area = h->parentRect();
  else if (RectTransform* f = fillRect_.get())
    area = f->parentRect();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                e.pressEventCamera(), local))
    return;
  // With position -100, size 200, no offset and a local coordinate of 50, t is 150 / 200 = 0.75.
  Rect r = area->rect();
  int a = axis();
  float size = r.size()[a];
  if (size <= 0) return;
  float t = std::clamp((local[a] - offset_[a] - r.position()[a]) / size, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!isActiveAndEnabled() || !IsInteractable() || e.button != PointerButton::Left) return;
  Selectable::OnPointerDown(e);
  // Cleared on each accepted press, so a track click puts the value right under the pointer. A
  // press on the handle leaves the value alone until the first drag.
  offset_ = Vector2(0, 0);
  // Grabbing the handle keeps the grab point under the pointer instead of jumping.
  if (RectTransform* h = handleRect_.get(); h && RectTransformUtility::RectangleContainsScreenPoint(
                                                     h, e.position, e.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position,
                                                                 e.pressEventCamera(), local))
      offset_ = local;
  } else {
    UpdateDrag(e);
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !IsInteractable() || e.button != PointerButton::Left) return;
  UpdateDrag(e);
}

void Slider::OnMove(AxisEventData& e) {
  if (!isActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  // A fractional slider moves a tenth of its range: from 0.5 in 0 to 1, Right gives 0.6.
  float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
  int a = axis();
  bool horizontalMove = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right;
  // Moves across the slide axis go to the base class, so they can still navigate away.
  if ((a == 0) != horizontalMove || navigation().mode == Navigation::Mode::None) {
    Selectable::OnMove(e);
    return;
  }
  bool increase = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
  if (reversed()) increase = !increase;
  SetValue(value() + (increase ? step : -step));
  e.Use();
}

}  // namespace engine::ui

#pragma once
// A slider: a value between min and max shown by a fill rectangle (its anchors, or the fill
// amount of a filled image) and an optional handle; dragged with the pointer, moved with
// navigation. SetValueWithoutNotify changes the value without raising onValueChanged.

#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public IRectDimensionsListener {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Slider() = default;
  Slider(const Slider&) = default;

  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* r);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  core::Event<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnMove(AxisEventData& e) override;
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }
  void RemapReferences(const core::RefRemap& map) override;

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  int axis() const;
  bool reversed() const;

  core::Ref<RectTransform> fillRect_;
  core::Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Vector2 offset_{0, 0};
  core::Event<float> onValueChanged_;
};

}  // namespace engine::ui

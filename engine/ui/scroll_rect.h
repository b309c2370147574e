#pragma once
// A scroll view: a content rectangle moved inside a viewport (clip the viewport with a
// RectMask2D). Dragged with inertia, scrolled with the wheel, moved by code through the
// content's anchored position or the normalised position (0 = left / bottom, 1 = right / top).
// Content smaller than the viewport does not scroll.

#include "engine/core/event.h"
#include "engine/render/bounds.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class ScrollRect : public core::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  static void AddRequired(core::GameObject& g);
  ScrollRect() = default;
  ScrollRect(const ScrollRect&) = default;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* r) { content_ = r; }
  // The viewport (none: the scroll view's own rectangle).
  RectTransform* viewport() const { return viewport_.get(); }
  void SetViewport(RectTransform* r) { viewport_ = r; }
  RectTransform* viewRect() const;

  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the velocity left after one second.
  float decelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = r; }
  // Content units per wheel step.
  float scrollSensitivity() const { return sensitivity_; }
  void SetScrollSensitivity(float s) { sensitivity_ = s; }

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  // Stops inertia and elastic motion at once.
  void StopMovement() { velocity_ = Vector2(0, 0); }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  core::Event<Vector2>& onValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void RemapReferences(const core::RefRemap& map) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void UpdateBounds() const;
  void EnsureLayout() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalized(float value, int axis);
  float Normalized(int axis) const;

  core::Ref<RectTransform> content_;
  core::Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float sensitivity_ = 30.0f;

  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  mutable render::Bounds viewBounds_;
  mutable render::Bounds contentBounds_;
  render::Bounds prevViewBounds_;
  render::Bounds prevContentBounds_;
  Vector2 prevPosition_{0, 0};
  bool hasPrev_ = false;
  core::Event<Vector2> onValueChanged_;
};

}  // namespace engine::ui

/*
 * Moves a content rectangle inside a view rectangle by dragging, wheel, inertia or normalised
 * position. Work starts from UpdateBounds, which stores both rectangles as boxes in the view's
 * local space; CalculateOffset then reads those boxes to say how far the content must go back to
 * cover the view. Because the boxes are shared cached state, they have to be refreshed before an
 * offset is computed and after the content moves. Pointer handlers place the content at once,
 * while LateUpdate runs the spring and inertia, measures drag velocity and raises the change
 * event.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_utility.h"

namespace engine::ui {

namespace {
// Gives the visible overshoot for a pull past the edge: it grows ever more slowly and stays below
// viewSize. With a view of 100, a pull of 20 shows about 9.9 and a pull of 100 about 35.5. The
// sign follows the pull.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching >= 0 ? 1.0f : -1.0f);
}

// Grows a content box smaller than the view to the view's size, so such content has nothing to
// scroll. The centre shifts so that the pivot's side stays put: for a view of 100, content of 60
// and pivot 0, the centre moves by +20 and the left edge stays where it was.
void AdjustBounds(const render::Bounds& view, Vector2 pivot, Vector3& size, Vector3& pos) {
  Vector3 excess = view.size() - size;
  if (excess.x > 0) {
    pos.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.size().x;
  }
  if (excess.y > 0) {
    pos.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.size().y;
  }
}
}  // namespace

void ScrollRect::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}

void ScrollRect::RemapReferences(const core::RefRemap& map) {
  content_.Remap(map);
  viewport_.Remap(map);
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::EnsureLayout() const {
  // Pending layout can still change the content's size, so it is flushed before bounds are
  // measured. During a rebuild the flush is skipped, as it would start an update from inside one.
  if (LayoutRebuilder::hasPending() && !LayoutRebuilder::rebuilding())
    Canvas::ForceUpdateCanvases();
}

void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* content = content_.get();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = render::Bounds(Vector3(vr.center(), 0), Vector3(vr.size(), 0));
  if (!content) {
    contentBounds_ = render::Bounds();
    return;
  }
  auto corners = content->GetWorldCorners();
  view->SyncWithAncestors();
  Matrix4x4 toView = view->transform().worldToLocalMatrix();
  // The box is rebuilt from all four corners because content rotated or scaled relative to the
  // view is not aligned with the view's axes.
  Vector3 lo(1e30f), hi(-1e30f);
  for (auto& c : corners) {
    Vector3 p = math::TransformPoint(toView, c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  render::Bounds b = render::Bounds::MinMax(lo, hi);
  Vector3 size = b.size(), pos = b.center;
  AdjustBounds(viewBounds_, content->pivot(), size, pos);
  contentBounds_.center = pos;
  contentBounds_.extents = size * 0.5f;
  // Clamped bounds are stored as if the content had already been pushed back to the view's edge,
  // on the enabled axes only. This changes the cached box; the content's anchoredPosition is left
  // alone.
  if (movement_ == MovementType::Clamped) {
    Vector2 delta(0, 0);
    Vector3 vmin = viewBounds_.min(), vmax = viewBounds_.max();
    Vector3 cmin = contentBounds_.min(), cmax = contentBounds_.max();
    for (int a = 0; a < 2; ++a) {
      if (vmax[a] > cmax[a])
        delta[a] = std::min(vmin[a] - cmin[a], vmax[a] - cmax[a]);
      else if (vmin[a] < cmin[a])
        delta[a] = std::max(vmin[a] - cmin[a], vmax[a] - cmax[a]);
    }
    if (glm::dot(delta, delta) > 1e-12f) {
      Vector2 ap = content->anchoredPosition();
      Vector2 p = ap + delta;
      if (!horizontal_) p.x = ap.x;
      if (!vertical_) p.y = ap.y;
      Vector2 moved = p - ap;
      pos = contentBounds_.center + Vector3(moved, 0);
      size = contentBounds_.size();
      AdjustBounds(viewBounds_, content->pivot(), size, pos);
      contentBounds_.center = pos;
      contentBounds_.extents = size * 0.5f;
    }
  }
}

// Returns the correction needed if the content moved by delta, or zero while it still covers the
// view. For a view of 0..100 and content of -50..150, a delta.x of 70 puts the left edge at 20, so
// offset.x is -20. The 0.001 tolerance keeps rounding noise from counting as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (movement_ == MovementType::Unrestricted) return offset;
  Vector3 mn = contentBounds_.min(), mx = contentBounds_.max();
  Vector3 vmn = viewBounds_.min(), vmx = viewBounds_.max();
  if (horizontal_) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = vmx.x - mx.x;
    float minOffset = vmn.x - mn.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = vmx.y - mx.y;
    float minOffset = vmn.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  Vector2 ap = content->anchoredPosition();
  if (!horizontal_) p.x = ap.x;
  if (!vertical_) p.y = ap.y;
  if (p != ap) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Pressing stops a gliding view even if no drag follows.
  velocity_ = Vector2(0, 0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  // From the press point: the content follows the finger from where it went down, the drag
  // threshold's distance included.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition,
                                                                e.pressEventCamera(), local))
    return;
  pointerStart_ = local;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position,
                                                                e.pressEventCamera(), local))
    return;
  UpdateBounds();
  // Measured from the drag's start rather than the last event, so limits applied on one event do
  // not build up into drift on the next.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // The offset first brings the content back to the edge. Elastic movement then lets part of the
  // pull through: an offset of -20 in a view of 100 leaves the content about 9.9 past the edge.
  position += offset;
  if (movement_ == MovementType::Elastic) {
    Vector3 vs = viewBounds_.size();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, vs.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, vs.y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  EnsureLayout();
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1;
  // A view that scrolls on one axis takes the stronger wheel component, so a sideways wheel also
  // drives a vertical list: (3, 1) becomes y = 3, x = 0.
  if (vertical_ && !horizontal_) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (e.IsScrolling()) scrolling_ = true;
  Vector2 position = content_->anchoredPosition() + delta * sensitivity_;
  // Only Clamped is limited here; an Elastic view may overshoot and is pulled back by LateUpdate.
  if (movement_ == MovementType::Clamped)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = Vector2(0, 0);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  EnsureLayout();
  UpdateBounds();
  float dt = core::Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2(0, 0));
  // A zero time step skips all motion, since the drag velocity below divides by dt.
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
      Vector2 ap = content->anchoredPosition();
      Vector2 position = ap;
      for (int a = 0; a < 2; ++a) {
        if (movement_ == MovementType::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          // The spring is three times slower in a frame with wheel input, so it fights the wheel
          // less.
          float smooth = scrolling_ ? elasticity_ * 3.0f : elasticity_;
          position[a] =
              math::SmoothDamp(ap[a], ap[a] + offset[a], speed, smooth, math::kInfinity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          velocity_[a] = speed;
        } else if (inertia_) {
          // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a velocity
          // of 100 falls to 13.5 after one second however many frames that takes.
          velocity_[a] *= std::pow(deceleration_, dt);
          if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movement_ == MovementType::Clamped) position += CalculateOffset(position - ap);
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && hasPrev_) {
      // Velocity is sampled during the drag so that inertia can take over on release. It is
      // blended to even out jitter: at dt = 0.02 each frame moves it 20% towards the new value.
      Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
      float t = std::min(dt * 10.0f, 1.0f);
      velocity_ = velocity_ + (newVelocity - velocity_) * t;
    }
  }
  Vector2 ap = content->anchoredPosition();
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      ap != prevPosition_) {
    // The first pass only records a baseline and raises nothing. The new values are stored before
    // the event, so a handler that moves the content is noticed on the next LateUpdate.
    bool notify = hasPrev_;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = ap;
    hasPrev_ = true;
    if (notify) onValueChanged_.Raise(normalizedPosition());
  }
  scrolling_ = false;
}

float ScrollRect::Normalized(int axis) const {
  EnsureLayout();
  UpdateBounds();
  float cs = contentBounds_.size()[axis], vs = viewBounds_.size()[axis];
  float cmin = contentBounds_.min()[axis], vmin = viewBounds_.min()[axis];
  // Content that fits has no range to divide by, so the result is just one end or the other.
  // Otherwise a view of 0..100 over content of -50..150 gives 50 / 100 = 0.5.
  if (cs <= vs || math::Approximately(cs, vs)) return vmin > cmin ? 1.0f : 0.0f;
  return (vmin - cmin) / (cs - vs);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content) return;
  EnsureLayout();
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // Inverts Normalized: in that same example a value of 0.25 wants the content's left edge at -25,
  // so the content moves by +25. The value is not limited to 0..1, and the horizontal and vertical
  // switches are not consulted.
  float contentMin = viewBounds_.min()[axis] - value * hidden;
  Vector2 ap = content->anchoredPosition();
  float next = ap[axis] + contentMin - contentBounds_.min()[axis];
  if (std::fabs(ap[axis] - next) > 0.01f) {
    ap[axis] = next;
    content->SetAnchoredPosition(ap);
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  return Vector2(Normalized(0), Normalized(1));
}
void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalized(p.x, 0);
  SetNormalized(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const {
  return Normalized(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  SetNormalized(v, 0);
}
float ScrollRect::verticalNormalizedPosition() const {
  return Normalized(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetNormalized(v, 1);
}

}  // namespace engine::ui

/*
 * Computes rectangles from anchors, pivot and size, and keeps them in step with the local position
 * held by the transform. Setters go through Mutate, which takes in outside moves, applies the
 * change, invalidates cached rectangles, writes the position and, if the rectangle changed,
 * notifies listeners and walks down the children. Reads are lazy: rect() recomputes only when the
 * shared epoch or the hierarchy has moved on, and Reconcile settles the position when it is asked
 * for.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace engine::ui {

namespace {
// Bumped by every change of any rectangle's fields: cached rectangles older than it are
// recomputed (a change can resize every descendant).
uint64_t g_rectEpoch = 1;
}  // namespace

core::GameObject* CreateUiObject(std::string name, core::GameObject* parent) {
  auto* go = core::GameObject::Create(std::move(name), parent);
  auto* rt = go->AddComponent<RectTransform>();
  // The first Reconcile derives an anchored position from where the transform stands; the explicit
  // zero replaces it and puts the pivot on its anchor reference.
  rt->SetAnchoredPosition({0, 0});
  return go;
}

RectTransform* RectOf(const core::GameObject* object) {
  return object ? object->GetComponent<RectTransform>() : nullptr;
}

// Only the direct parent counts. If it has no rectangle, this one is sized and placed as if it had
// no parent.
RectTransform* RectTransform::parentRect() const {
  core::GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  uint64_t hierarchy = core::Runtime::hierarchyVersion();
  if (cachedEpoch_ == g_rectEpoch) {
    if (cachedHierarchy_ == hierarchy) return cachedRect_;
    // Only a new parent chain (or a parent gaining or losing its rectangle) changes the size.
    if (!gameObject()->PlacedSince(cachedHierarchy_)) {
      // Stamping the newer version lets later calls take the quick exit above until the hierarchy
      // changes again.
      cachedHierarchy_ = hierarchy;
      return cachedRect_;
    }
  }
  Vector2 parentSize(0, 0);
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  // Size is the anchored share of the parent plus sizeDelta_. With a parent 200 wide, anchors 0 to
  // 1 and a delta of -20, the width is 180; a pivot of 0.5 then makes x run from -90 to 90.
  Vector2 s = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  cachedRect_ = Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
  cachedEpoch_ = g_rectEpoch;
  cachedHierarchy_ = hierarchy;
  return cachedRect_;
}

// The point in the parent's space from which the anchored position is measured: the pivot's
// fraction of the way between the anchors. For a parent spanning -100 to 100, anchors 0 to 1 and a
// pivot of 0.25, x is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference(const RectTransform* parent) const {
  if (!parent) return Vector2(0, 0);
  Rect pr = parent->rect();
  return pr.position() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Vector2 RectTransform::computedLocalPosition() const {
  Reconcile();
  return AnchorReference(parentRect()) + anchoredPosition_;
}

void RectTransform::Reconcile() const {
  Vector3 lp = transform().localPosition();
  Vector2 current(lp.x, lp.y);
  Vector2 ref = AnchorReference(parentRect());
  // written_ is the position this class last stored, so any difference means someone else moved
  // the transform.
  if (!hasWritten_ || current != written_) {
    // Moved by code working on the transform (or first sight): the rectangle follows it.
    anchoredPosition_ = current - ref;
    written_ = current;
    hasWritten_ = true;
    lastRect_ = rect();
    return;
  }
  // Nobody moved it, but the parent may have been resized. If an anchor at 1 shifts from 100 to
  // 150, an anchored x of -10 moves the transform from 90 to 140. z is left as it was.
  Vector2 want = ref + anchoredPosition_;
  if (want != current) transform().SetLocalPosition(Vector3(want, lp.z));
  written_ = want;
}

// Does not look for outside moves and would overwrite one, so Reconcile must run first, as in
// Mutate.
void RectTransform::WriteLocalPosition() const {
  Vector3 lp = transform().localPosition();
  Vector2 want = AnchorReference(parentRect()) + anchoredPosition_;
  if (want != Vector2(lp.x, lp.y)) transform().SetLocalPosition(Vector3(want, lp.z));
  written_ = want;
  hasWritten_ = true;
}

void RectTransform::NotifyDimensions() const {
  for (auto& c : gameObject()->components()) {
    if (!c->alive()) continue;
    if (auto* l = dynamic_cast<IRectDimensionsListener*>(c.get()))
      l->OnRectTransformDimensionsChange();
  }
}

// Parents are settled before their children, and the walk continues below a child whose own size
// stayed the same. A child without a rectangle ends its branch, matching parentRect().
void RectTransform::ChildrenFollow() const {
  core::Transform& t = transform();
  for (size_t i = 0; i < t.childCount(); ++i) {
    core::GameObject* child = t.GetChild(i)->gameObject();
    if (!child->alive()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    rt->Reconcile();
    Rect r = rt->rect();
    if (!(r == rt->lastRect_)) {
      // Stored before notifying, so a listener that causes another walk does not get the same
      // change again. cachedRect_ cannot serve as this baseline, since a plain rect() call
      // refreshes it without telling anyone.
      rt->lastRect_ = r;
      rt->NotifyDimensions();
    }
    rt->ChildrenFollow();
  }
}

template <class F>
void RectTransform::Mutate(F&& change) {
  // Takes an outside move into anchoredPosition_ first; otherwise the write below would undo it.
  Reconcile();
  Rect before = rect();
  const Vector2 fields[5] = {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_};
  change();
  // Layout passes write the same values again and again: those change nothing.
  if (fields[0] == anchorMin_ && fields[1] == anchorMax_ && fields[2] == pivot_ &&
      fields[3] == anchoredPosition_ && fields[4] == sizeDelta_)
    return;
  // Must come before rect() is read again, or the cached old rectangle would be returned and no
  // change seen.
  ++g_rectEpoch;
  WriteLocalPosition();
  Rect after = rect();
  // The rectangle is relative to its own pivot, so a mere move ends here: the children ride along
  // with the transform. A pivot change shifts it and goes on.
  if (after == before) return;
  if (!(after == lastRect_)) {
    lastRect_ = after;
    NotifyDimensions();
  }
  ChildrenFollow();
}

Vector2 RectTransform::anchoredPosition() const {
  Reconcile();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Mutate([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Mutate([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Mutate([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vector2 v) {
  Mutate([&] { pivot_ = v; });
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Mutate([&] { anchoredPosition_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Mutate([&] { sizeDelta_ = v; });
}
void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta) {
  Mutate([&] {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
  });
}
void RectTransform::SetStretch(Vector2 min, Vector2 max) {
  Mutate([&] {
    anchorMin_ = min;
    anchorMax_ = max;
    anchoredPosition_ = Vector2(0, 0);
    sizeDelta_ = Vector2(0, 0);
  });
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
// Moves the minimum edge and keeps the maximum one. With anchored 10, delta 100 and pivot 0.5 the
// edges are -40 and 60; setting -20 gives an offset of 20, delta 80 and anchored 20, so the edges
// become -20 and 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  Mutate([&] {
    Vector2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1, 1) - pivot_);
  });
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Mutate([&] {
    Vector2 offset = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_));
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int a = static_cast<int>(axis);
  Mutate([&] {
    Vector2 parentSize(0, 0);
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    // Solves the size formula of rect() for the delta: size 150 in a parent 200 wide with anchors
    // 0 to 1 gives -50. The anchored position stays, so the rectangle grows around its pivot.
    sizeDelta_[a] = size - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
  });
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  bool end = edge == RectEdge::Top || edge == RectEdge::Right;
  Mutate([&] {
    float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // For the right edge with inset 10, size 50 and pivot 0.5 this is -10 - 25 = -35, which puts
    // the right side at -35 + 25 = -10 from the parent's edge. The other axis is untouched.
    anchoredPosition_[axis] =
        end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  // Goes round the outline from (xMin, yMin) by way of (xMin, yMax), so neighbouring entries share
  // an edge.
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // The matrix comes from the transforms, which may still hold positions from before an ancestor
  // was resized.
  SyncWithAncestors();
  auto c = GetLocalCorners();
  const Matrix4x4& m = transform().localToWorldMatrix();
  for (auto& p : c) p = math::TransformPoint(m, p);
  return c;
}

Vector3 RectTransform::absoluteWorldScale() const {
  SyncWithAncestors();
  Vector3 s = transform().lossyScale();
  return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

void RectTransform::SyncWithAncestors() const {
  // Top-down, so that each rectangle is placed against an up-to-date parent.
  if (const RectTransform* p = parentRect()) p->SyncWithAncestors();
  Reconcile();
}

// Ancestors are not settled here, so the parent must already be up to date.
void RectTransform::SyncSubtree() {
  Reconcile();
  ChildrenFollow();
}

}  // namespace engine::ui

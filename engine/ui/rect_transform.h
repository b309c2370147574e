#pragma once
// The rectangle of a UI object. It lives beside the object's Transform and drives the x and y
// of the transform's local position; scale and rotation stay on the Transform.
//
// Conventions (y up, as everywhere in the engine): the parent's rectangle is the reference;
// anchorMin and anchorMax are fractions of it; the object's size is the anchors' span plus
// sizeDelta; the pivot is a fraction of the object's own rectangle; anchoredPosition is the
// pivot's offset from the anchor reference point (the anchors' span interpolated at the pivot).
// rect() is expressed in the object's local space with the pivot at the origin.
//
// The local position written to the Transform follows the rectangle. When code moves the
// Transform itself (SetLocalPosition, or SetParent keeping the world placement), the rectangle
// adopts the new place: anchoredPosition is recomputed the next time it is read or the canvas
// is updated. Re-parenting that keeps the local placement keeps anchoredPosition and places the
// object against its new parent.

#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

// Told when its object's rectangle changes size or shape around its pivot (layout groups,
// graphics). Runs inside the setter that caused it.
class IRectDimensionsListener {
 public:
  virtual ~IRectDimensionsListener() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public core::Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Sets anchors and pivot together, then the anchored position and size delta: the common
  // way to place a new rectangle in one call.
  void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
           Vector2 sizeDelta);
  // Anchors min..max with zero offsets: the rectangle covers that part of its parent.
  void SetStretch(Vector2 min = {0, 0}, Vector2 max = {1, 1});

  // The lower-left and upper-right corners relative to the anchors' corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (pivot at the origin).
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Makes the size along one axis `size` without touching the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge and places the rectangle `inset` from it with the given size
  // along that edge's axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // Corners bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The rectangle of the parent object, or none.
  RectTransform* parentRect() const;
  // The local position the transform gets for the current rectangle (anchor reference point
  // plus anchoredPosition), in the parent's space.
  Vector2 computedLocalPosition() const;
  // |world scale| per axis (what a pixel measurement multiplies a size by).
  Vector3 absoluteWorldScale() const;

  // Brings the transform of this rectangle and of its ancestors in line with their rectangles
  // (after a re-parent), so world-space queries read the current placement.
  void SyncWithAncestors() const;
  // Brings this rectangle and its whole subtree in line; the canvas update calls it each frame.
  void SyncSubtree();

 protected:
  void Awake() override { Reconcile(); }

 private:
  friend class Canvas;
  Vector2 AnchorReference(const RectTransform* parent) const;
  // Adopts an outside move of the transform, else writes the computed local position.
  void Reconcile() const;
  void WriteLocalPosition() const;
  // After a change of this rectangle: writes it and refreshes the subtree, telling listeners
  // whose size changed.
  void Changed(Vector2 oldSize);
  void ChildrenFollow() const;
  void NotifyDimensions() const;
  template <class F>
  void Mutate(F&& change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  // What was last written to the transform, and against which parent.
  mutable Vector2 written_{0, 0};
  mutable bool hasWritten_ = false;
  mutable Rect lastRect_;
  // rect() is cached until any rectangle changes or the hierarchy does.
  mutable Rect cachedRect_;
  mutable uint64_t cachedEpoch_ = 0;
  mutable uint64_t cachedHierarchy_ = 0;
};

// Creates an object with a rectangle under `parent`.
core::GameObject* CreateUiObject(std::string name, core::GameObject* parent = nullptr);
// The rectangle of an object, or none.
RectTransform* RectOf(const core::GameObject* object);

}  // namespace engine::ui

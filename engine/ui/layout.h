/*
 * Declares the pieces of automatic layout and the static classes that schedule and query them. A
 * group is both an element and a controller: the calculation step fills its totals, its size
 * getters report them to whatever encloses it, and its SetLayout calls then hand sizes down to the
 * children. For each axis the calculation must therefore come before SetLayout. Size fitters only
 * take part in the second step, and LayoutElement only answers questions. A resized rectangle
 * calls back into groups and fitters, which mark themselves dirty again.
 */
#pragma once
// Automatic layout: layout elements report sizes, layout groups place their children, size
// fitters size their own rectangle.
//
// Changes mark the affected layout root for rebuilding (the outermost rectangle above whose
// parents are all enabled layout groups); the canvas update rebuilds pending roots, parents
// before children, and Canvas::ForceUpdateCanvases or LayoutRebuilder::ForceRebuildLayoutImmediate
// does it at once. A rebuild runs four passes over the root's subtree: horizontal sizes
// (children first), widths (parents first), vertical sizes, heights. Groups place children
// from their top-left corner (children get anchors (0, 1)).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

class LayoutRebuilder {
 public:
  // Marks the layout root containing `rect` (nothing when no controller is involved).
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds the layout of `root`'s subtree now.
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // Rebuilds every marked root; the canvas update calls it.
  static void RebuildPending();
  static bool hasPending();
  // True inside a rebuild (marks are ignored then: the rebuild itself causes them).
  static bool rebuilding();
  // Marks every enabled layout group and fitter whose subtree or place in the hierarchy changed
  // after `version` (a core::Runtime::hierarchyVersion()).
  static void MarkControllersChangedSince(uint64_t version);

 private:
  // Registration is private to these two base classes. Friendship is not inherited, so a class
  // derived from LayoutGroup cannot call Register itself; if it overrides OnEnable or OnDisable it
  // has to call the LayoutGroup version.
  friend class LayoutGroup;
  friend class ContentSizeFitter;
  static void Register(core::Component* controller);
  static void Unregister(core::Component* controller);
};

// Axis 0 is horizontal and axis 1 vertical, the same index the groups use for their two-element
// arrays. The Width and Height functions only fix that index, so a change to a size rule belongs
// in the three axis versions.
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
  static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
  static float GetFlexibleWidth(const RectTransform* r) { return GetFlexibleSize(r, 0); }
  static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
  static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
  static float GetFlexibleHeight(const RectTransform* r) { return GetFlexibleSize(r, 1); }
};

// Authored size overrides of one rectangle (negative: not set).
class LayoutElement : public core::Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  static void AddRequired(core::GameObject& g);
  LayoutElement() = default;
  LayoutElement(const LayoutElement&) = default;

  // The getters return the authored values unfiltered, including negative ones, so a caller must
  // treat a negative answer as no answer and not add it to a sum.
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool on);
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return priority_; }
  void SetMinWidth(float v);
  void SetMinHeight(float v);
  void SetPreferredWidth(float v);
  void SetPreferredHeight(float v);
  void SetFlexibleWidth(float v);
  void SetFlexibleHeight(float v);
  void SetLayoutPriority(int p);

 protected:
  // Enabling and disabling both mark the layout, because gaining or losing the overrides can
  // change what the surrounding groups compute.
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  void SetDirty();
  bool ignoreLayout_ = false;
  // Zero is a real request here, which is why the unset state is -1: a minimum width of 0
  // overrides other elements, while -1 leaves the question to them.
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  // One above the interface's default of 0, so an authored value beats a group on the same object.
  // With a preferred width of 200 here and 350 from the group, 200 is used; with -1 here, the
  // group's 350 is.
  int priority_ = 1;
};

// SetLayoutHorizontal and SetLayoutVertical stay pure, so a concrete group must supply both. It
// must also override CalculateLayoutInputVertical: the inherited one does nothing and would leave
// the vertical totals at their old values.
class LayoutGroup : public core::Component,
                    public ILayoutElement,
                    public ILayoutGroup,
                    public IRectDimensionsListener {
 public:
  static void AddRequired(core::GameObject& g);

  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p);
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a);

  void CalculateLayoutInputHorizontal() override;
  // These six getters only read stored totals and compute nothing. They are 0 before the first
  // calculation and go stale when a child changes, until the next pass.
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  // Looks the component up on each call, so keep the result in a local when it is needed
  // repeatedly.
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // The children it lays out (active, with a rectangle, not ignoring layout), from the last
  // calculation.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  void SetDirty();

 protected:
  LayoutGroup() = default;
  // Copies the child list and totals as well, so a fresh copy still refers to the source's
  // children until its own next calculation.
  LayoutGroup(const LayoutGroup&) = default;
  void OnEnable() override;
  void OnDisable() override;
  // A new size of the group's own rectangle changes the room its children share. Resizes made by a
  // rebuild arrive here too; ignoring marks during a rebuild is what keeps this from scheduling
  // another one endlessly.
  void OnRectTransformDimensionsChange() override { SetDirty(); }

  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Four arguments choose this overload, with a scale of 1; three choose the one below, which
  // takes no size.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size,
                         float scaleFactor = 1.0f);
  void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  // Needs its own name: as an overload, its fourth float could not be told apart from the size
  // above.
  void SetChildPositionAlongAxis(RectTransform* child, int axis, float pos, float scaleFactor);
  void CollectChildren();

  // Plain pointers without ownership, only as current as the last calculation.
  std::vector<RectTransform*> rectChildren_;
  // Index 0 holds the horizontal totals and index 1 the vertical ones.
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s);
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  bool childControlWidth() const { return control_[0]; }
  bool childControlHeight() const { return control_[1]; }
  bool childScaleWidth() const { return useScale_[0]; }
  bool childScaleHeight() const { return useScale_[1]; }
  bool reverseArrangement() const { return reverse_; }
  void SetChildForceExpandWidth(bool on);
  void SetChildForceExpandHeight(bool on);
  void SetChildControlWidth(bool on);
  void SetChildControlHeight(bool on);
  void SetChildScaleWidth(bool on);
  void SetChildScaleHeight(bool on);
  void SetReverseArrangement(bool on);

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
  // `axis` is the one being computed and `isVertical` the direction of stacking. They agree when
  // `isVertical` equals (axis == 1): a vertical group passes (0, true) for widths, its cross axis,
  // and (1, true) for heights, the axis it stacks along.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  // The results come back through the three references at the end; the child itself is const here.
  void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand,
                     float& min, float& preferred, float& flexible) const;
  float spacing_ = 0;
  // The switches are indexed by axis like the totals: [0] backs the Width accessors and [1] the
  // Height accessors.
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool useScale_[2] = {false, false};
  bool reverse_ = false;
};

// Passes false for `isVertical` on both axes, so children follow one another along axis 0 and axis
// 1 is the cross direction.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() = default;
  VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  // Widths are set first even though a column stacks along its height, since the pass order is the
  // same for all groups.
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  // The values combine two choices: 1 stands for right and 2 for lower, so LowerRight is 1 + 2 =
  // 3. The value modulo 2 gives the horizontal side and the value divided by 2 the vertical one.
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup&) = default;

  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner c);
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis a);
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 s);
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 s);
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c);
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  // One gap per axis, unlike the single float of the horizontal and vertical groups.
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its own rectangle to its content's minimum or preferred size.
class ContentSizeFitter : public core::Component,
                          public ILayoutSelfController,
                          public IRectDimensionsListener {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  static void AddRequired(core::GameObject& g);
  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter&) = default;

  FitMode horizontalFit() const { return fit_[0]; }
  FitMode verticalFit() const { return fit_[1]; }
  void SetHorizontalFit(FitMode m);
  void SetVerticalFit(FitMode m);
  // As a self controller it runs before a group on the same object, so that group divides the
  // width already fitted here.
  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  void SetDirty();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Fitting changes the fitter's own rectangle and so leads back here; the mark is ignored while a
  // rebuild is running.
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 private:
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine::ui

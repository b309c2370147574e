/*
 * Collects rectangles whose layout has changed and recomputes them in batches, and implements the
 * groups and the fitter that do the arranging. Setters call SetDirty, which leads to
 * MarkLayoutForRebuild; that finds the topmost affected rectangle and queues it until
 * RebuildPending runs. Each rebuild measures from the children up and then assigns sizes from the
 * parents down, first for widths and then for heights. Groups keep their child list and totals
 * between these steps, so the steps depend on running in that order.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// Shared by the whole rebuilder. References can turn null while they wait here, so readers check
// them before use.
struct LayoutState {
  std::vector<core::Ref<RectTransform>> queue;
  std::vector<core::Ref<core::Component>> controllers;
  bool rebuilding = false;
  bool resetHooked = false;
};
LayoutState& L() {
  static LayoutState s;
  if (!s.resetHooked) {
    // Set before the callback is registered and left set by the reset, so the callback is added
    // only once.
    s.resetHooked = true;
    core::Runtime::AddResetCallback([] {
      L().queue.clear();
      L().controllers.clear();
      L().rebuilding = false;
    });
  }
  return s;
}

bool Live(const core::Component* c) {
  return c && c->alive() && c->isActiveAndEnabled();
}

// Fills the list with raw pointers to enabled components that implement the interface. They hold
// only as long as the object's component list does not change.
template <class I>
void ComponentsOf(const core::GameObject* g, std::vector<I*>& out) {
  out.clear();
  for (auto& c : g->components()) {
    if (!c->alive() || !c->isActiveAndEnabled()) continue;
    if (I* i = dynamic_cast<I*>(c.get())) out.push_back(i);
  }
}

bool HasLiveLayoutGroup(const core::GameObject* g) {
  for (auto& c : g->components())
    if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<ILayoutGroup*>(c.get())) return true;
  return false;
}
// Wider than the check for layout groups: it accepts any live layout controller, including one
// that only sizes its own rectangle.
bool HasLiveController(const core::GameObject* g) {
  for (auto& c : g->components())
    if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<ILayoutController*>(c.get()))
      return true;
  return false;
}

// Gives the depth in the hierarchy: 0 for an object without a parent, 2 for a grandchild.
int ParentCount(const core::GameObject* g) {
  int n = 0;
  for (auto* p = g->parent(); p; p = p->parent()) ++n;
  return n;
}

// Goes depth first, so children have fresh sizes before their parent adds them up.
void PerformCalculation(RectTransform* rect, bool horizontal) {
  if (!rect || !rect->gameObject()->activeInHierarchy()) return;
  std::vector<ILayoutElement*> elements;
  ComponentsOf(rect->gameObject(), elements);
  // An object with neither a layout element nor a group ends the descent, and nothing beneath it
  // is measured in this pass.
  if (elements.empty() && !HasLiveLayoutGroup(rect->gameObject())) return;
  core::Transform& t = rect->transform();
  for (size_t i = 0; i < t.childCount(); ++i)
    PerformCalculation(RectOf(t.GetChild(i)->gameObject()), horizontal);
  // The children's calls may have added or removed components; ask again.
  ComponentsOf(rect->gameObject(), elements);
  for (ILayoutElement* e : elements) {
    if (horizontal)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

// Goes from the parent down, since a child can divide its own space only after its parent has
// given it a size.
void PerformControl(RectTransform* rect, bool horizontal) {
  if (!rect || !rect->gameObject()->activeInHierarchy()) return;
  std::vector<ILayoutController*> controllers;
  ComponentsOf(rect->gameObject(), controllers);
  if (controllers.empty()) return;
  // Controllers that size their own rectangle run first, so a group on the same object divides up
  // the final size and not the old one.
  for (ILayoutController* c : controllers) {
    if (!dynamic_cast<ILayoutSelfController*>(c)) continue;
    horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
  }
  for (ILayoutController* c : controllers) {
    if (dynamic_cast<ILayoutSelfController*>(c)) continue;
    horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
  }
  core::Transform& t = rect->transform();
  for (size_t i = 0; i < t.childCount(); ++i)
    PerformControl(RectOf(t.GetChild(i)->gameObject()), horizontal);
}

// Widths are completely settled before heights are measured, because a height can depend on a
// width: a flexible grid derives its row count from its actual width.
void Rebuild(RectTransform* root) {
  PerformCalculation(root, true);
  PerformControl(root, true);
  PerformCalculation(root, false);
  PerformControl(root, false);
}

// The value of one size property across the object's layout elements: the highest priority
// wins, the largest value among equal priorities, negative values count as unset.
template <class F>
float LayoutProperty(const RectTransform* rect, F&& select, float defaultValue) {
  // Without a rectangle the result is 0, not defaultValue.
  if (!rect) return 0;
  float value = defaultValue;
  int maxPriority = INT_MIN;
  for (auto& c : rect->gameObject()->components()) {
    if (!c->alive() || !c->isActiveAndEnabled()) continue;
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e) continue;
    int priority = e->layoutPriority();
    if (priority < maxPriority) continue;
    float prop = select(e);
    // Skipped before maxPriority is raised, so an unset value at high priority does not hide lower
    // ones. With 50 at priority 0, 30 at priority 1 and -1 at priority 2, the result is 30.
    if (prop < 0) continue;
    if (priority > maxPriority) {
      value = prop;
      maxPriority = priority;
    } else if (prop > value) {
      value = prop;
    }
  }
  return value;
}

}  // namespace

// ---------------------------------------------------------------- rebuilder

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  LayoutState& s = L();
  // Marks made during a rebuild are dropped, because the rebuild itself moves and resizes children
  // and would otherwise queue itself again.
  if (s.rebuilding || !rect || !rect->alive()) return;
  RectTransform* root = rect;
  // Climbs as long as the direct parent has a live layout group. For a label in a row, in a
  // column, in a plain panel, the column becomes the root. The first parent without a group ends
  // the climb, even if groups exist further up.
  for (RectTransform* p = rect->parentRect(); p; p = p->parentRect()) {
    if (!HasLiveLayoutGroup(p->gameObject())) break;
    root = p;
  }
  // A rectangle outside any group and without a controller of its own has nothing to arrange.
  if (root == rect && !HasLiveController(rect->gameObject())) return;
  // Each root is queued once, however many of its descendants change.
  for (auto& r : s.queue)
    if (r.get() == root) return;
  s.queue.emplace_back(root);
  UiSystem::MarkDirty();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root) return;
  LayoutState& s = L();
  // The earlier value is put back at the end, so a call made from inside a running rebuild does
  // not clear the outer one's flag. The pending queue is left as it is.
  bool was = s.rebuilding;
  s.rebuilding = true;
  Rebuild(root);
  s.rebuilding = was;
}

void LayoutRebuilder::RebuildPending() {
  LayoutState& s = L();
  if (s.queue.empty() || s.rebuilding) return;
  // The live roots are copied out and the queue emptied before any layout code runs, so the loop
  // does not walk the shared list.
  std::vector<RectTransform*> roots;
  for (auto& r : s.queue)
    if (RectTransform* rt = r.get()) roots.push_back(rt);
  s.queue.clear();
  // Shallower roots go first, so an outer layout sets its sizes before an inner one uses them.
  // Roots of equal depth keep their queue order.
  std::stable_sort(roots.begin(), roots.end(), [](RectTransform* a, RectTransform* b) {
    return ParentCount(a->gameObject()) < ParentCount(b->gameObject());
  });
  s.rebuilding = true;
  // Checked again for each root, since an earlier rebuild in this batch may have destroyed or
  // deactivated it.
  for (RectTransform* rt : roots)
    if (rt->alive() && rt->gameObject()->activeInHierarchy()) Rebuild(rt);
  s.rebuilding = false;
}

bool LayoutRebuilder::hasPending() {
  return !L().queue.empty();
}
bool LayoutRebuilder::rebuilding() {
  return L().rebuilding;
}

// Finds changes that no setter reported: every live registered controller whose hierarchy changed
// after the given version has its rectangle marked.
void LayoutRebuilder::MarkControllersChangedSince(uint64_t version) {
  LayoutState& s = L();
  auto& list = s.controllers;
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& r) { return !r; }), list.end());
  // Marking registers nothing, so the list stays as it is while it is walked.
  for (auto& r : list)
    if (core::Component* c = r.get(); Live(c) && c->gameObject()->HierarchyChangedSince(version))
      MarkLayoutForRebuild(c->GetComponent<RectTransform>());
}

// Registering twice keeps a single entry, so one Unregister is enough to remove it.
void LayoutRebuilder::Register(core::Component* controller) {
  auto& list = L().controllers;
  for (auto& r : list)
    if (r.get() == controller) return;
  list.emplace_back(controller);
}
void LayoutRebuilder::Unregister(core::Component* controller) {
  auto& list = L().controllers;
  // Null entries are swept out along with the given controller.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](auto& r) { return !r || r.get() == controller; }),
             list.end());
}

// ---------------------------------------------------------------- utility

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  // The preferred size is never below the minimum: a minimum of 80 with a preferred size of 50
  // gives 80. The two may come from different elements, as each is looked up by priority on its
  // own.
  if (axis == 0)
    return std::max(LayoutProperty(
                        rect, [](ILayoutElement* e) { return e->minWidth(); }, 0),
                    LayoutProperty(
                        rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0));
  return std::max(LayoutProperty(
                      rect, [](ILayoutElement* e) { return e->minHeight(); }, 0),
                  LayoutProperty(
                      rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

// ---------------------------------------------------------------- layout element

void LayoutElement::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}
void LayoutElement::SetDirty() {
  // A setter may be called before the component belongs to an object; there is nothing to mark
  // then.
  if (!gameObject()) return;
  LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>());
}
// Setting an equal value returns early, so repeating the same assignment every frame does not
// trigger rebuilds.
#define BW_SETTER(Name, field)        \
  void LayoutElement::Name(float v) { \
    if (field == v) return;           \
    field = v;                        \
    SetDirty();                       \
  }
BW_SETTER(SetMinWidth, minWidth_)
BW_SETTER(SetMinHeight, minHeight_)
BW_SETTER(SetPreferredWidth, preferredWidth_)
BW_SETTER(SetPreferredHeight, preferredHeight_)
BW_SETTER(SetFlexibleWidth, flexibleWidth_)
BW_SETTER(SetFlexibleHeight, flexibleHeight_)
#undef BW_SETTER
void LayoutElement::SetIgnoreLayout(bool on) {
  if (ignoreLayout_ == on) return;
  ignoreLayout_ = on;
  SetDirty();
}
void LayoutElement::SetLayoutPriority(int p) {
  if (priority_ == p) return;
  priority_ = p;
  SetDirty();
}

// ---------------------------------------------------------------- layout group

void LayoutGroup::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}
void LayoutGroup::OnEnable() {
  LayoutRebuilder::Register(this);
  SetDirty();
}
void LayoutGroup::OnDisable() {
  LayoutRebuilder::Unregister(this);
  // Marks the rectangle directly, because SetDirty ignores a group that is no longer enabled,
  // while a parent group still has to account for the change.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}
void LayoutGroup::SetDirty() {
  // Changes made while disabled are not queued; OnEnable marks the group and picks them up.
  if (!gameObject() || !isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}
void LayoutGroup::SetPadding(RectOffset p) {
  if (padding_ == p) return;
  padding_ = p;
  SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
  if (childAlignment_ == a) return;
  childAlignment_ = a;
  SetDirty();
}

// Keeps active children that have a RectTransform, in sibling order. One live component asking to
// be ignored is enough to leave a child out of both measuring and placing.
void LayoutGroup::CollectChildren() {
  rectChildren_.clear();
  core::Transform& t = transform();
  for (size_t i = 0; i < t.childCount(); ++i) {
    core::GameObject* child = t.GetChild(i)->gameObject();
    if (!child->alive() || !child->activeInHierarchy()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    bool ignore = false;
    for (auto& c : child->components()) {
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()); ig && ig->ignoreLayout()) {
        ignore = true;
        break;
      }
    }
    if (!ignore) rectChildren_.push_back(rt);
  }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // The list is rebuilt only in this pass. The vertical measurement and both placement passes
  // reuse it, so an override has to call this one first.
  CollectChildren();
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The anchor value is read as a cell of a 3 by 3 table, row by row. Value 5 gives 5 % 3 = 2, or
  // 1.0 across, and 5 / 3 = 1, or 0.5 down. Reordering the enum would break this.
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// Example: width 200, padding 10 on both sides and content of 100 leave a surplus of 80; centred,
// the content starts at 10 + 40 = 50. When content overflows, the surplus is negative and the
// start shifts back by the same rule.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
  float available = rectTransform()->rect().size()[axis];
  float surplus = available - required;
  return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size,
                                    float scaleFactor) {
  if (!child) return;
  // Only the component for this axis is replaced; the other keeps the value set by its own pass.
  Vector2 sizeDelta = child->sizeDelta();
  sizeDelta[axis] = size;
  Vector2 anchored = child->anchoredPosition();
  Vector2 pivot = child->pivot();
  // Positions count down from the top, while y grows upwards, hence the negative sign. With pos
  // 10, size 40, pivot 0.5 and scale 1, the anchored y is -10 - 20 = -30.
  anchored[axis] = axis == 0 ? pos + size * pivot[axis] * scaleFactor
                             : -pos - size * (1.0f - pivot[axis]) * scaleFactor;
  // Both anchors sit at the parent's top-left corner, so sizeDelta is the child's actual size.
  child->Set(Vector2(0, 1), Vector2(0, 1), pivot, anchored, sizeDelta);
}

// Used when the group does not control the size: the child keeps its sizeDelta and only its
// position changes.
void LayoutGroup::SetChildPositionAlongAxis(RectTransform* child, int axis, float pos,
                                            float scaleFactor) {
  if (!child) return;
  Vector2 sizeDelta = child->sizeDelta();
  Vector2 anchored = child->anchoredPosition();
  Vector2 pivot = child->pivot();
  anchored[axis] = axis == 0 ? pos + sizeDelta[axis] * pivot[axis] * scaleFactor
                             : -pos - sizeDelta[axis] * (1.0f - pivot[axis]) * scaleFactor;
  child->Set(Vector2(0, 1), Vector2(0, 1), pivot, anchored, sizeDelta);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildPositionAlongAxis(child, axis, pos, 1.0f);
}

// ---------------------------------------------------------------- horizontal / vertical

#define BW_BOOL_SETTER(Name, field)                     \
  void HorizontalOrVerticalLayoutGroup::Name(bool on) { \
    if (field == on) return;                            \
    field = on;                                         \
    SetDirty();                                         \
  }
// Index 0 is the horizontal axis and 1 the vertical, matching the axis argument of the passes
// below.
BW_BOOL_SETTER(SetChildForceExpandWidth, forceExpand_[0])
BW_BOOL_SETTER(SetChildForceExpandHeight, forceExpand_[1])
BW_BOOL_SETTER(SetChildControlWidth, control_[0])
BW_BOOL_SETTER(SetChildControlHeight, control_[1])
BW_BOOL_SETTER(SetChildScaleWidth, useScale_[0])
BW_BOOL_SETTER(SetChildScaleHeight, useScale_[1])
BW_BOOL_SETTER(SetReverseArrangement, reverse_)
#undef BW_BOOL_SETTER

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
  if (spacing_ == s) return;
  spacing_ = s;
  SetDirty();
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
  // An uncontrolled child reports its current size as both minimum and preferred, so it neither
  // shrinks nor grows.
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Applies to uncontrolled children too: their cell grows with the spare space while the child
  // keeps its size and is aligned inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = float(axis == 0 ? padding().horizontal() : padding().vertical());
  bool controlSize = control_[axis];
  bool useScale = useScale_[axis];
  bool forceExpand = forceExpand_[axis];
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0;
  // True when the axis runs across the arrangement: heights in a row, widths in a column.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = child->transform().localScale()[axis];
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    // Across the arrangement the largest child decides; along it the sizes add up. With padding
    // 10, spacing 5 and minimums 20 and 30, the totals are 40 across and 65 along.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after every child, including the last, so one gap is taken off. An
  // empty group has added none.
  if (!alongOtherAxis && !rectChildren_.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = rectTransform()->rect().size()[axis];
  bool controlSize = control_[axis];
  bool useScale = useScale_[axis];
  bool forceExpand = forceExpand_[axis];
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  int count = static_cast<int>(rectChildren_.size());
  // Reversing changes only the order in which places are handed out; rectChildren_ itself stays in
  // sibling order.
  auto each = [&](auto&& fn) {
    if (reverse_)
      for (int i = count - 1; i >= 0; --i) fn(rectChildren_[i]);
    else
      for (int i = 0; i < count; ++i) fn(rectChildren_[i]);
  };
  float pad = float(axis == 0 ? padding().horizontal() : padding().vertical());
  if (alongOtherAxis) {
    float innerSize = size - pad;
    each([&](RectTransform* child) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = useScale ? child->transform().localScale()[axis] : 1.0f;
      // With 80 available, a minimum of 20 and a preferred size of 50, a child gets 50, or 80 if
      // it is flexible. If only 10 is available it still gets its minimum of 20 and overflows.
      float required = math::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required, scale);
      } else {
        // Places the child inside its cell: a cell of 80, a child of 50 and an alignment of 0.5
        // shift it by 15.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildPositionAlongAxis(child, axis, start + offsetInCell, scale);
      }
    });
    return;
  }
  float pos = float(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0;
  // Relies on the totals CalcAlongAxis stored for this axis, so measuring must come first.
  float surplus = size - totalPreferred_[axis];
  if (surplus > 0) {
    // With no flexible child to absorb the spare space, the row or column is aligned as one block.
    // The padding is taken off because GetStartOffset adds it again.
    if (totalFlexible_[axis] == 0)
      pos = GetStartOffset(axis, totalPreferred_[axis] - pad);
    else if (totalFlexible_[axis] > 0)
      itemFlexibleMultiplier = surplus / totalFlexible_[axis];
  }
  // Says how far each child gets from its minimum to its preferred size. Totals of 100 and 200 in
  // a size of 150 give 0.5, so a child with 20 and 60 gets 40. Equal totals are left out to avoid
  // dividing by zero.
  float minMaxLerp = 0;
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]),
                            0.0f, 1.0f);
  each([&](RectTransform* child) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = useScale ? child->transform().localScale()[axis] : 1.0f;
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildPositionAlongAxis(child, axis, pos + offsetInCell, scale);
    }
    // childSize is unscaled, while the totals were summed from scaled sizes, so the scale is
    // applied when moving on.
    pos += childSize * scale + spacing_;
  });
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Collects the children before CalcAlongAxis walks them; the vertical counterpart reuses that
  // list.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, false);
}
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::SetStartCorner(Corner c) {
  if (startCorner_ == c) return;
  startCorner_ = c;
  SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
  if (startAxis_ == a) return;
  startAxis_ = a;
  SetDirty();
}
void GridLayoutGroup::SetCellSize(Vector2 s) {
  if (cellSize_ == s) return;
  cellSize_ = s;
  SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 s) {
  if (spacing_ == s) return;
  spacing_ = s;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
  if (constraint_ == c) return;
  constraint_ = c;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
  // Kept at 1 or more, because the count is used as a divisor.
  n = std::max(1, n);
  if (constraintCount_ == n) return;
  constraintCount_ = n;
  SetDirty();
}

namespace {
// Rounds up, so a partly filled row still counts: 7 items at 3 per row give (7 + 2) / 3 = 3.
int CeilDiv(int count, int per) {
  return per <= 0 ? 0 : (count + per - 1) / per;
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren_.size());
  int minColumns, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    // Without a constraint the grid can shrink to one column but prefers a roughly square shape:
    // 10 children give 4 columns.
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(float(n))));
  }
  float pad = float(padding().horizontal());
  // Three columns of 100 with spacing 10 and no padding take 110 * 3 - 10 = 320. The flexible size
  // of -1 reads as unset.
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1,
                        0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren_.size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    // The width is final here, since the horizontal placement runs before heights are measured.
    float width = rectTransform()->rect().width;
    // One spacing is added because n cells have only n - 1 gaps: width 320, cell 100 and spacing
    // 10 give 330 / 110 = 3. The small constant keeps float rounding from losing a column that
    // fits exactly.
    int cellCountX = std::max(
        1,
        static_cast<int>(std::floor((width - float(padding().horizontal()) + spacing_.x + 0.001f) /
                                    (cellSize_.x + spacing_.x))));
    minRows = CeilDiv(n, cellCountX);
  }
  float space =
      float(padding().vertical()) + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int n = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes only; both positions are set in the vertical pass.
    for (RectTransform* rt : rectChildren_) {
      Vector2 pivot = rt->pivot();
      rt->Set(Vector2(0, 1), Vector2(0, 1), pivot, rt->anchoredPosition(), cellSize_);
    }
    return;
  }
  // Cell positions need both the final width and height, so they wait for the vertical pass.
  Vector2 size = rectTransform()->rect().size();
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
  } else {
    cellCountX =
        cellSize_.x + spacing_.x <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor(
                              (size.x - float(padding().horizontal()) + spacing_.x + 0.001f) /
                              (cellSize_.x + spacing_.x))));
    cellCountY =
        cellSize_.y + spacing_.y <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor(
                              (size.y - float(padding().vertical()) + spacing_.y + 0.001f) /
                              (cellSize_.y + spacing_.y))));
  }
  // The corner value splits into two flags: the remainder flips columns and the quotient flips
  // rows. Value 3 sets both, so filling starts at the opposite corner.
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  // perMain is the number of cells before wrapping. The actual counts cover what the children
  // need, so alignment works on the occupied block: 2 children in a grid 10 columns wide give
  // actualX 2.
  int perMain, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    perMain = cellCountX;
    actualX = std::clamp(cellCountX, 1, std::max(1, n));
    actualY = std::clamp(cellCountY, 1, std::max(1, CeilDiv(n, perMain)));
  } else {
    perMain = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, n));
    actualX = std::clamp(cellCountX, 1, std::max(1, CeilDiv(n, perMain)));
  }
  Vector2 required(float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                   float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int px, py;
    // Filling rows first with perMain 3, child 4 lands at column 1, row 1; filling columns first,
    // the two are swapped.
    if (startAxis_ == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors within the occupied columns: with actualX 3, column 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize_.x + spacing_.x) * float(px),
                      cellSize_.x);
    SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize_.y + spacing_.y) * float(py),
                      cellSize_.y);
  }
}

// ---------------------------------------------------------------- content size fitter

void ContentSizeFitter::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}
void ContentSizeFitter::OnEnable() {
  LayoutRebuilder::Register(this);
  SetDirty();
}
void ContentSizeFitter::OnDisable() {
  LayoutRebuilder::Unregister(this);
}
void ContentSizeFitter::SetDirty() {
  // Fit modes changed while disabled take effect through the mark in OnEnable.
  if (!gameObject() || !isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>());
}
void ContentSizeFitter::SetHorizontalFit(FitMode m) {
  if (fit_[0] == m) return;
  fit_[0] = m;
  SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
  if (fit_[1] == m) return;
  fit_[1] = m;
  SetDirty();
}
// Sizes the object's own rectangle from what its layout elements report. An unconstrained axis is
// left untouched, and a mode other than MinSize uses the preferred size, which is at least the
// minimum.
void ContentSizeFitter::Fit(int axis) {
  FitMode mode = fit_[axis];
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rt = GetComponent<RectTransform>();
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                        : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(static_cast<Axis>(axis), size);
}

}  // namespace engine::ui

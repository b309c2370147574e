#pragma once
// The sizes a rectangle asks of the layout: minimum, preferred and flexible, per axis. Layout
// groups add their children's answers; graphics answer from their content (an image its
// sprite, a label its text); a LayoutElement component overrides them.
//
// A layout pass first asks every element for its horizontal sizes (children before parents),
// lets controllers set widths (parents before children), then does the same vertically: a
// label's preferred height can depend on the width it was given.

#include "engine/core/component.h"

namespace engine::ui {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return 0; }
  virtual float preferredWidth() const { return 0; }
  virtual float flexibleWidth() const { return 0; }
  virtual float minHeight() const { return 0; }
  virtual float preferredHeight() const { return 0; }
  virtual float flexibleHeight() const { return 0; }
  // Among several elements on one object, the highest priority's non-negative value wins.
  virtual int layoutPriority() const { return 0; }
};

// Sets the sizes of rectangles: layout groups (their children) and size fitters (their own).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// A controller that drives its own rectangle (a size fitter); runs before groups on the same
// object.
class ILayoutSelfController : public ILayoutController {};

// A controller that drives its children.
class ILayoutGroup : public ILayoutController {};

// A layout element that asks to be left out of its parent's layout.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace engine::ui

#pragma once
// Per-control hit filters. Before a graphic counts as hit, every component implementing this
// interface on the graphic's object and its ancestors (up to a canvas that overrides sorting)
// is asked; any "no" rejects the hit. Filters are asked even while their component is disabled
// (a control decides itself what a disabled state means), except canvas groups, which a
// disabled state removes from the question.

#include "engine/math/types.h"
#include "engine/render/camera.h"

namespace engine::ui {

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  // `screenPoint` in pixels; `eventCamera` none for an overlay canvas.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint,
                                      const render::Camera* eventCamera) const = 0;
};

}  // namespace engine::ui

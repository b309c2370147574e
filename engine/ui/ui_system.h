#pragma once
// The canvas update, run once per frame from the Render phase (before the 3D scene is drawn,
// so that the overlay batch is complete when the render system draws it) and on demand by
// Canvas::ForceUpdateCanvases:
//   1. scalers and root overlay canvases follow the screen size;
//   2. rectangles moved between parents are placed against their new parents;
//   3. pending layout is rebuilt (see layout.h);
//   4. every canvas is walked in draw order: graphics get their draw index (used by
//      raycasts), clip rectangles and canvas-group alpha;
//   5. (frame only) geometry is rebuilt where it changed and submitted to the overlay.
// Steps 1 to 4 touch no drawing code and run headless; step 5 writes into an
// engine::render::OverlayBatch, which also works without a window.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/ui_types.h"

namespace engine::render {
class OverlayBatch;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct DrawnGraphic {
  core::Ref<Graphic> graphic;
  core::Ref<Canvas> canvas;  // the canvas that draws it
  int depth = 0;
  std::optional<Rect> clip;  // in the drawing canvas's space (pixels for an overlay)
  float alpha = 1;           // product of the canvas groups above
};

class UiSystem {
 public:
  // The screen size in pixels the overlay canvases cover (engine::render::Screen).
  static Vector2 screenSize();

  // Registers the frame hooks (idempotent; canvases call it when enabled).
  static void Install();
  // Whether the frame hook submits geometry to the render overlay (on by default).
  static void SetSubmitEnabled(bool on);

  // Steps 1 to 4.
  static void UpdateCanvases();
  // Steps 1 to 4 only when the hierarchy, a canvas or pending layout changed since the last
  // update (raycasts call it so that they see the current tree).
  static void EnsureUpToDate();
  // Step 5 into `batch`.
  static void Submit(render::OverlayBatch& batch);

  // Every graphic drawn in the last update, in draw order (later draws on top).
  static const std::vector<DrawnGraphic>& drawnGraphics();
  static const std::vector<core::Ref<Canvas>>& drawOrder();

  // Something that changes the draw order or the set of drawn graphics happened.
  static void MarkDirty();

  // Graphics fading their tint.
  static void AddFading(Graphic* g);

 private:
  friend class Canvas;
  static void AddCanvas(Canvas* c);
  static void RemoveCanvas(Canvas* c);
};

}  // namespace engine::ui

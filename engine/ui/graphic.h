#pragma once
// The base of everything a canvas draws: images, raw images and text labels. A graphic has a
// colour set by code and a separate tint that selectable controls animate (the drawn colour is
// their product, so a tint never overwrites a colour set by code), a raycast-target flag and
// raycast padding (left, bottom, right, top; negative values widen the hit area).
//
// Its geometry is built in its rectangle's local space when something changed (content, size,
// the canvas's pixel scale) and kept until the next change.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

namespace detail {
struct UiInternals;
}

class Graphic : public core::Component, public IRectDimensionsListener, public ILayoutElement {
 public:
  static void AddRequired(core::GameObject& g);
  ~Graphic() override;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // The selectable transition's multiplier.
  Color tint() const { return tint_; }
  void SetTint(Color c);
  // Fades the tint to `target` over `duration` seconds of unscaled time (at once when 0).
  // Without useAlpha the tint's alpha stays.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true,
                      bool useAlpha = true);
  // The colour drawn (colour times tint).
  Color drawColor() const { return color_ * tint_; }

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Left, bottom, right, top, in the rectangle's units; negative widens the hit area.
  Vector4 raycastPadding() const { return raycastPadding_; }
  void SetRaycastPadding(Vector4 p) { raycastPadding_ = p; }

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // The nearest canvas above (none outside a canvas).
  Canvas* canvas() const;
  // Draw index among every drawn graphic in the last canvas update; -1 when not drawn.
  int depth() const { return depth_; }

  // Runs the hit filters of this object and its ancestors (see raycast_filter.h).
  virtual bool Raycast(Vector2 screenPoint, const render::Camera* eventCamera) const;

  void SetVerticesDirty() { meshDirty_ = true; }
  void SetLayoutDirty();
  void SetAllDirty() {
    SetVerticesDirty();
    SetLayoutDirty();
  }

  // The geometry for the given pixel scale (canvas pixels per unit), rebuilt when needed.
  const UiMesh& GetMesh(float pixelScale);
  // Builds the geometry in local space.
  virtual void OnPopulateMesh(UiMesh& mesh, float pixelScale);
  // Whether the geometry depends on the pixel scale (text rasterised for the screen).
  virtual bool usesPixelScale() const { return false; }

 protected:
  Graphic() = default;
  Graphic(const Graphic& other);
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

 private:
  friend class UiSystem;
  friend struct detail::UiInternals;
  Color color_ = kWhite;
  Color tint_ = kWhite;
  bool raycastTarget_ = true;
  Vector4 raycastPadding_{0, 0, 0, 0};
  int depth_ = -1;
  bool meshDirty_ = true;
  float meshScale_ = 0;
  // Changes each time mesh_ is rebuilt, unique among all graphics (a graphic made where a
  // destroyed one stood never repeats its number): the submit pass keys its copies by it.
  uint64_t meshRevision_ = 0;
  UiMesh mesh_;
  // Tint fade.
  Color fadeFrom_ = kWhite;
  Color fadeTo_ = kWhite;
  float fadeDuration_ = 0;
  float fadeElapsed_ = 0;
  bool fadeUnscaled_ = true;
  bool fading_ = false;
  void StepFade(float scaledDt, float unscaledDt);
};

}  // namespace engine::ui

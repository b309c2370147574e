#pragma once
// Canvases: the roots of UI trees. A screen-space overlay canvas covers the screen and its
// world units are pixels: the canvas object stands at the screen centre with a local scale of
// its scale factor, so a child's world scale includes that factor and a rectangle's world
// corners are screen pixels (origin bottom left). A world-space canvas is placed like any
// object and is seen through a camera.
//
// Overlay canvases draw after the 3D scene, after every world-space canvas, by sorting order
// and then in hierarchy order. A nested canvas draws inside its parent canvas unless it
// overrides sorting, in which case it draws as a canvas of its own.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

namespace detail {
struct UiInternals;
}

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public core::Component {
 public:
  static void AddRequired(core::GameObject& g);
  Canvas() = default;
  Canvas(const Canvas&) = default;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  // Nested canvases only: draw as a canvas of its own, sorted by its own sorting order.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on);

  // The scale of canvas units to pixels: the scaler's result on a root canvas, the root's on a
  // nested one; 1 for world-space canvases unless set.
  float scaleFactor() const;
  void SetScaleFactor(float factor);

  // The camera a world-space canvas is seen through (none: the main camera). Overlay
  // canvases ignore it.
  render::Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(render::Camera* camera);
  // The camera pointer events and conversions use for this canvas: none for an overlay, the
  // world camera (or the main camera) for a world-space canvas.
  render::Camera* eventCamera() const;

  bool isRootCanvas() const;
  // The outermost canvas above (or this one).
  Canvas* rootCanvas() const;
  // The canvas that draws this one's content: itself when root or overriding, else the
  // nearest such ancestor canvas.
  Canvas* drawingCanvas() const;
  // Position of this canvas among all drawn canvases in the last update (-1 before).
  int renderOrder() const { return renderOrder_; }

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

  // Runs the pending layout and brings every canvas up to date now (after code changed sizes
  // or content and needs the results in the same frame).
  static void ForceUpdateCanvases();

  // For the canvas update: places a root overlay canvas over the screen.
  void PlaceOnScreen(Vector2 screenSize);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  friend struct detail::UiInternals;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  core::Ref<render::Camera> worldCamera_;
  int renderOrder_ = -1;
};

// Sets the scale factor of the canvas on its object from the screen size.
class CanvasScaler : public core::Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  static void AddRequired(core::GameObject& g);
  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode mode);
  // ConstantPixelSize: the factor itself.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f);
  // ScaleWithScreenSize.
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r);
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m);
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);

  // The factor for a screen: 2^lerp(log2(W/refW), log2(H/refH), match) when matching,
  // min (expand) or max (shrink) of the two ratios otherwise.
  static float ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode,
                                  float match);
  float ComputeScaleFactor(Vector2 screen) const;

  // Writes the factor for the current screen into the canvas.
  void Apply();

 protected:
  void OnEnable() override { Apply(); }
  void OnDisable() override;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
};

}  // namespace engine::ui

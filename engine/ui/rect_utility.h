#pragma once
// Conversions between screen pixels (origin bottom left) and rectangles. `camera` is the
// camera the rectangle's canvas is seen through; none for a screen-space overlay, where
// screen pixels are world units on the canvas plane.

#include <optional>

#include "engine/math/types.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class RectTransformUtility {
 public:
  // The ray from the screen point: along +Z from z = -1 without a camera.
  static render::Ray ScreenPointToRay(const render::Camera* camera, Vector2 screenPoint);
  // Where the screen point meets the rectangle's plane, in world space.
  static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                                   Vector2 screenPoint,
                                                                   const render::Camera* camera);
  // The screen point in the rectangle's local space; false when the ray misses its plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const render::Camera* camera, Vector2& localPoint);
  // Whether the screen point falls inside the rectangle; padding (left, bottom, right, top)
  // shrinks it, negative padding widens it.
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const render::Camera* camera,
                                           Vector4 padding = {0, 0, 0, 0});
  // A world point in screen pixels (x, y) and its distance in front of the camera (z); without
  // a camera the world point itself (z 0).
  static Vector3 WorldToScreenPoint(const render::Camera* camera, Vector3 worldPoint);
  // The point of `child`'s local space in `parent`'s local space (any two rectangles).
  static Vector2 TransformPoint(const RectTransform* from, const RectTransform* to, Vector2 p);
};

}  // namespace engine::ui

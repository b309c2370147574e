/*
 * Turns screen points into points on a rectangle's plane, and world points back into screen
 * points. A screen point becomes a ray, the ray is cut with the plane, and the hit is taken into
 * the rectangle's local space, where the containment test compares it with rect(). A miss at one
 * step makes the later ones fail too. SyncWithAncestors runs before a transform is read, since a
 * re-parented rectangle may not have written its position yet.
 */
#include "engine/ui/rect_utility.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine::ui {

render::Ray RectTransformUtility::ScreenPointToRay(const render::Camera* camera,
                                                   Vector2 screenPoint) {
  if (camera) return camera->ScreenPointToRay(screenPoint);
  render::Ray ray;
  ray.origin = Vector3(screenPoint, -1.0f);
  ray.direction = Vector3(0, 0, 1);
  return ray;
}

std::optional<Vector3> RectTransformUtility::ScreenPointToWorldPointInRectangle(
    const RectTransform* rect, Vector2 screenPoint, const render::Camera* camera) {
  if (!rect) return std::nullopt;
  rect->SyncWithAncestors();
  const core::Transform& t = rect->transform();
  render::Ray ray = ScreenPointToRay(camera, screenPoint);
  // The normal's sign has no effect on the hit: it enters both the numerator and denom of dist and
  // cancels out.
  Vector3 normal = t.rotation() * Vector3(0, 0, -1);
  Vector3 point = t.position();
  float denom = glm::dot(normal, ray.direction);
  // A ray parallel to the plane has no single hit point, and the division below would blow up.
  if (std::fabs(denom) < 1e-9f) return std::nullopt;
  float dist = glm::dot(point - ray.origin, normal) / denom;
  // An overlay canvas ray starts in front of the plane by construction; a camera ray must
  // meet the plane ahead of it.
  if (camera && dist < 0) return std::nullopt;
  return ray.GetPoint(dist);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const render::Camera* camera,
                                                              Vector2& localPoint) {
  localPoint = Vector2(0, 0);
  auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
  if (!world) return false;
  Vector3 local = rect->transform().InverseTransformPoint(*world);
  // A non-finite coordinate counts as a miss, and localPoint keeps the zero set above.
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint,
                                                        const render::Camera* camera,
                                                        Vector4 padding) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  Rect r = rect->rect();
  // With x from 0 to 100 and padding.x = padding.z = 10, points from 10 to 90 count as inside.
  Rect padded = Rect::MinMax(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z,
                             r.yMax() - padding.w);
  return padded.Contains(local);
}

Vector3 RectTransformUtility::WorldToScreenPoint(const render::Camera* camera, Vector3 worldPoint) {
  if (camera) return camera->WorldToScreenPoint(worldPoint);
  return Vector3(worldPoint.x, worldPoint.y, 0);
}

Vector2 RectTransformUtility::TransformPoint(const RectTransform* from, const RectTransform* to,
                                             Vector2 p) {
  if (!from || !to) return p;
  from->SyncWithAncestors();
  to->SyncWithAncestors();
  Vector3 world = from->transform().TransformPoint(Vector3(p, 0));
  Vector3 local = to->transform().InverseTransformPoint(world);
  return Vector2(local.x, local.y);
}

}  // namespace engine::ui

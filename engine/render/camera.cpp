/*
 * Keeps a list of the enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the list, which main() and allCameras() search. A world
 * point goes through the view and projection matrices to viewport coordinates and then through
 * pixelRect() to pixels; rays come back through the inverse matrix. Both matrices are cached in
 * mutable members, so even const calls on one camera must not run on several threads at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine::render {

namespace {
// The pointers are not owned: a camera takes itself out in OnDisable and again in its destructor,
// so none is left dangling.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> list;
  return list;
}
uint64_t nextSerial = 1;
}  // namespace

// serial_ and the cached matrices are left at their defaults, so a copy gets its own place in the
// drawing order and works out its own matrices.
Camera::Camera(const Camera& o)
    : Component(o),
      main_(o.main_),
      fov_(o.fov_),
      ortho_(o.ortho_),
      orthoSize_(o.orthoSize_),
      near_(o.near_),
      far_(o.far_),
      clearFlags_(o.clearFlags_),
      background_(o.background_),
      cullingMask_(o.cullingMask_),
      depth_(o.depth_),
      rect_(o.rect_),
      hdr_(o.hdr_),
      target_(o.target_) {}

Camera::~Camera() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::OnEnable() {
  // The number survives disabling, so a camera that is enabled again keeps its place among equal
  // depths, although it moves to the end of the registry that main() walks.
  if (serial_ == 0) serial_ = nextSerial++;
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
  for (Camera* c : Registry())
    if (c->main_ && c->isActiveAndEnabled()) return c;
  for (Camera* c : Registry())
    if (!c->target_ && c->isActiveAndEnabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->target_ != nullptr, tb = b->target_ != nullptr;
    if (ta != tb) return ta;  // off-screen targets first
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    return a->serial_ < b->serial_;
  });
  return out;
}

void Camera::SetFieldOfView(float degrees) {
  fov_ = std::clamp(degrees, 0.01f, 179.0f);
}

Rect Camera::pixelRect() const {
  float w = target_ ? float(target_->width()) : float(Screen::width());
  float h = target_ ? float(target_->height()) : float(Screen::height());
  // The rect is cut to the target before scaling: (0.5, 0, 0.5, 1) on 1280x720 gives (640, 0, 640,
  // 720).
  Rect r = rect_.Intersect(Rect(0, 0, 1, 1));
  return Rect(std::round(r.x * w), std::round(r.y * h), std::round(r.width * w),
              std::round(r.height * h));
}

int Camera::pixelWidth() const {
  return std::max(1, int(pixelRect().width));
}
int Camera::pixelHeight() const {
  return std::max(1, int(pixelRect().height));
}
float Camera::aspect() const {
  const Rect pixels = pixelRect();
  // The minimum of 1 keeps an empty rectangle from causing a division by zero.
  return float(std::max(1, int(pixels.width))) / float(std::max(1, int(pixels.height)));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const auto& t = transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  // The HUD projects a point for every overhead plate and crate bar each frame: the inverse
  // is worked out once per placement. The stamp is read after the placement, which brings it
  // up to date.
  if (viewStamp_ == t.ownChangeStamp()) return worldToCamera_;
  Matrix4x4 camToWorld = math::TRS(position, rotation, Vector3(1));
  // The engine's camera looks along +Z; GL's camera space looks along -Z.
  Matrix4x4 flip(1.0f);
  // Applied after the inverse, this turns a point 5 units ahead into z = -5.
  flip[2][2] = -1.0f;
  worldToCamera_ = flip * glm::inverse(camToWorld);
  viewStamp_ = t.ownChangeStamp();
  return worldToCamera_;
}

Matrix4x4 Camera::projectionMatrix() const {
  // The projections divide by the far-near difference, and perspective also needs a near plane
  // above zero. The limits hold for orthographic cameras as well.
  float n = std::max(near_, 1e-4f);
  float f = std::max(far_, n + 1e-3f);
  const float a = aspect();
  // Asked again for every point the HUD projects: made again only when what it is made of
  // changes.
  const ProjectionInputs inputs{a, fov_, n, f, orthoSize_, ortho_};
  if (projectionKnown_ && inputs == projectionInputs_) return projection_;
  if (ortho_) {
    // Half height 5 at an aspect of 1.6 gives a half width of 8.
    float h = orthoSize_, w = orthoSize_ * a;
    projection_ = glm::ortho(-w, w, -h, h, n, f);
  } else {
    projection_ = glm::perspective(fov_ * math::kDeg2Rad, a, n, f);
  }
  projectionInputs_ = inputs;
  projectionKnown_ = true;
  return projection_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = projectionMatrix() * view;
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  // The returned z is negative behind the camera. There clip.w is negative too in perspective,
  // which mirrors x and y, so callers should check z before using them.
  return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return Vector3(p.x + v.x * p.width, p.y + v.y * p.height, v.z);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return Vector3((s.x - p.x) / std::max(p.width, 1.0f), (s.y - p.y) / std::max(p.height, 1.0f),
                 s.z);
}

// Takes the point back to world space at both ends of the depth range, -1 and 1, and runs the ray
// from the near one to the far one.
Ray Camera::ViewportPointToRay(Vector3 v) const {
  Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
  Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
  Vector4 n = inv * Vector4(ndc, -1.0f, 1.0f);
  Vector4 f = inv * Vector4(ndc, 1.0f, 1.0f);
  Vector3 nearPoint = Vector3(n) / n.w;
  Vector3 farPoint = Vector3(f) / f.w;
  Ray r;
  r.origin = nearPoint;
  Vector3 d = farPoint - nearPoint;
  float len = glm::length(d);
  r.direction = len > 0 ? d / len : transform().forward();
  return r;
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Ray r = ViewportPointToRay(v);
  Vector3 fwd = transform().forward();
  Vector3 camPos = transform().position();
  float along = glm::dot(r.direction, fwd);
  if (std::abs(along) < 1e-8f) return r.origin;
  // The point of the ray whose distance in front of the camera is v.z.
  float t = (v.z - glm::dot(r.origin - camPos, fwd)) / along;
  return r.GetPoint(t);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

bool Camera::MayBeVisible(const Bounds& b) const {
  Matrix4x4 m = viewProjectionMatrix();
  // Planes from the rows of the view-projection matrix (left, right, bottom, top, near, far).
  Vector4 row[4];
  // glm indexes columns first, so m[c][i] over c collects row i.
  for (int i = 0; i < 4; ++i) row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
  const Vector4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                             row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (const Vector4& p : planes) {
    Vector3 n(p);
    // The box's reach along the plane normal. The planes are not normalised, which is fine as only
    // the sign of the sum counts. A box is rejected only when wholly behind one plane, so some
    // boxes near the frustum's corners pass though unseen.
    float r = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + r < 0) return false;
  }
  return true;
}

}  // namespace engine::render

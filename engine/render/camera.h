#pragma once
// Cameras. A camera looks along its object's +Z with +Y up. Screen coordinates are pixels with
// the origin at the bottom-left of the camera's target (the window, or its target texture);
// viewport coordinates run 0..1 over the camera's rect. A screen or viewport point's z is the
// distance in front of the camera along its forward axis, in world units.
//
// Order of drawing in a frame: cameras with a target texture first, then the cameras of the
// screen; within each group by depth (lower first), then by creation order.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine::render {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public engine::core::Component {
 public:
  Camera() = default;
  Camera(const Camera& other);
  ~Camera() override;

  // The main camera: the first active, enabled camera marked main (SetMain); failing that, the
  // first active, enabled camera without a target texture; nullptr when none.
  static Camera* main();
  // Every active, enabled camera in drawing order.
  static std::vector<Camera*> allCameras();

  bool isMain() const { return main_; }
  void SetMain(bool main) { main_ = main; }

  // Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fov_; }
  void SetFieldOfView(float degrees);
  bool orthographic() const { return ortho_; }
  void SetOrthographic(bool ortho) { ortho_ = ortho; }
  // Half the vertical size of the view in world units (orthographic).
  float orthographicSize() const { return orthoSize_; }
  void SetOrthographicSize(float size) { orthoSize_ = size; }
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  void SetNearClipPlane(float n) { near_ = n; }
  void SetFarClipPlane(float f) { far_ = f; }

  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Vector4 backgroundColor() const { return background_; }
  void SetBackgroundColor(Vector4 c) { background_ = c; }
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  // Normalised viewport rectangle on the target (0, 0, 1, 1 = all of it).
  const Rect& rect() const { return rect_; }
  void SetRect(const Rect& r) { rect_ = r; }
  bool allowHDR() const { return hdr_; }  // recorded; rendering is always 8-bit
  void SetAllowHDR(bool hdr) { hdr_ = hdr; }

  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

  // Size of the camera's pixel rectangle on its target.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to camera space (GL convention: the camera looks down -Z there).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the camera through a screen point (z ignored): it starts on the near plane.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
  Ray ViewportPointToRay(Vector3 viewport) const;

  // Whether a world box may be seen (frustum test).
  bool MayBeVisible(const Bounds& b) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool main_ = false;
  float fov_ = 60.0f;
  bool ortho_ = false;
  float orthoSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Vector4 background_{0.19f, 0.3f, 0.47f, 1.0f};
  uint32_t cullingMask_ = 0xffffffffu;
  float depth_ = 0;
  Rect rect_{0, 0, 1, 1};
  bool hdr_ = false;
  std::shared_ptr<RenderTexture> target_;
  uint64_t serial_ = 0;
  // worldToCameraMatrix() for the transform's own change stamp viewStamp_ (0: none yet).
  mutable uint64_t viewStamp_ = 0;
  mutable Matrix4x4 worldToCamera_{1.0f};
  // projectionMatrix() for the inputs it was made from.
  struct ProjectionInputs {
    float aspect, fov, nearPlane, farPlane, orthoSize;
    bool ortho;
    bool operator==(const ProjectionInputs&) const = default;
  };
  mutable bool projectionKnown_ = false;
  mutable ProjectionInputs projectionInputs_{};
  mutable Matrix4x4 projection_{1.0f};
};

}  // namespace engine::render

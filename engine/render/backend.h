#pragma once
// The interface between the render system's frame assembly and a back end (internal to the
// render library).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::render {

struct CameraView {
  const Camera* camera = nullptr;
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Matrix4x4 viewProjection{1.0f};
  Vector3 eye{0, 0, 0};
  Vector3 forward{0, 0, 1};
  Vector3 right{1, 0, 0};
  Vector3 up{0, 1, 0};
  Rect pixelRect;
  bool orthographic = false;
  RenderTexture* target = nullptr;
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Vector4 background{0, 0, 0, 1};
};

struct LightSet {
  int count = 0;
  Vector3 direction[4];
  Vector3 color[4];  // colour x intensity
};

struct DrawItem {
  Renderer* renderer = nullptr;
  const Material* material = nullptr;
  RenderGeometry geometry;
  int queue = 0;
  bool transparent = false;
  float distance = 0;  // squared, eye to bounds centre
  uint32_t order = 0;  // submission order for stable ties
  LightSet lights;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Whether renderers must build their geometry (the null back end draws nothing).
  virtual bool needsGeometry() const = 0;
  virtual void BeginFrame(int screenWidth, int screenHeight, bool clearScreen) = 0;
  virtual void BeginCamera(const CameraView& view) = 0;
  virtual void Draw(const CameraView& view, const DrawItem& item, const Vector3& ambient) = 0;
  virtual void EndCamera(const CameraView& view) = 0;
  virtual void DrawOverlay(const OverlayBatch& batch, int screenWidth, int screenHeight) = 0;
  virtual void EndFrame() = 0;

  virtual void UploadTexture(const Texture2D&) {}
  virtual bool CreateTarget(const RenderTexture&) { return true; }
  virtual void ReleaseTarget(uint64_t /*textureId*/) {}
  virtual std::vector<uint8_t> ReadTarget(const RenderTexture&) { return {}; }
  virtual std::vector<uint8_t> ReadScreen(int& w, int& h) {
    w = h = 0;
    return {};
  }
};

// Draws nothing; asks the renderers for their geometry only when told to.
std::unique_ptr<Backend> CreateNullBackend(bool buildGeometry = false);
// Draws the last frame again (the scene as it stands, the last frame's overlay and GUI).
void RedrawLastFrame();
// nullptr (error logged) when the current context cannot run it.
std::unique_ptr<Backend> CreateGLBackend();

}  // namespace engine::render

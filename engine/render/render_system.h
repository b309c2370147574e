#pragma once
// The render system: draws a frame from the scene graph. Once started it runs from a
// Render-phase frame hook (order kSceneRenderHookOrder): every camera in order (off-screen
// targets first), each drawing the visible renderers of its culling mask, opaque queues front to
// back, then transparent queues back to front; then the frame's OverlayBatch in submission order;
// then the debug GUI pass (Runtime::RunGuiPass inside an immediate-mode GUI frame).
//
// Back ends:
//   Null    no GPU. The same cameras, culling, sorting and overlay run and are recorded (see
//           lastFrameDraws), nothing is drawn. Headless runs and tests use it; a benchmark
//           has it build the renderers' geometry too.
//   OpenGL  an OpenGL 3.3 core context made current by the window host.
// The game never talks to the back end; it uses components (Camera, Renderer, ...) and the
// overlay batch. Host (host.h) picks and starts the back end.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace engine::render {

class Camera;
class Renderer;
class Material;

enum class BackendKind { None, Null, OpenGL };

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;  // scene draws (one per renderer and material)
  int triangles = 0;
  int overlayCommands = 0;
  int billboards = 0;
  bool guiDrawn = false;  // the debug GUI produced something this frame
};

// One scene draw as the render system issued it (every back end records these).
struct DrawRecord {
  const Camera* camera = nullptr;
  const Renderer* renderer = nullptr;
  const Material* material = nullptr;
  int queue = 0;
  bool transparent = false;
};

class RenderSystem {
 public:
  // Starts drawing every frame with the null back end. Idempotent. With buildGeometry the
  // renderers still build what a GPU back end would draw, so a window build's frame costs what
  // it costs with OpenGL minus the driver (for measuring; the game never asks for it).
  static void StartNull(bool buildGeometry = false);
  // Starts the OpenGL back end on the current context (the host calls it). False when the
  // context cannot run it (an error is logged); the system then stays stopped.
  static bool StartOpenGL();
  // Stops drawing and frees the GPU resources (the context must still be current).
  static void Stop();
  static BackendKind backend();
  // A GPU context is in use (OpenGL back end started).
  static bool hasGpu() { return backend() == BackendKind::OpenGL; }

  // Draws one frame now into the window (or nothing, with the null back end). The Render hook
  // calls it; the host calls it again for a screenshot.
  static void RenderFrame();

  static const FrameStats& lastFrameStats();
  // Frames drawn since the process started (with any back end).
  static uint64_t framesDrawn();
  static const std::vector<DrawRecord>& lastFrameDraws();

  // The debug GUI pass runs each drawn frame unless switched off (it costs one near-empty GUI
  // frame when components with an OnGUI draw nothing, and nothing when there are none).
  static void SetGuiPassEnabled(bool enabled);
  static bool guiPassEnabled();

  // Reads the window's back buffer (what the last RenderFrame drew) as bottom-up RGBA8 rows;
  // empty without a GPU.
  static std::vector<uint8_t> ReadScreenPixels(int& width, int& height);

  // Resource services for textures (called by texture.cpp; harmless without a GPU).
  static void UploadTexture(const Texture2D& texture);
  static bool CreateTarget(RenderTexture& target);
  static void ReleaseTarget(const RenderTexture& target);
  static std::vector<uint8_t> ReadTarget(const RenderTexture& target);
};

}  // namespace engine::render

#pragma once
// The 2D overlay: textured, coloured triangles drawn after the 3D scene of a frame, in the order
// they were submitted. This is what the UI toolkit draws with.
//
// How to use it
// -------------
//   auto& batch = engine::render::OverlayBatch::frame();   // the frame's batch
//   batch.DrawQuad(screenRect, kFullUV, texture.get(), color, &clipRect);
//
// Submit during the frame, at the latest from a Render-phase hook whose order is below
// engine::render::kSceneRenderHookOrder (the UI registers its layout-and-submit hook there, e.g.
// Runtime::AddHook(FramePhase::Render, fn, kSceneRenderHookOrder - 100)). The render system draws
// the 3D scene, then the frame's batch command by command in submission order, then the debug
// GUI, and clears the batch. When no frame is drawn (tests without a host) the batch is still
// cleared at the end of every frame, so it never accumulates; submit again each frame.
//
// Coordinates
// -----------
// Screen space (the default mode of a batch): positions are window pixels, origin at the
// bottom-left corner, x right, y up; a full-window quad is Rect(0, 0, Screen::width(),
// Screen::height()). UV (0, 0) is the bottom-left texel of the texture (row 0, see texture.h).
// Colours are straight (non-premultiplied) RGBA 0..1; the texel colour is multiplied by the
// vertex colour and blended with src-alpha / one-minus-src-alpha. No depth test, no culling:
// later submissions cover earlier ones.
//
// World space: after BeginWorldSpace(camera, localToWorld, depthTest) positions are in the
// canvas's local units (x, y in its plane, z = 0), carried into the world by localToWorld and
// seen through `camera` (its view, projection and viewport). Clip rectangles are then in the same
// local units. With depthTest the quads are hidden behind the scene's geometry (the depth buffer
// of the main frame; nothing is written to it). BeginScreenSpace() switches back. Modes may
// alternate freely; each segment keeps its place in the submission order.
//
// Clipping
// --------
// `clip`, when given, keeps only the part of the drawn shape inside the rectangle (in the
// coordinates of the current mode): a scissor per quad, which lets nested scroll views and masks
// clip without breaking the batch. Pass nullptr for none.
//
// Textures
// --------
// Any Texture works: a Texture2D (sprites, glyph atlases) or a RenderTexture (the resolved colour
// of an off-screen camera: raw images showing a 3D preview). nullptr means plain white, so the
// quad shows its colour alone. The texture must stay alive until the frame is drawn (hold its
// shared_ptr, as a sprite or a component does); the batch stores raw pointers.
//
// Headless
// --------
// With the null back end nothing is drawn, but the batch is filled and cleared exactly the same,
// and tests can read it back through commands() / vertices() / indices().

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine::render {

class Camera;

// The order of the render system's own Render-phase hook (the 3D scene, then the overlay, then
// the debug GUI). Submit overlay content from hooks ordered below it.
inline constexpr int kSceneRenderHookOrder = 1000;

struct OverlayVertex {
  // Screen pixels (z 0), or canvas-local units in world space, where z places a graphic in
  // front of or behind the canvas plane.
  Vector3 position;
  Vector2 uv;
  Vector4 color;
};

class OverlayBatch {
 public:
  // One drawing command: a range of indices sharing a texture, a clip and a space.
  struct Command {
    const Texture* texture = nullptr;  // nullptr = white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool hasClip = false;
    Rect clip;
    int segment = 0;  // index into segments()
  };
  // A run of commands in one coordinate space.
  struct Segment {
    bool worldSpace = false;
    const Camera* camera = nullptr;  // world space only
    Matrix4x4 localToWorld{1.0f};
    bool depthTest = false;
  };

  OverlayBatch();

  // The frame's batch, drawn after the 3D scene and cleared at the end of the frame.
  static OverlayBatch& frame();

  // An axis-aligned quad. `uv` is the part of the texture mapped onto it (kFullUV for the whole
  // texture; a sprite's uv() for an atlas entry; a flipped rect such as Rect(0, 1, 1, -1) mirrors
  // it). Rectangles with no area and fully clipped quads add nothing.
  void DrawQuad(const Rect& rect, const Rect& uv, const Texture* texture, Vector4 color,
                const Rect* clip = nullptr);
  // A quad with free corners (rotated or skewed UI), in the order bottom-left, top-left,
  // top-right, bottom-right, each with its own UV; one colour.
  void DrawQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs,
                const Texture* texture, Vector4 color, const Rect* clip = nullptr);
  // Arbitrary triangles (radial fills, rounded shapes): every three indices make one triangle,
  // indices refer to `vertices` (0-based). Vertex colours are used as given.
  void DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                     const Texture* texture, const Rect* clip = nullptr);

  // Switches the coordinate space of what follows (see the file comment). A null camera makes the
  // following world-space content invisible (nothing can project it).
  void BeginWorldSpace(const Camera* camera, const Matrix4x4& localToWorld, bool depthTest = false);
  void BeginScreenSpace();
  bool worldSpace() const { return segments_.back().worldSpace; }

  void Clear();
  bool empty() const { return commands_.empty(); }

  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<Segment>& segments() const { return segments_; }
  const std::vector<OverlayVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  Command& CommandFor(const Texture* texture, const Rect* clip);
  std::vector<Command> commands_;
  std::vector<Segment> segments_;
  std::vector<OverlayVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::render

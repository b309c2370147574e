/*
 * Turns the active cameras and renderers into sorted back-end draws, once per frame and again on
 * request for a redraw. One process-wide State holds the back end, the scratch lists and the last
 * frame's results, and the static methods work on it. Starting installs a back end and a single
 * frame hook. A frame then runs scene, overlay, debug GUI and EndFrame in that order. Within the
 * scene, a camera's pass goes from culled records to draw items to sort keys to Draw calls.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine::render {

namespace {

// Replaces a NaN distance in the sort keys. NaN compares as neither nearer nor farther than
// anything, which would make the ordering inconsistent. Infinity sorts first among transparent
// items and last among opaque ones of the same queue and material.
constexpr float kFar = std::numeric_limits<float>::infinity();

// What the drawing order reads of an item, small enough to sort by value.
struct DrawKey {
  bool transparent;
  int queue;
  uint64_t material;  // opaque items only
  // Squared, which sorts the same as the true distance and saves a root.
  float distance;
  uint32_t order;  // unique: the order is total, so any sort gives the same one
  // Index into State::items, so sorting moves these small keys and the items stay put.
  uint32_t item;
  // The transparent flag outranks the queue: an opaque item in queue 9 draws before a transparent
  // one in queue 1.
  bool operator<(const DrawKey& b) const {
    if (transparent != b.transparent) return !transparent;
    if (queue != b.queue) return queue < b.queue;
    if (transparent) {
      if (distance != b.distance) return distance > b.distance;
    } else {
      // Few state changes first, then front to back so hidden pixels are rejected early.
      if (material != b.material) return material < b.material;
      if (distance != b.distance) return distance < b.distance;
    }
    return order < b.order;
  }
};

// The lists are members so that their storage is reused from frame to frame. They hold plain
// pointers that keep no camera, renderer or material alive.
struct State {
  BackendKind kind = BackendKind::None;
  std::unique_ptr<Backend> backend;
  // 0 while no hook is installed.
  int hook = 0;
  FrameStats stats;
  std::vector<DrawRecord> draws;
  std::vector<DrawItem> items;
  std::vector<size_t> inView;  // cull-list indices of one camera's pass
  std::vector<const Light*> lights;
  std::vector<DrawKey> order;  // the items in drawing order
  bool gui = true;
  // The overlay of the last drawn frame, kept so the frame can be drawn again (screenshots).
  OverlayBatch lastOverlay;
  bool hasLastFrame = false;
  uint64_t framesDrawn = 0;
};

State& S() {
  // Never destroyed: GPU objects must not be freed after the context is gone at exit.
  static State* s = new State();
  return *s;
}

CameraView MakeView(const Camera& cam) {
  CameraView v;
  v.camera = &cam;
  v.view = cam.worldToCameraMatrix();
  v.projection = cam.projectionMatrix();
  // World points go through the view first, then the projection; the culling frustum is built from
  // this product.
  v.viewProjection = v.projection * v.view;
  const auto& t = cam.transform();
  v.eye = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.pixelRect = cam.pixelRect();
  v.orthographic = cam.orthographic();
  v.target = cam.targetTexture().get();
  v.clear = cam.clearFlags();
  v.background = cam.backgroundColor();
  return v;
}

// Both start functions call this. Changing back ends keeps the existing hook, as a second one
// would draw each frame twice.
void EnsureHook() {
  State& s = S();
  if (s.hook) return;
  s.hook = engine::core::Runtime::AddHook(
      engine::core::FramePhase::Render, [] { RenderSystem::RenderFrame(); }, kSceneRenderHookOrder);
}

// Needs a back end. It adds to stats and draws without resetting them, so callers clear both
// first. EndFrame is also left to the caller, since the overlay and GUI come before it.
void DrawScene(State& s) {
  Backend& be = *s.backend;
  std::vector<Camera*> cameras = Camera::allCameras();
  // Set only when a single camera clears the whole window. Two half-width cameras side by side do
  // not count, even though together they fill it.
  bool screenCovered = false;
  for (Camera* c : cameras) {
    if (!c->targetTexture() && c->clearFlags() == CameraClearFlags::SolidColor &&
        c->rect() == Rect(0, 0, 1, 1))
      screenCovered = true;
  }
  be.BeginFrame(Screen::width(), Screen::height(), !screenCovered);

  std::vector<const Light*>& lights = s.lights;
  lights.clear();
  for (const Light* l : Light::all())
    if (l->isActiveAndEnabled()) lights.push_back(l);
  Vector4 ambient4 = RenderSettings::ambientLight();
  Vector3 ambient(ambient4);
  bool geometry = be.needsGeometry();
  // Must precede Cull: it drops the records of departed renderers and refreshes layer bits, boxes
  // and groups. One call serves all cameras.
  const std::vector<CullRecord>& records = Renderer::CullList();

  for (Camera* cam : cameras) {
    CameraView view = MakeView(*cam);
    if (view.target && !view.target->IsCreated()) view.target->Create();
    Frustum frustum(view.viewProjection);
    be.BeginCamera(view);
    s.stats.cameras++;
    s.items.clear();
    uint32_t order = 0;
    uint32_t mask = cam->cullingMask();
    // The boxes first, asking for the renderers that meet the view on the way: the second
    // pass then finds them in cache. By index, as preparing geometry could (though it never
    // does) add renderers to the list.
    s.inView.clear();
    // Cull appends, hence the clear above. It also measures the moved members of groups in view,
    // so a grouped record's box is current only if its index comes back from here.
    Renderer::Cull(frustum, mask, s.inView);
    for (size_t i : s.inView) {
      const CullRecord& rec = records[i];
      Renderer* r = rec.renderer;
      if (!r || !r->isVisibleCandidate()) continue;
      const Bounds& b = rec.bounds;
      RenderGeometry geom;
      // When the back end wants no geometry this test is skipped, so a mesh renderer without a
      // mesh still becomes a draw item.
      if (geometry && !r->PrepareGeometry(*cam, geom)) continue;
      LightSet ls;
      for (const Light* l : lights) {
        // The first four lights whose mask includes the layer win, in list order; a later one is
        // dropped however bright it is.
        if (ls.count == 4) break;
        if (!(l->cullingMask() & rec.layerBit)) continue;
        ls.direction[ls.count] = l->direction();
        ls.color[ls.count] = Vector3(l->color()) * l->intensity();
        ls.count++;
      }
      // Measured to the box centre: an offset of (3, 0, 4) gives 25. A renderer's materials share
      // the value, so transparent ones in the same queue keep their slot order through the order
      // number.
      Vector3 d = b.center - view.eye;
      for (const auto& m : r->sharedMaterials()) {
        if (!m || !m->GetShaderPassEnabled("Forward")) continue;
        DrawItem item;
        item.renderer = r;
        item.material = m.get();
        item.geometry = geom;
        item.queue = m->renderQueue();
        item.transparent = m->isTransparent();
        item.distance = glm::dot(d, d);
        item.order = order++;
        item.lights = ls;
        s.items.push_back(item);
      }
    }
    s.order.clear();
    for (size_t i = 0; i < s.items.size(); ++i) {
      const DrawItem& item = s.items[i];
      // A box gone NaN must not break the sort's ordering.
      const float distance = std::isnan(item.distance) ? kFar : item.distance;
      s.order.push_back(
          {item.transparent, item.queue, item.material->id(), distance, item.order, uint32_t(i)});
    }
    std::sort(s.order.begin(), s.order.end());
    for (const DrawKey& key : s.order) {
      const DrawItem& item = s.items[key.item];
      be.Draw(view, item, ambient);
      s.stats.drawCalls++;
      // Three indices make a triangle, so 36 add 12. A mesh drawn with two materials counts twice.
      if (item.geometry.mesh) s.stats.triangles += int(item.geometry.mesh->triangles().size() / 3);
      if (item.geometry.billboards) {
        s.stats.billboards += int(item.geometry.billboards->size());
        s.stats.triangles += int(item.geometry.billboards->size() * 2);
      }
      s.draws.push_back({cam, item.renderer, item.material, item.queue, item.transparent});
    }
    be.EndCamera(view);
  }
}

}  // namespace

void RenderSystem::StartNull(bool buildGeometry) {
  State& s = S();
  // kind and backend change together, so a Null kind guarantees a back end to ask. A different
  // buildGeometry replaces the running one.
  if (s.kind == BackendKind::Null && s.backend->needsGeometry() == buildGeometry) return;
  s.backend = CreateNullBackend(buildGeometry);
  s.kind = BackendKind::Null;
  EnsureHook();
}

bool RenderSystem::StartOpenGL() {
  State& s = S();
  auto be = CreateGLBackend();
  // Nothing has been changed yet, so a failed start leaves the current back end and hook as they
  // were.
  if (!be) return false;
  s.backend = std::move(be);
  s.kind = BackendKind::OpenGL;
  EnsureHook();
  return true;
}

void RenderSystem::Stop() {
  State& s = S();
  if (s.hook) engine::core::Runtime::RemoveHook(s.hook);
  // Lets a later start install the hook again. The GUI switch and the framesDrawn count survive a
  // stop.
  s.hook = 0;
  s.backend.reset();
  s.kind = BackendKind::None;
  s.lastOverlay.Clear();
  s.hasLastFrame = false;
  s.draws.clear();
  s.stats = {};
}

BackendKind RenderSystem::backend() {
  return S().kind;
}

void RenderSystem::RenderFrame() {
  State& s = S();
  OverlayBatch& overlay = OverlayBatch::frame();
  if (!s.backend) {
    // Emptied even when nothing draws, or submitted commands would pile up until a back end
    // starts.
    overlay.Clear();
    return;
  }
  s.stats = {};
  s.draws.clear();
  DrawScene(s);
  s.backend->DrawOverlay(overlay, Screen::width(), Screen::height());
  s.stats.overlayCommands = int(overlay.commands().size());
  // Keep this frame's overlay for a redraw; the frame batch starts empty for the next frame.
  std::swap(s.lastOverlay, overlay);
  overlay.Clear();
  if (s.gui && gui::active()) s.stats.guiDrawn = gui::RunFrame(Screen::width(), Screen::height());
  s.backend->EndFrame();
  s.hasLastFrame = true;
  s.framesDrawn++;
}

uint64_t RenderSystem::framesDrawn() {
  return S().framesDrawn;
}

// Refers to live state that the next RenderFrame overwrites; copy it to compare frames.
const FrameStats& RenderSystem::lastFrameStats() {
  return S().stats;
}
const std::vector<DrawRecord>& RenderSystem::lastFrameDraws() {
  return S().draws;
}

void RenderSystem::SetGuiPassEnabled(bool enabled) {
  S().gui = enabled;
}
bool RenderSystem::guiPassEnabled() {
  return S().gui;
}

std::vector<uint8_t> RenderSystem::ReadScreenPixels(int& width, int& height) {
  State& s = S();
  if (!s.backend) {
    width = height = 0;
    return {};
  }
  return s.backend->ReadScreen(width, height);
}

// Draws the last frame again from the unchanged scene, its kept overlay and its GUI.
void RedrawLastFrame() {
  State& s = S();
  if (!s.backend) return;
  // DrawScene writes into both, so they are set aside and restored, and a redraw leaves the
  // reported results alone. framesDrawn does not advance, and the kept overlay stays in place for
  // further redraws.
  FrameStats keep = s.stats;
  auto keepDraws = s.draws;
  s.stats = {};
  s.draws.clear();
  DrawScene(s);
  s.backend->DrawOverlay(s.lastOverlay, Screen::width(), Screen::height());
  // Replays the recorded GUI instead of running it again, and only if the frame had drawn one.
  if (keep.guiDrawn) gui::Replay();
  s.backend->EndFrame();
  s.stats = keep;
  s.draws = std::move(keepDraws);
}

void RenderSystem::UploadTexture(const Texture2D& texture) {
  if (S().backend) S().backend->UploadTexture(texture);
}
bool RenderSystem::CreateTarget(RenderTexture& target) {
  // Without a back end creation reports success, so headless callers can carry on.
  return S().backend ? S().backend->CreateTarget(target) : true;
}
void RenderSystem::ReleaseTarget(const RenderTexture& target) {
  if (S().backend) S().backend->ReleaseTarget(target.id());
}
std::vector<uint8_t> RenderSystem::ReadTarget(const RenderTexture& target) {
  return S().backend ? S().backend->ReadTarget(target) : std::vector<uint8_t>{};
}

// ---------------------------------------------------------------- null back end

namespace {
// Overrides only the drawing steps and needsGeometry; uploads, targets and pixel reads fall to the
// Backend defaults.
class NullBackend final : public Backend {
 public:
  explicit NullBackend(bool buildGeometry) : buildGeometry_(buildGeometry) {}
  bool needsGeometry() const override { return buildGeometry_; }
  void BeginFrame(int, int, bool) override {}
  void BeginCamera(const CameraView&) override {}
  void Draw(const CameraView&, const DrawItem&, const Vector3&) override {}
  void EndCamera(const CameraView&) override {}
  void DrawOverlay(const OverlayBatch&, int, int) override {}
  void EndFrame() override {}

 private:
  bool buildGeometry_;
};
}  // namespace

std::unique_ptr<Backend> CreateNullBackend(bool buildGeometry) {
  return std::make_unique<NullBackend>(buildGeometry);
}

}  // namespace engine::render

#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/overlay.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace detail {
struct UiInternals {
  static void SetDepth(Graphic& g, int depth) { g.depth_ = depth; }
  static void SetRenderOrder(Canvas& c, int order) { c.renderOrder_ = order; }
  static bool Fading(const Graphic& g) { return g.fading_; }
  static void StepFade(Graphic& g, float dt, float udt) { g.StepFade(dt, udt); }
};
}  // namespace detail

namespace {
using detail::UiInternals;

struct UiState {
  std::vector<core::Ref<Canvas>> canvases;
  std::vector<core::Ref<Canvas>> drawOrder;
  std::vector<DrawnGraphic> drawn;
  std::vector<core::Ref<Graphic>> fading;
  std::vector<core::Ref<Graphic>> fadingNow;  // the ones being stepped this frame
  uint64_t hierarchySeen = 0;
  Vector2 screenSeen{0, 0};
  bool dirty = true;
  bool installed = false;
  bool submit = true;
  bool updating = false;
  bool resetHooked = false;
  // What each drawn graphic (by its index in `drawn`) submitted last frame, in its canvas's
  // space and tinted. Most of an interface stands still from one frame to the next; its
  // vertices are then copied as they are instead of being transformed again.
  struct Submitted {
    const Graphic* graphic = nullptr;
    uint64_t placement = 0;  // the transform's ownChangeStamp() when scaleY was read
    float scaleY = 1;        // of the world scale (overlay canvases)
    uint64_t meshRevision = 0;
    Matrix4x4 matrix{0.0f};
    Vector4 tint{0.0f};
    bool inWorld = false;
    struct Part {
      std::vector<render::OverlayVertex> vertices;
      Rect bounds;
    };
    std::vector<Part> parts;  // one per mesh part
  };
  std::vector<Submitted> submitted;
  // Masks met by the last walk, parents before children; each drawn graphic points at the
  // innermost one above it. Their rectangles are refreshed at every update (content scrolls
  // under a still mask, a mask moves with its layout) without walking the tree again.
  struct ClipNode {
    core::Ref<RectMask2D> mask;
    int parent = -1;
    Matrix4x4 toUnit{1.0f};
    std::optional<Rect> rect;
  };
  std::vector<ClipNode> clips;
  std::vector<int> drawnClip;  // per drawn graphic
  std::vector<Canvas*> units;  // scratch of the draw-order build
};

UiState& S() {
  static UiState s;
  if (!s.resetHooked) {
    s.resetHooked = true;
    core::Runtime::AddResetCallback([] {
      UiState& st = S();
      st.canvases.clear();
      st.drawOrder.clear();
      st.drawn.clear();
      st.drawnClip.clear();
      st.submitted.clear();
      st.clips.clear();
      st.fading.clear();
      st.hierarchySeen = 0;
      st.dirty = true;
      st.updating = false;
    });
  }
  return s;
}

// Places every root overlay canvas over the screen with its scaler's factor.
void ApplyScreen(UiState& s) {
  Vector2 screen = UiSystem::screenSize();
  s.screenSeen = screen;
  // By index: placing a canvas adds none, but the list may still grow under us.
  for (size_t i = 0; i < s.canvases.size(); ++i) {
    Canvas* c = s.canvases[i].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (c->renderMode() != RenderMode::ScreenSpaceOverlay) continue;
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
      scaler->Apply();
    c->PlaceOnScreen(screen);
  }
}

struct WalkContext {
  UiState* s;
  Canvas* unit;
  Matrix4x4 toUnit;
  int* depth;
};

std::optional<Rect> MaskRectInUnitSpace(const RectMask2D& mask, const Matrix4x4& toUnit);

void RefreshClips(UiState& s) {
  for (auto& node : s.clips) {
    std::optional<Rect> r;
    if (RectMask2D* m = node.mask.get(); m && m->isActiveAndEnabled())
      r = MaskRectInUnitSpace(*m, node.toUnit);
    if (node.parent >= 0) {
      const auto& pr = s.clips[size_t(node.parent)].rect;
      if (pr) r = r ? r->Intersect(*pr) : *pr;
    }
    node.rect = r;
  }
  for (size_t i = 0; i < s.drawn.size(); ++i) {
    int c = s.drawnClip[i];
    s.drawn[i].clip = c >= 0 ? s.clips[size_t(c)].rect : std::nullopt;
  }
}

std::optional<Rect> MaskRectInUnitSpace(const RectMask2D& mask, const Matrix4x4& toUnit) {
  auto* rt = mask.GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  Vector4 pad = mask.padding();
  Rect r = rt->rect();
  Rect inner = Rect::MinMax(r.xMin() + pad.x, r.yMin() + pad.y, r.xMax() - pad.z, r.yMax() - pad.w);
  const Matrix4x4& m = rt->transform().localToWorldMatrix();
  Vector2 lo(1e30f), hi(-1e30f);
  Vector2 corners[4] = {inner.min(), Vector2(inner.xMin(), inner.yMax()), inner.max(),
                        Vector2(inner.xMax(), inner.yMin())};
  for (Vector2 c : corners) {
    Vector3 p = math::TransformPoint(toUnit, math::TransformPoint(m, Vector3(c, 0)));
    lo = glm::min(lo, Vector2(p));
    hi = glm::max(hi, Vector2(p));
  }
  if (hi.x < lo.x) hi.x = lo.x;
  if (hi.y < lo.y) hi.y = lo.y;
  return Rect::MinMax(lo, hi);
}

const std::vector<std::unique_ptr<core::Component>> kNoComponents;

void Walk(core::GameObject* g, WalkContext& ctx, int clip, float alpha) {
  if (!g->alive() || !g->activeInHierarchy()) return;
  if (g != ctx.unit->gameObject()) {
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting()) return;
  }
  // Most objects carry neither a group nor a mask, and many no graphic: the remembered lookups
  // answer that without a cast per component.
  const bool groupsOrMasks = g->GetComponent<CanvasGroup>() || g->GetComponent<RectMask2D>();
  for (auto& c : groupsOrMasks ? g->components() : kNoComponents) {
    if (!c->alive()) continue;
    if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled()) {
      alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
    } else if (auto* mask = dynamic_cast<RectMask2D*>(c.get()); mask && mask->enabled()) {
      UiState::ClipNode node;
      node.mask = mask;
      node.parent = clip;
      node.toUnit = ctx.toUnit;
      ctx.s->clips.push_back(node);
      clip = int(ctx.s->clips.size()) - 1;
    }
  }
  for (auto& c : g->GetComponent<Graphic>() ? g->components() : kNoComponents) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (!graphic || !graphic->alive() || !graphic->enabled()) continue;
    int depth = (*ctx.depth)++;
    UiInternals::SetDepth(*graphic, depth);
    ctx.s->drawn.push_back(DrawnGraphic{graphic, ctx.unit, depth, std::nullopt, alpha});
    ctx.s->drawnClip.push_back(clip);
  }
  core::Transform& t = g->transform();
  for (size_t i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject(), ctx, clip, alpha);
}

Matrix4x4 UnitSpace(const Canvas* unit) {
  if (unit->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) return Matrix4x4(1.0f);
  return glm::inverse(unit->transform().localToWorldMatrix());
}

// Whether `a` comes before `b` in a depth-first walk of the loaded scenes (the persistent
// scene last), found from where their ancestor chains part instead of walking every object.
bool HierarchyPrecedes(const core::GameObject* a, const core::GameObject* b) {
  auto depthOf = [](const core::GameObject* g) {
    size_t d = 0;
    for (; g->parent(); g = g->parent()) ++d;
    return d;
  };
  size_t da = depthOf(a), db = depthOf(b);
  const core::GameObject* x = a;
  const core::GameObject* y = b;
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  if (x == y) return a != b && x == a;  // an ancestor comes before what lies under it
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  if (x->parent()) return x->transform().GetSiblingIndex() < y->transform().GetSiblingIndex();
  const core::Scene* sx = x->scene();
  const core::Scene* sy = y->scene();
  if (sx != sy) return core::SceneManager::LoadOrder(sx) < core::SceneManager::LoadOrder(sy);
  return x->transform().GetSiblingIndex() < y->transform().GetSiblingIndex();
}

void BuildDrawOrder(UiState& s) {
  for (auto& d : s.drawn)
    if (Graphic* g = d.graphic.get()) UiInternals::SetDepth(*g, -1);
  s.drawn.clear();
  s.drawnClip.clear();
  s.clips.clear();
  s.drawOrder.clear();
  std::vector<Canvas*>& units = s.units;
  units.clear();
  for (auto& ref : s.canvases) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->drawingCanvas() != c) continue;
    units.push_back(c);
  }
  if (units.empty()) return;
  std::stable_sort(units.begin(), units.end(), [](const Canvas* a, const Canvas* b) {
    bool overlayA = a->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay;
    bool overlayB = b->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay;
    if (overlayA != overlayB) return overlayB;
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    return HierarchyPrecedes(a->gameObject(), b->gameObject());
  });
  int depth = 0;
  int renderOrder = 0;
  for (Canvas* unit : units) {
    UiInternals::SetRenderOrder(*unit, renderOrder++);
    s.drawOrder.emplace_back(unit);
    WalkContext ctx{&s, unit, UnitSpace(unit), &depth};
    // Canvas groups above a nested canvas still count.
    float alpha = 1;
    for (core::GameObject* p = unit->gameObject()->parent(); p; p = p->parent()) {
      if (auto* group = p->GetComponent<CanvasGroup>(); group && group->enabled()) {
        alpha *= group->alpha();
        if (group->ignoreParentGroups()) break;
      }
    }
    Walk(unit->gameObject(), ctx, -1, alpha);
  }
}

bool CanvasTreesChangedSince(const UiState& s, uint64_t version) {
  if (core::Runtime::hierarchyVersion() == version) return false;
  for (auto& ref : s.canvases)
    if (Canvas* c = ref.get(); c && c->gameObject()->HierarchyChangedSince(version)) return true;
  return false;
}

// One mesh part's vertices in the drawing canvas's space, tinted, and the box around them.
void PlaceVertices(const UiMeshPart& part, const Matrix4x4& m, Vector4 tint, bool inWorld,
                   UiState::Submitted::Part& out) {
  out.vertices.clear();
  Vector2 lo(1e30f), hi(-1e30f);
  for (const UiVertex& v : part.vertices) {
    Vector3 p = math::TransformPoint(m, Vector3(v.position, 0));
    lo = glm::min(lo, Vector2(p));
    hi = glm::max(hi, Vector2(p));
    // A world-space canvas keeps each graphic's depth: a child moved or turned out of the
    // canvas plane (a bar over a crate) stands where it was put.
    out.vertices.push_back(
        render::OverlayVertex{Vector3(p.x, p.y, inWorld ? p.z : 0.0f), v.uv, v.color * tint});
  }
  out.bounds = Rect::MinMax(lo, hi);
}

// Asks for every cache line of an object that is about to be read.
void Prefetch(const void* object, size_t size) {
  if (!object) return;
  const char* p = static_cast<const char*>(object);
  for (size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(p + offset);
}

// The pixel scale a graphic's mesh is built for, from its world scale (overlay canvases) or
// its canvas's scale factor.
float PixelScaleFrom(float base) {
  if (!(base > 1e-4f) || !std::isfinite(base)) return 1.0f;
  // Quarter steps of an octave: text stays crisp without a new raster for every small scale.
  float q = std::round(std::log2(base) * 4.0f) / 4.0f;
  return std::pow(2.0f, q);
}

}  // namespace

Vector2 UiSystem::screenSize() {
  return Vector2(float(render::Screen::width()), float(render::Screen::height()));
}

void UiSystem::Install() {
  UiState& s = S();
  if (s.installed) return;
  s.installed = true;
  core::Runtime::AddHook(
      core::FramePhase::PlatformEvents, [] { ApplyScreen(S()); }, 500);
  core::Runtime::AddHook(
      core::FramePhase::Render,
      [] {
        UiState& st = S();
        float dt = core::Time::deltaTime();
        float udt = core::Time::unscaledDeltaTime();
        // Stepping a fade may start another: those wait in the emptied list for the next frame.
        std::swap(st.fading, st.fadingNow);
        st.fading.clear();
        for (auto& ref : st.fadingNow) {
          if (Graphic* g = ref.get()) {
            UiInternals::StepFade(*g, dt, udt);
            if (UiInternals::Fading(*g)) st.fading.push_back(ref);
          }
        }
        st.fadingNow.clear();
        UpdateCanvases();
        if (st.submit) Submit(render::OverlayBatch::frame());
      },
      render::kSceneRenderHookOrder - 100);
}

void UiSystem::SetSubmitEnabled(bool on) {
  S().submit = on;
}

void UiSystem::AddCanvas(Canvas* c) {
  UiState& s = S();
  for (auto& r : s.canvases)
    if (r.get() == c) return;
  s.canvases.emplace_back(c);
  s.dirty = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
  UiState& s = S();
  s.canvases.erase(std::remove_if(s.canvases.begin(), s.canvases.end(),
                                  [&](auto& r) { return !r || r.get() == c; }),
                   s.canvases.end());
  s.dirty = true;
}

void UiSystem::MarkDirty() {
  S().dirty = true;
}

void UiSystem::AddFading(Graphic* g) {
  UiState& s = S();
  for (auto& r : s.fading)
    if (r.get() == g) return;
  s.fading.emplace_back(g);
}

void UiSystem::UpdateCanvases() {
  UiState& s = S();
  if (s.updating) return;
  s.updating = true;
  ApplyScreen(s);
  // Objects come and go every frame in play (shots, effects); only changes within a canvas's
  // tree or along its ancestors concern what the canvases draw.
  bool treesChanged = false;
  // The canvases scanned below need scanning again only if the layout pass moves something.
  const uint64_t scanned = core::Runtime::hierarchyVersion();
  if (scanned != s.hierarchySeen) {
    // Rectangles may have moved between parents, children may have come or gone.
    for (auto& ref : s.canvases) {
      Canvas* c = ref.get();
      if (!c || !c->gameObject()->HierarchyChangedSince(s.hierarchySeen)) continue;
      treesChanged = true;
      if (c->isActiveAndEnabled() && c->isRootCanvas())
        if (auto* rt = c->rectTransform()) rt->SyncSubtree();
    }
    LayoutRebuilder::MarkControllersChangedSince(s.hierarchySeen);
  }
  LayoutRebuilder::RebuildPending();
  // The draw order only changes with a canvas's tree or a canvas, graphic, group or mask
  // change; otherwise the last walk stands and only the clip rectangles are refreshed.
  if (s.dirty || treesChanged ||
      (core::Runtime::hierarchyVersion() != scanned && CanvasTreesChangedSince(s, s.hierarchySeen)))
    BuildDrawOrder(s);
  RefreshClips(s);
  s.hierarchySeen = core::Runtime::hierarchyVersion();
  s.dirty = false;
  s.updating = false;
}

void UiSystem::EnsureUpToDate() {
  UiState& s = S();
  if (s.dirty || LayoutRebuilder::hasPending() || screenSize() != s.screenSeen ||
      CanvasTreesChangedSince(s, s.hierarchySeen))
    UpdateCanvases();
}

const std::vector<DrawnGraphic>& UiSystem::drawnGraphics() {
  return S().drawn;
}

const std::vector<core::Ref<Canvas>>& UiSystem::drawOrder() {
  return S().drawOrder;
}

void UiSystem::Submit(render::OverlayBatch& batch) {
  UiState& s = S();
  s.submitted.resize(s.drawn.size());
  const Canvas* currentUnit = nullptr;
  bool inWorld = false;
  Matrix4x4 toUnit(1.0f);
  const size_t count = s.drawn.size();
  for (size_t i = 0; i < count; ++i) {
    // Graphics, their objects and their meshes are separate allocations, seldom in cache when a
    // frame starts: ask for a graphic well ahead, then for its object and mesh once the graphic
    // has arrived.
    if (i + 8 < count) Prefetch(s.drawn[i + 8].graphic.get(), sizeof(Graphic));
    if (i + 4 < count) {
      if (const Graphic* ahead = s.drawn[i + 4].graphic.get()) {
        // The active flag shares the transform's first line.
        Prefetch(&ahead->gameObject()->transform(), sizeof(core::Transform));
        if (!ahead->mesh_.parts().empty())
          Prefetch(ahead->mesh_.parts().data(), sizeof(UiMeshPart));
      }
    }
    const DrawnGraphic& d = s.drawn[i];
    Graphic* g = d.graphic.get();
    Canvas* unit = d.canvas.get();
    if (!g || !unit || !g->isActiveAndEnabled()) continue;
    if (unit != currentUnit) {
      currentUnit = unit;
      bool world = unit->rootCanvas()->renderMode() == RenderMode::WorldSpace;
      toUnit = UnitSpace(unit);
      if (world) {
        batch.BeginWorldSpace(unit->eventCamera(), unit->transform().localToWorldMatrix(), true);
        inWorld = true;
      } else if (inWorld) {
        batch.BeginScreenSpace();
        inWorld = false;
      }
    }
    Color c = g->drawColor();
    float alpha = c.a * d.alpha;
    if (alpha <= 0) continue;
    Vector4 tint(c.r, c.g, c.b, alpha);
    // Transforms are current here: setters write them at once and the update placed
    // re-parented rectangles.
    UiState::Submitted& done = s.submitted[i];
    const core::Transform& t = g->transform();
    Matrix4x4 m = toUnit * t.localToWorldMatrix();
    float base = unit->scaleFactor();
    if (unit->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) {
      // The world scale holds while the transform's own stamp, read right after its
      // placement, does.
      if (done.graphic != g || done.placement != t.ownChangeStamp()) {
        done.scaleY = std::fabs(t.lossyScale().y);
        done.placement = t.ownChangeStamp();
      }
      base = done.scaleY;
    }
    const UiMesh& mesh = g->GetMesh(PixelScaleFrom(base));
    if (done.graphic != g || done.meshRevision != g->meshRevision_ || done.matrix != m ||
        done.tint != tint || done.inWorld != inWorld) {
      done.graphic = g;
      done.meshRevision = g->meshRevision_;
      done.matrix = m;
      done.tint = tint;
      done.inWorld = inWorld;
      done.parts.resize(mesh.parts().size());
      for (size_t k = 0; k < mesh.parts().size(); ++k)
        PlaceVertices(mesh.parts()[k], m, tint, inWorld, done.parts[k]);
    }
    for (size_t k = 0; k < mesh.parts().size(); ++k) {
      const UiMeshPart& part = mesh.parts()[k];
      const UiState::Submitted::Part& placed = done.parts[k];
      if (part.indices.empty()) continue;
      if (d.clip && !d.clip->Overlaps(placed.bounds)) continue;
      const Rect* clip = d.clip ? &*d.clip : nullptr;
      batch.DrawTriangles(placed.vertices, part.indices, part.texture.get(), clip);
    }
  }
  if (inWorld) batch.BeginScreenSpace();
}

}  // namespace engine::ui

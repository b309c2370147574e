/*
 * Keeps an enabled canvas registered with the UI system, finds the canvas that roots, scales or
 * draws it, and fits a root overlay canvas to the screen. CanvasScaler turns the screen size into
 * a factor and hands it to Canvas::SetScaleFactor, which stores it and calls PlaceOnScreen to
 * write the transform and rectangle. Ancestors are searched on each query and no root is cached,
 * so enabling, disabling or reparenting a canvas shows at the next call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Canvas::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UiSystem::Install();
  UiSystem::AddCanvas(this);
  if (isRootCanvas() && renderMode_ == RenderMode::ScreenSpaceOverlay) {
    // The scaler goes first so that the placement uses its factor. SetScaleFactor returns early on
    // an unchanged factor, so the placement below is still needed.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
      scaler->Apply();
    PlaceOnScreen(UiSystem::screenSize());
  }
}

void Canvas::OnDisable() {
  UiSystem::RemoveCanvas(this);
}

void Canvas::SetRenderMode(RenderMode mode) {
  if (renderMode_ == mode) return;
  renderMode_ = mode;
  UiSystem::MarkDirty();
  if (!isRootCanvas()) return;
  if (mode == RenderMode::ScreenSpaceOverlay) {
    // A disabled canvas is left alone here; OnEnable places it later.
    if (isActiveAndEnabled()) PlaceOnScreen(UiSystem::screenSize());
  } else {
    // Leave the screen placement behind: a new world-space canvas starts at its parent's
    // origin at unit scale, sized as it was in canvas units.
    transform().SetLocalPosition(Vector3(0, 0, 0));
    transform().SetLocalScale(Vector3(1, 1, 1));
  }
}

void Canvas::SetSortingOrder(int order) {
  if (sortingOrder_ == order) return;
  sortingOrder_ = order;
  UiSystem::MarkDirty();
}

void Canvas::SetOverrideSorting(bool on) {
  if (overrideSorting_ == on) return;
  overrideSorting_ = on;
  UiSystem::MarkDirty();
}

void Canvas::SetWorldCamera(render::Camera* camera) {
  worldCamera_ = camera;
}

render::Camera* Canvas::eventCamera() const {
  // Mode and camera come from the root, so whatever a nested canvas holds itself is ignored.
  const Canvas* root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (render::Camera* c = root->worldCamera_.get()) return c;
  return render::Camera::main();
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // The call goes one level deep at most, because the outermost canvas is its own root.
  return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::SetScaleFactor(float factor) {
  // The negated test also catches NaN, which fails every comparison. The stored factor thus stays
  // positive and finite, and PlaceOnScreen can divide by it.
  if (!(factor > 0) || !std::isfinite(factor)) factor = 1.0f;
  if (scaleFactor_ == factor) return;
  scaleFactor_ = factor;
  UiSystem::MarkDirty();
  if (isActiveAndEnabled() && isRootCanvas() && renderMode_ == RenderMode::ScreenSpaceOverlay)
    PlaceOnScreen(UiSystem::screenSize());
}

// Only enabled canvases above count, so a nested canvas becomes a root while all those above it
// are disabled.
bool Canvas::isRootCanvas() const {
  for (core::GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // The walk does not stop at a match: the last one found is the outermost.
  for (core::GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return const_cast<Canvas*>(root);
}

Canvas* Canvas::drawingCanvas() const {
  if (overrideSorting_ || isRootCanvas()) return const_cast<Canvas*>(this);
  for (core::GameObject* p = gameObject()->parent(); p; p = p->parent()) {
    auto* c = p->GetComponent<Canvas>();
    if (c && c->enabled() && (c->overrideSorting_ || c->isRootCanvas())) return c;
  }
  return const_cast<Canvas*>(this);
}

// On a 1920x1080 screen with factor 1.5, a parentless canvas gets local scale 1.5, size 1280x720
// and centre (960, 540). Under a parent of world scale 2 the local scale is 0.75, which again
// gives 1.5 in the world.
void Canvas::PlaceOnScreen(Vector2 screen) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float s = scaleFactor_;
  core::Transform& t = transform();
  Vector3 parentScale(1, 1, 1);
  if (core::Transform* p = t.parent()) parentScale = p->lossyScale();
  // A parent axis scaled to almost nothing counts as 1, which avoids dividing by zero.
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
  Vector3 scale(s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z));
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (t.parent()) {
    // World values override the parent's own placement; without a parent, the anchored position
    // below centres the canvas.
    t.SetRotation(math::Identity());
    t.SetPosition(Vector3(screen * 0.5f, 0));
  } else {
    if (t.localRotation() != math::Identity()) t.SetLocalRotation(math::Identity());
  }
  Vector2 size = screen / s;
  // With both anchors at one point, sizeDelta is the full size. The comparison skips the write
  // when the rectangle already fits.
  if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0) ||
      rt->pivot() != Vector2(0.5f, 0.5f) || rt->sizeDelta() != size ||
      (!t.parent() && rt->anchoredPosition() != screen * 0.5f)) {
    rt->Set(Vector2(0, 0), Vector2(0, 0), Vector2(0.5f, 0.5f),
            t.parent() ? rt->anchoredPosition() : screen * 0.5f, size);
  }
}

void Canvas::ForceUpdateCanvases() {
  UiSystem::UpdateCanvases();
}

// ---------------------------------------------------------------- scaler

void CanvasScaler::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<Canvas>()) g.AddComponent<Canvas>();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode,
                                       float match) {
  // Rejects NaN too, and keeps the divisions and logarithms below defined.
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  float rw = screen.x / reference.x;
  float rh = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      float m = std::clamp(match, 0.0f, 1.0f);
      float logW = std::log2(rw);
      float logH = std::log2(rh);
      // Ratios 2 and 0.5 have logarithms 1 and -1, so a match of 0.5 gives 2^0 = 1, where a linear
      // blend would give 1.25.
      return std::pow(2.0f, logW + (logH - logW) * m);
    }
    case ScreenMatchMode::Expand:
      // The smaller ratio keeps the canvas at least as large as the reference on both axes; the
      // larger one, used by Shrink, keeps it at most that large.
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
  }
  return 1.0f;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
  return ComputeScaleFactor(screen, referenceResolution_, matchMode_, match_);
}

void CanvasScaler::Apply() {
  auto* canvas = GetComponent<Canvas>();
  // For a nested or world-space canvas nothing is written, and the canvas keeps its last factor.
  if (!canvas || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay) return;
  canvas->SetScaleFactor(ComputeScaleFactor(UiSystem::screenSize()));
}

void CanvasScaler::OnDisable() {
  if (auto* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
  mode_ = mode;
  // The setters store their value even while inactive; OnEnable applies it then.
  if (isActiveAndEnabled()) Apply();
}
void CanvasScaler::SetScaleFactor(float f) {
  scaleFactor_ = f > 0 ? f : 1.0f;
  if (isActiveAndEnabled()) Apply();
}
void CanvasScaler::SetReferenceResolution(Vector2 r) {
  referenceResolution_ = r;
  if (isActiveAndEnabled()) Apply();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
  matchMode_ = m;
  if (isActiveAndEnabled()) Apply();
}
void CanvasScaler::SetMatchWidthOrHeight(float m) {
  match_ = std::clamp(m, 0.0f, 1.0f);
  if (isActiveAndEnabled()) Apply();
}

}  // namespace engine::ui

/*
 * Keeps the state shared by everything drawn on a canvas: the tint and its fade, the dirty marks
 * for layout and geometry, and the test that lets filters refuse a pointer hit. CrossFadeColor
 * registers the graphic with UiSystem, and StepFade then moves the tint until the fade ends.
 * Geometry is rebuilt lazily, when GetMesh finds it marked dirty or built for another pixel scale
 * that matters.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/raycast_filter.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Graphic::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}

// Tint, fade, depth and mesh are not copied, so a copy starts untinted, undrawn and with its
// geometry still to build.
Graphic::Graphic(const Graphic& other)
    : core::Component(other),
      IRectDimensionsListener(other),
      ILayoutElement(other),
      color_(other.color_),
      raycastTarget_(other.raycastTarget_),
      raycastPadding_(other.raycastPadding_) {}

Graphic::~Graphic() = default;

Canvas* Graphic::canvas() const {
  return GetComponentInParent<Canvas>(true);
}

void Graphic::SetTint(Color c) {
  // A fade left running would overwrite the new tint at its next step.
  fading_ = false;
  tint_ = c;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  // Also guarantees a positive duration for the division in StepFade.
  if (duration <= 0 || !isActiveAndEnabled()) {
    SetTint(target);
    return;
  }
  // Repeating the call for the same target lets the running fade finish instead of restarting it;
  // the new duration is ignored.
  if (fading_ && fadeTo_ == target) return;
  // Starting from the present tint avoids a jump when one fade interrupts another.
  fadeFrom_ = tint_;
  fadeTo_ = target;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeUnscaled_ = ignoreTimeScale;
  fading_ = true;
  UiSystem::AddFading(this);
}

void Graphic::StepFade(float scaledDt, float unscaledDt) {
  if (!fading_) return;
  fadeElapsed_ += fadeUnscaled_ ? unscaledDt : scaledDt;
  // With a duration of 0.2, 0.05 seconds elapsed gives t = 0.25; the clamp stops a long frame from
  // overshooting.
  float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
  tint_ = Lerp(fadeFrom_, fadeTo_, t);
  if (t >= 1.0f) fading_ = false;
}

void Graphic::SetLayoutDirty() {
  if (!gameObject() || !isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnEnable() {
  UiSystem::MarkDirty();
  SetAllDirty();
}

void Graphic::OnDisable() {
  UiSystem::MarkDirty();
  depth_ = -1;
  // A fade cut short by disabling jumps to its end colour.
  if (fading_) {
    fading_ = false;
    tint_ = fadeTo_;
  }
  // Called directly because SetLayoutDirty does nothing for an inactive graphic.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnRectTransformDimensionsChange() {
  SetVerticesDirty();
}

// Climbs from this object through its parents and fails at the first filter that refuses the
// point. It does not test the point against the rectangle itself.
bool Graphic::Raycast(Vector2 screenPoint, const render::Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (const core::GameObject* g = gameObject(); g;) {
    bool continueTraversal = true;
    for (auto& c : g->components()) {
      if (!c->alive()) continue;
      // A canvas with its own sorting ends the climb, but the other components on its object are
      // still asked.
      if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && cv->overrideSorting())
        continueTraversal = false;
      auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c.get());
      if (!filter) continue;
      bool valid = true;
      if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
        if (!group->enabled()) continue;
        // This group is still asked, while groups met after it are skipped; filters of other kinds
        // keep counting.
        if (!ignoreParentGroups && group->ignoreParentGroups()) {
          ignoreParentGroups = true;
          valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
        } else if (!ignoreParentGroups) {
          valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
        }
      } else {
        valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
      }
      if (!valid) return false;
    }
    g = continueTraversal ? g->parent() : nullptr;
  }
  return true;
}

const UiMesh& Graphic::GetMesh(float pixelScale) {
  bool scaleChanged = usesPixelScale() && pixelScale != meshScale_;
  if (meshDirty_ || scaleChanged) {
    mesh_.Clear();
    OnPopulateMesh(mesh_, pixelScale);
    // One counter serves all graphics and starts at 1, leaving 0 for a mesh not built yet.
    static uint64_t revisions = 0;
    meshRevision_ = ++revisions;
    meshDirty_ = false;
    meshScale_ = pixelScale;
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(UiMesh& mesh, float) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  mesh.AddRect(mesh.PartFor(nullptr), rt->rect(), Rect(0, 0, 1, 1));
}

}  // namespace engine::ui

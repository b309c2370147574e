/*
 * Passes group and mask changes on to the UI below them. Most setters ignore an unchanged value
 * and otherwise mark the UI dirty; interaction changes, like enabling or disabling a group, also
 * go through Changed, which notifies the selectables underneath. GroupsAllowInteraction answers in
 * the other direction, walking up from an object.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/ui/rect_utility.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  if (alpha_ == a) return;
  alpha_ = a;
  UiSystem::MarkDirty();
}

void CanvasGroup::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
  if (ignoreParentGroups_ == on) return;
  ignoreParentGroups_ = on;
  Changed();
}

void CanvasGroup::Changed() {
  UiSystem::MarkDirty();
  if (!gameObject()) return;
  // Selectables below show their new state at once.
  std::vector<Selectable*> below;
  gameObject()->GetComponentsInChildren(below, false);
  for (Selectable* s : below) s->OnCanvasGroupChanged();
}

bool CanvasGroup::GroupsAllowInteraction(const core::GameObject* object) {
  for (const core::GameObject* g = object; g; g = g->parent()) {
    bool stop = false;
    // An object may carry several groups, so all its components are looked at.
    for (auto& c : g->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->alive() || !group->enabled()) continue;
      // Comes before the ignore flag: a group that is not interactable blocks even when it ignores
      // its parents.
      if (!group->interactable_) return false;
      if (group->ignoreParentGroups_) stop = true;
    }
    // Stops only after the whole object is checked, so a second group on it still counts.
    if (stop) break;
  }
  return true;
}

void RectMask2D::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<RectTransform>()) g.AddComponent<RectTransform>();
}

void RectMask2D::SetPadding(Vector4 p) {
  padding_ = p;
}

void RectMask2D::OnEnable() {
  UiSystem::MarkDirty();
}
void RectMask2D::OnDisable() {
  UiSystem::MarkDirty();
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const render::Camera* cam) const {
  // A disabled mask rejects no hits.
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(GetComponent<RectTransform>(),
                                                            screenPoint, cam, padding_);
}

}  // namespace engine::ui

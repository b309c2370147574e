#pragma once
// Canvas groups fade, disable and un-hit whole subtrees; rect masks clip them.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/raycast_filter.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// alpha multiplies the drawn alpha of every graphic below (groups multiply down the tree);
// interactable false makes every selectable below non-interactable; blocksRaycasts false lets
// pointer rays pass through every graphic below. ignoreParentGroups makes the group ignore
// the groups above it.
class CanvasGroup : public core::Component, public ICanvasRaycastFilter {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on);

  bool IsRaycastLocationValid(Vector2, const render::Camera*) const override {
    return blocksRaycasts_;
  }

  // Whether the groups above and on `object` allow interaction.
  static bool GroupsAllowInteraction(const core::GameObject* object);

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips the graphics of its subtree (its own included) to its rectangle, and rejects pointer
// hits outside it. Rotated masks clip to their screen-aligned bounds.
class RectMask2D : public core::Component, public ICanvasRaycastFilter {
 public:
  static void AddRequired(core::GameObject& g);
  RectMask2D() = default;
  RectMask2D(const RectMask2D&) = default;

  // Softening or growing of the clip, in the rectangle's units (left, bottom, right, top).
  Vector4 padding() const { return padding_; }
  void SetPadding(Vector4 p);

  bool IsRaycastLocationValid(Vector2 screenPoint, const render::Camera* cam) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector4 padding_{0, 0, 0, 0};
};

}  // namespace engine::ui

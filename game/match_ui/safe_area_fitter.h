#pragma once
// Fits its rectangle to the safe area of the screen, and fits again whenever the screen size or
// the safe area changes. Its landscape hint shows while touch controls are played in portrait.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"
#include "engine/ui/rect_transform.h"

namespace brasswold::match_ui {

class SafeAreaFitter : public engine::core::Component {
 public:
  SafeAreaFitter() = default;
  SafeAreaFitter(const SafeAreaFitter& other);

  // Authored; may be none.
  engine::core::Ref<engine::core::GameObject> landscapeHint;

  void Fit();

  void OnEnable() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  engine::core::Ref<engine::ui::RectTransform> rect_;
  engine::render::Rect previousSafeArea_;
  int previousWidth_ = 0;
  int previousHeight_ = 0;
};

}  // namespace brasswold::match_ui

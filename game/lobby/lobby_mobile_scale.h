#pragma once
// Enlarges a lobby panel while the game is presented for touch on a landscape screen, and moves
// it in from its corner by a fixed inset, so thumbs reach it; restores it otherwise.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"

namespace brasswold::lobby {

class LobbyMobileScale : public engine::core::Component {
 public:
  static constexpr float kMinimumTouchScale = 1.15f;
  static constexpr float kMaximumTouchScale = 1.25f;

  // Authored.
  float landscapeTouchScale = 1.2f;
  engine::Vector2 mobileInset{16, 16};  // canvas units

  // The factor a panel takes: `factor` held to 1.15..1.25 on a landscape screen in touch
  // presentation, else 1.
  static float ScaleFor(bool touch, int width, int height, float factor);

  // Refits to the current screen and presentation.
  void Fit();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::core::Ref<engine::ui::RectTransform> rect_;
  engine::Vector3 originalScale_{1, 1, 1};
  engine::Vector2 originalPosition_{0, 0};
  int width_ = 0;
  int height_ = 0;
  engine::core::Subscription presentationChanged_;
};

}  // namespace brasswold::lobby

/*
 * Scales and shifts a panel from the values it had in Awake. Fit runs on enable, on a presentation
 * change and, through LateUpdate, when the screen size differs from the one last fitted; OnDisable
 * puts the saved values back. Without a RectTransform nothing is changed.
 */
#include "game/lobby/lobby_mobile_scale.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "game/input/input_presentation_service.h"

namespace brasswold::lobby {

float LobbyMobileScale::ScaleFor(bool touch, int width, int height, float factor) {
  // A square screen counts as portrait. With touch, a factor of 1.5 becomes 1.25 at 1920 x 1080
  // and 1 at 1080 x 1920.
  if (!touch || height >= width) return 1.0f;
  return std::clamp(factor, kMinimumTouchScale, kMaximumTouchScale);
}

void LobbyMobileScale::Awake() {
  rect_ = GetComponent<engine::ui::RectTransform>();
  if (engine::ui::RectTransform* rect = rect_.get()) {
    originalScale_ = transform().localScale();
    originalPosition_ = rect->anchoredPosition();
  }
}

void LobbyMobileScale::OnEnable() {
  presentationChanged_ = input::InputPresentationService::Changed().Subscribe([this] { Fit(); });
  Fit();
}

void LobbyMobileScale::OnDisable() {
  presentationChanged_.Reset();
  if (engine::ui::RectTransform* rect = rect_.get()) {
    transform().SetLocalScale(originalScale_);
    rect->SetAnchoredPosition(originalPosition_);
  }
}

void LobbyMobileScale::LateUpdate() {
  if (engine::render::Screen::width() != width_ || engine::render::Screen::height() != height_)
    Fit();
}

void LobbyMobileScale::Fit() {
  engine::ui::RectTransform* rect = rect_.get();
  if (!rect) return;
  width_ = engine::render::Screen::width();
  height_ = engine::render::Screen::height();
  const float s =
      ScaleFor(input::InputPresentationService::IsTouch(), width_, height_, landscapeTouchScale);
  // Starting from the saved scale, not the present one, keeps repeated fits from multiplying up.
  transform().SetLocalScale(originalScale_ * s);
  // A touch factor is at least 1.15, so s above 1 marks the enlarged case. An inset of 16, 16 adds
  // 16 to x and takes 16 from y.
  rect->SetAnchoredPosition(s > 1.0f
                                ? originalPosition_ + engine::Vector2(mobileInset.x, -mobileInset.y)
                                : originalPosition_);
}

}  // namespace brasswold::lobby

/*
 * Adjusts a graphic's hit padding at the end of each frame, and offers two static tests for
 * pointer handlers. Awake saves the authored padding, from which EndOfFrame computes the new one
 * and which it or OnDisable puts back.
 */
#include "game/match_ui/touch_target.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/math/vector_math.h"
#include "engine/ui/rect_utility.h"
#include "game/input/input_presentation_service.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

}  // namespace

// The graphic and its padding are not copied; the copy's own Awake reads them.
TouchTarget::TouchTarget(const TouchTarget& other)
    : Component(other), minimumLogicalSize(other.minimumLogicalSize) {}

void TouchTarget::Awake() {
  graphic_ = GetComponent<engine::ui::Graphic>();
  if (engine::ui::Graphic* graphic = graphic_.get()) originalPadding_ = graphic->raycastPadding();
}

void TouchTarget::EndOfFrame() {
  engine::ui::Graphic* graphic = graphic_.get();
  if (!graphic) return;
  if (!input::InputPresentationService::IsTouch()) {
    graphic->SetRaycastPadding(originalPadding_);
    return;
  }
  const engine::ui::RectTransform* rect = graphic->rectTransform();
  if (!rect) return;
  const float size = minimumLogicalSize * input::WebInputEnvironment::PixelsPerLogicalUnit();
  const Vector3 scale = rect->absoluteWorldScale();
  // The floor avoids a division by zero for a control scaled down to nothing.
  const float sx = std::max(scale.x, 1e-4f);
  const float sy = std::max(scale.y, 1e-4f);
  // A control 64 wide at scale 0.5, with 2 pixels per unit, needs 48 * 2 / 0.5 = 192 local units,
  // so each side grows by 64. One that is large enough grows by 0.
  const float growX = std::max((size / sx - rect->width()) * 0.5f, 0.0f);
  const float growY = std::max((size / sy - rect->height()) * 0.5f, 0.0f);
  // Negative padding widens the hit area. Starting from the saved padding keeps the growth from
  // adding up over the frames.
  graphic->SetRaycastPadding(originalPadding_ - Vector4(growX, growY, growX, growY));
}

void TouchTarget::OnDisable() {
  if (engine::ui::Graphic* graphic = graphic_.get()) graphic->SetRaycastPadding(originalPadding_);
}

bool TouchTarget::CircularHit(const engine::ui::Graphic* target, Vector2 screenPoint,
                              const engine::render::Camera* camera) {
  if (!target) return false;
  const engine::ui::RectTransform* rect = target->rectTransform();
  Vector2 local;
  if (!rect || !engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                   rect, screenPoint, camera, local))
    return false;
  const engine::render::Rect area = rect->rect();
  const Vector4 padding = target->raycastPadding();
  // Widened padding counts: a width of 260 with -20 on both sides gives a radius of 150.
  const float radius = (area.width - padding.x - padding.z) * 0.5f;
  return engine::math::Distance(local, area.center()) <= radius;
}

bool TouchTarget::IsCancelled(const engine::ui::PointerEventData& event) {
  if (event.device != engine::ui::PointerDevice::Touchscreen || event.touchId == 0) return false;
  for (engine::input::InputDevice* device : engine::input::InputSystem::devices()) {
    if (device->deviceId() != event.deviceId) continue;
    auto* screen = dynamic_cast<engine::input::Touchscreen*>(device);
    if (!screen) return false;
    const engine::input::Touch* touch = screen->FindTouch(event.touchId);
    // A touch that is no longer found counts as not cancelled.
    return touch && touch->phase == engine::input::TouchPhase::Canceled;
  }
  return false;
}

}  // namespace brasswold::match_ui

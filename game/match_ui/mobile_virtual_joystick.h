#pragma once
// The floating movement stick: the finger lands anywhere in the input area and the stick reads
// the offset from there, scaled by the radius past a dead zone. It holds one pointer; it
// follows the finger's touch every frame and lets go when the touch ends, even when no pointer
// event reaches it, and whenever the presentation cancels every interaction.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"

namespace brasswold::match_ui {

class MobileControlsController;

class MobileVirtualJoystick : public engine::core::Component,
                              public engine::ui::IPointerDownHandler,
                              public engine::ui::IPointerUpHandler,
                              public engine::ui::IDragHandler,
                              public engine::ui::IInitializePotentialDragHandler {
 public:
  static constexpr float kDefaultRadius = 104.0f;
  static constexpr float kDefaultDeadZone = 0.12f;

  MobileVirtualJoystick() = default;
  MobileVirtualJoystick(const MobileVirtualJoystick& other);

  // Authored.
  engine::core::Ref<engine::ui::RectTransform> inputArea;
  engine::core::Ref<engine::ui::RectTransform> handle;
  engine::core::Ref<MobileControlsController> controls;

  engine::Vector2 Value() const { return value_; }
  float Radius() const { return radius_; }
  float DeadZone() const { return deadZone_; }
  engine::ui::RectTransform* Handle() const { return handle.get(); }
  std::optional<int> CapturedPointer() const { return pointer_; }

  // The stick's output for an offset in canvas units: zero inside the dead zone (a share of
  // the radius), then growing to length 1 at the radius.
  static engine::Vector2 CalculateValue(engine::Vector2 localPosition, float controlRadius,
                                        float controlDeadZone);
  void Configure(engine::ui::RectTransform* area, engine::ui::RectTransform* visualHandle,
                 MobileControlsController* owner, float controlRadius, float controlDeadZone);

  void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool Usable() const;
  void UpdateFrom(engine::Vector2 screenPosition);
  void ResetControl();

  float radius_ = kDefaultRadius;
  float deadZone_ = kDefaultDeadZone;
  engine::Vector2 value_{0, 0};
  std::optional<int> pointer_;
  engine::Vector2 origin_{0, 0};
  engine::Vector2 restPosition_{0, 0};
  int capturedTouchId_ = 0;
  engine::core::Ref<engine::render::Camera> capturedCamera_;
  engine::core::Subscription cancelled_;
};

}  // namespace brasswold::match_ui

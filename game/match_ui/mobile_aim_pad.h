#pragma once
// An aim pad: one finger runs an aim gesture for the primary attack or a directional ultimate,
// which the touch source turns into a shot. A tap (released within 0.22 s without reaching 10
// logical units from the press) is a quick-fire at the nearest enemy; a drag released 10 units
// or more from the press point is a manual shot along the drag; coming back inside the 10-unit
// circle before release, or holding still longer than 0.22 s, fires nothing. An ultimate that
// is not aimed goes off on the press.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/event_data.h"
#include "engine/ui/raycast_filter.h"
#include "engine/ui/rect_transform.h"
#include "game/input/command_source.h"

namespace brasswold::input {
class MobileTankCommandSource;
}

namespace brasswold::match_ui {

class MobileControlsController;

class MobileAimPad : public engine::core::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IInitializePotentialDragHandler,
                     public engine::ui::ICanvasRaycastFilter {
 public:
  static constexpr float kDefaultRadius = 46.0f;
  static constexpr float kDefaultDeadZone = 0.08f;
  // Logical units from the press point that make a drag, and the longest tap.
  static constexpr float kNeutralUnits = 10.0f;
  static constexpr double kTapSeconds = 0.22;

  MobileAimPad() = default;
  MobileAimPad(const MobileAimPad& other);

  // Authored.
  engine::core::Ref<engine::ui::RectTransform> inputArea;
  engine::core::Ref<engine::ui::RectTransform> handle;
  engine::core::Ref<MobileControlsController> controls;

  float Radius() const { return radius_; }
  float DeadZone() const { return deadZone_; }
  input::TankDiscreteAction Action() const { return action_; }
  std::optional<int> CapturedPointer() const { return pointer_; }
  // The owner's touch source; none without owner.
  input::MobileTankCommandSource* Source() const;

  void Configure(engine::ui::RectTransform* area, engine::ui::RectTransform* visualHandle,
                 MobileControlsController* owner, float controlRadius, float controlDeadZone,
                 input::TankDiscreteAction kind);

  bool IsRaycastLocationValid(engine::Vector2 screenPoint,
                              const engine::render::Camera* eventCamera) const override;
  void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool Active() const;
  void Track(const engine::ui::PointerEventData& e);
  void Cancel();
  void ResetVisual();

  input::TankDiscreteAction action_ = input::TankDiscreteAction::Primary;
  float radius_ = kDefaultRadius;
  float deadZone_ = kDefaultDeadZone;
  engine::Vector2 restPosition_{0, 0};
  engine::Vector2 origin_{0, 0};
  engine::Vector2 screenOrigin_{0, 0};
  engine::Vector2 direction_{0, 0};
  std::optional<int> pointer_;
  int32_t token_ = 0;
  double pressedAt_ = 0;
  bool dragged_ = false;
  bool neutral_ = true;
  engine::core::Subscription cancelled_;
};

}  // namespace brasswold::match_ui

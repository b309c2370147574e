#pragma once
// A round on-screen button that acts on press, not on release (the ultimate, the pause menu):
// it holds one pointer at a time, tints while held and lets go whenever the presentation
// cancels every interaction. Sliding off it restores its colour without letting go.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast_filter.h"
#include "engine/ui/ui_types.h"

namespace brasswold::match_ui {

class MobileControlsController;

// What an action button asks of the controls; a button left at 0 does nothing.
enum class MobileActionKind : int32_t { Ultimate = 1, Pause = 2 };

class MobileActionButton : public engine::core::Component,
                           public engine::ui::IPointerDownHandler,
                           public engine::ui::IPointerUpHandler,
                           public engine::ui::IPointerExitHandler,
                           public engine::ui::ICanvasRaycastFilter {
 public:
  MobileActionButton() = default;
  MobileActionButton(const MobileActionButton& other);

  // Authored.
  engine::core::Ref<MobileControlsController> controls;
  MobileActionKind action = static_cast<MobileActionKind>(0);
  // The graphic that is tinted; the one on the same object when empty.
  engine::core::Ref<engine::ui::Graphic> targetGraphic;
  engine::ui::Color pressedColor{0.78f, 0.86f, 1.0f, 1.0f};
  engine::ui::Color normalColor{1, 1, 1, 1};

  std::optional<int> CapturedPointer() const { return pointer_; }
  void Configure(MobileControlsController* owner, MobileActionKind actionKind,
                 engine::ui::Graphic* graphic);

  // Only the circle of the graphic hits, and nothing while the button is disabled.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint,
                              const engine::render::Camera* eventCamera) const override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerExit(engine::ui::PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Release();
  void Tint(engine::ui::Color color);

  std::optional<int> pointer_;
  engine::core::Subscription cancelled_;
};

}  // namespace brasswold::match_ui

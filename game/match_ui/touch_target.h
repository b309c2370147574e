#pragma once
// Widens the hit area of a control in the touch presentation to at least a square of
// minimumLogicalSize logical units around its centre, however small it is drawn; in the
// keyboard-and-mouse presentation the authored hit area stands. Also the circular hit test of
// the round controls and the test for a touch the system took away.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"

namespace brasswold::match_ui {

class TouchTarget : public engine::core::Component {
 public:
  static constexpr float kDefaultMinimumLogicalSize = 48.0f;

  TouchTarget() = default;
  TouchTarget(const TouchTarget& other);

  // Authored.
  float minimumLogicalSize = kDefaultMinimumLogicalSize;

  engine::ui::Graphic* Graphic() const { return graphic_.get(); }
  // The graphic's hit padding (left, bottom, right, top) as authored.
  engine::Vector4 OriginalPadding() const { return originalPadding_; }

  // Whether the screen point lies on the circle as wide as the target's padded rectangle,
  // around its centre (the height does not count).
  static bool CircularHit(const engine::ui::Graphic* target, engine::Vector2 screenPoint,
                          const engine::render::Camera* camera);
  // The event comes from a touch that the touchscreen now reports as cancelled.
  static bool IsCancelled(const engine::ui::PointerEventData& event);

  void Awake() override;
  void EndOfFrame() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override { graphic_.Remap(map); }

 private:
  engine::core::Ref<engine::ui::Graphic> graphic_;
  engine::Vector4 originalPadding_{0, 0, 0, 0};
};

}  // namespace brasswold::match_ui

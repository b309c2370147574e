#pragma once
// The pulsing highlight of an ability that is ready: on becoming ready it shows at full
// brightness, then breathes between its low and high alpha, swelling a little, its icon growing
// by up to 12 % and its border warming toward gold. Runs on unscaled time, so it keeps pulsing
// while the game is paused.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace brasswold::match_ui {

class MatchHudReadyPulse : public engine::core::Component {
 public:
  // Authored; the canvas group is found on the same object when not set.
  engine::core::Ref<engine::ui::CanvasGroup> canvasGroup;
  float speed = 2.5f;  // radians per second
  float minimumAlpha = 0.45f;
  float maximumAlpha = 0.95f;
  float maximumScale = 1.08f;
  engine::core::Ref<engine::core::GameObject> icon;
  engine::core::Ref<engine::ui::Graphic> border;

  bool IsReady() const { return isReady_; }
  void SetReady(bool ready);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void ApplyVisibility();

  engine::Vector3 iconScale_{1, 1, 1};
  engine::ui::Color borderColor_{1, 1, 1, 1};
  double readySince_ = 0;
  bool isReady_ = false;
};

}  // namespace brasswold::match_ui

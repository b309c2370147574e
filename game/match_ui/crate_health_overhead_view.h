#pragma once
// A Battle Royale crate's health bar, floating 0.55 m above the crate's top in the world and
// always facing the camera; hidden while the crate is broken and off screen.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/slider.h"

namespace engine::render {
class Camera;
}
namespace brasswold::match::modes {
class BattleRoyaleCrate;
}

namespace brasswold::match_ui {

class CrateHealthOverheadView : public engine::core::Component {
 public:
  match::modes::BattleRoyaleCrate* Crate() const { return crate_.get(); }
  engine::ui::Slider* Slider() const { return slider_.get(); }
  engine::Vector3 Offset() const { return offset_; }

  // Takes the crate and its bar: the bar becomes a plain dark display with a red fill that
  // follows the crate's health and availability.
  void Bind(match::modes::BattleRoyaleCrate* source, engine::ui::Slider* healthSlider);
  void Position(const engine::render::Camera* camera);

  void OnDestroy() override { crateEvents_.Clear(); }
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void OnHealthChanged(float current, float max);
  void ApplyAvailability();

  engine::core::Ref<match::modes::BattleRoyaleCrate> crate_;
  engine::core::Ref<engine::ui::Slider> slider_;
  engine::Vector3 offset_{0, 2.5f, 0};
  // The placement last written and the bar's change stamp right after: crates stand still and
  // the camera keeps its angle, so most frames have nothing to write.
  engine::Vector3 placedAt_{0, 0, 0};
  engine::Quaternion placedFacing_{1, 0, 0, 0};
  uint64_t placedStamp_ = 0;
  engine::core::Subscriptions crateEvents_;
};

}  // namespace brasswold::match_ui

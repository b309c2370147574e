#pragma once
// The overhead plates of a HUD: one plate per combatant of the match, made once per roster
// from a template and placed every frame over its combatant's head; and in Battle Royale one
// small health bar per crate on a world-space canvas beside the match. The HUD binds it and
// refreshes it at the end of every frame.
//
// A plate shows only while its combatant is alive and visible to the player (bush stealth
// answers that), so hidden enemies have none; a plate off screen stays active with alpha 0.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/match_ui/combatant_overhead_view.h"
#include "game/match_ui/crate_health_overhead_view.h"

namespace engine::render {
class Camera;
}
namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

class CombatantOverheadHudController : public engine::core::Component {
 public:
  static constexpr const char* kCrateCanvasName = "Crate Health Overheads";
  static constexpr const char* kCrateBarPrefix = "Crate Health ";
  static constexpr const char* kPlateSuffix = " Overhead";

  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored.
  Ref<engine::ui::Canvas> canvas;
  Ref<engine::ui::RectTransform> overheadRoot;
  Ref<CombatantOverheadView> viewTemplate;
  engine::Vector3 worldOffset{0, 2.35f, 0};
  // The camera that projects plates and bars; the main camera when not set.
  Ref<engine::render::Camera> worldCamera;

  match::MatchController* MatchController() const { return matchController_.get(); }
  int32_t ViewCount() const { return static_cast<int32_t>(views_.size()); }
  engine::ui::RectTransform* OverheadRoot() const { return overheadRoot.get(); }
  CombatantOverheadView* ViewTemplate() const { return viewTemplate.get(); }
  engine::Vector3 WorldOffset() const { return worldOffset; }
  CombatantOverheadView* GetView(int32_t index) const;
  int32_t CrateViewCount() const { return static_cast<int32_t>(crateViews_.size()); }
  engine::ui::Canvas* CrateCanvas() const { return crateCanvas_.get(); }
  CrateHealthOverheadView* GetCrateView(int32_t index) const;

  // Rebuilds the plates for the source's roster unless it is the bound match with the same
  // roster.
  void Bind(match::MatchController* source);
  void RefreshNow();

  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool RosterMatches() const;
  void Rebuild();
  void RefreshCrates();
  void BuildCrateBars(size_t count);
  void Place(CombatantOverheadView& view, const match::MatchCombatant& combatant);

  Ref<match::MatchController> matchController_;
  std::vector<Ref<match::MatchCombatant>> boundCombatants_;
  std::vector<Ref<CombatantOverheadView>> views_;
  Ref<engine::ui::Canvas> crateCanvas_;
  std::vector<Ref<CrateHealthOverheadView>> crateViews_;
};

}  // namespace brasswold::match_ui

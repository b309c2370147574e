#pragma once
// "ELIMINATION!" flashed on the HUD each time the player's hero eliminates a hostile
// combatant: the word pops (swells and settles) in its first 0.2 s, stays until 0.5 s and has
// faded by 0.85 s, on unscaled time so it completes while paused. It follows whatever match the
// HUD shows, and a new match (or a restart) begins from zero.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"

namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

class MatchHudController;

class LocalKillFeedback : public engine::core::Component {
 public:
  static constexpr float kDuration = 0.85f;

  // Authored; the HUD is found on the same object when not set.
  engine::core::Ref<MatchHudController> hud;
  engine::core::Ref<engine::ui::Text> label;
  engine::core::Ref<engine::ui::CanvasGroup> group;

  bool IsShowing() const { return elapsed_ < kDuration; }
  engine::ui::Text* Label() const { return label.get(); }
  // Kills celebrated since the last countdown.
  int32_t Confirmations() const { return confirmations_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Observe(match::MatchController* source);
  void OnStateChanged(common::MatchState state);
  void OnKilled(match::MatchCombatant* victim, match::MatchCombatant* killer);
  void Present();
  void ResetPresentation();

  engine::core::Ref<match::MatchController> observedMatch_;
  engine::core::Subscriptions matchEvents_;
  float elapsed_ = 1;
  int32_t observedKills_ = 0;
  int32_t confirmations_ = 0;
};

}  // namespace brasswold::match_ui

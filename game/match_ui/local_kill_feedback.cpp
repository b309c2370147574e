/*
 * Subscribes to the observed match's kill and state events and turns a credited kill into a short
 * animation driven by one clock, elapsed_. Update first checks whether the HUD has changed match,
 * then advances the clock, and Present derives alpha and scale from it. A clock at kDuration means
 * that nothing is showing.
 */
#include "game/match_ui/local_kill_feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "game/localization/game_localization.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match_ui/match_hud_controller.h"

namespace brasswold::match_ui {

void LocalKillFeedback::OnEnable() {
  if (!hud) hud = gameObject()->GetComponent<MatchHudController>();
  Observe(hud ? hud->MatchController() : nullptr);
  ResetPresentation();
}

void LocalKillFeedback::OnDisable() {
  matchEvents_.Clear();
  observedMatch_ = nullptr;
  ResetPresentation();
}

void LocalKillFeedback::Observe(match::MatchController* source) {
  // This early return lets Update call Observe every frame without subscribing again or cutting
  // off a running flash.
  if (source == observedMatch_.get()) return;
  matchEvents_.Clear();
  observedMatch_ = source;
  const match::MatchCombatant* player = source ? source->PlayerCombatant() : nullptr;
  // Kills made before observing began form the baseline, so they are not celebrated late.
  observedKills_ = player ? player->Kills() : 0;
  if (source) {
    matchEvents_.Add(source->TankKilled.Subscribe(
        [this](match::MatchCombatant* victim, match::MatchCombatant* killer) {
          OnKilled(victim, killer);
        }));
    matchEvents_.Add(source->StateChanged.Subscribe(
        [this](common::MatchState state) { OnStateChanged(state); }));
  }
  ResetPresentation();
}

void LocalKillFeedback::OnStateChanged(common::MatchState state) {
  // Only the states before play reset the counts; a flash running in another state finishes.
  if (state != common::MatchState::Waiting && state != common::MatchState::Countdown) return;
  observedKills_ = 0;
  confirmations_ = 0;
  ResetPresentation();
}

void LocalKillFeedback::OnKilled(match::MatchCombatant* victim, match::MatchCombatant* killer) {
  const match::MatchController* match = observedMatch_.get();
  const match::MatchCombatant* player = match ? match->PlayerCombatant() : nullptr;
  if (!player || killer != player || !victim || victim == killer ||
      !match->IsHostile(killer, victim))
    return;
  // The match counts the kill before it announces it; a death it did not credit is no kill.
  if (player->Kills() <= observedKills_) return;
  // A kill during a running flash starts it over from the pop.
  elapsed_ = 0;
  observedKills_ = player->Kills();
  ++confirmations_;
  if (label) label->SetText(localization::GameLocalization::T("ELIMINATION!"));
  Present();
}

void LocalKillFeedback::Update() {
  Observe(hud ? hud->MatchController() : nullptr);
  if (elapsed_ >= kDuration) return;
  elapsed_ =
      std::min(kDuration, elapsed_ + static_cast<float>(engine::core::Time::unscaledDeltaTime()));
  Present();
}

void LocalKillFeedback::Present() {
  // The fade starts without a jump, since (0.85 - 0.5) / 0.35 is 1; at 0.675 s alpha is 0.5.
  if (group)
    group->SetAlpha(elapsed_ < 0.5f ? 1.0f
                                    : std::clamp((kDuration - elapsed_) / 0.35f, 0.0f, 1.0f));
  if (label) {
    const float t = std::clamp(elapsed_ / 0.2f, 0.0f, 1.0f);
    // Half a sine wave: scale 1 at 0 s, 1.18 at 0.1 s and 1 again at 0.2 s.
    const float scale = 1 + 0.18f * std::sin(std::numbers::pi_v<float> * t);
    label->transform().SetLocalScale(engine::Vector3(scale, scale, scale));
  }
}

void LocalKillFeedback::ResetPresentation() {
  // Putting the clock at its end makes Update return early and IsShowing false.
  elapsed_ = kDuration;
  if (group) group->SetAlpha(0);
  if (label) label->transform().SetLocalScale(engine::Vector3(1, 1, 1));
}

void LocalKillFeedback::RemapReferences(const engine::core::RefRemap& map) {
  hud.Remap(map);
  label.Remap(map);
  group.Remap(map);
  observedMatch_.Remap(map);
}

}  // namespace brasswold::match_ui

/*
 * Polling, rebinding and language changes all lead into Refresh, which translates stale texts,
 * finds a match, resolves the player and its components, and then draws. The order matters: the
 * draw methods use matchController unchecked and rely on the player, meter and mode that earlier
 * steps of the same pass stored. The meter's event bypasses this and calls DrawUltimate with the
 * state of the last pass. Ability names, mode roots and cell ticks are touched only when their
 * source changes, and the leaderboard is also held back by a timer.
 */
#include "game/match_ui/match_hud_controller.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/text/case_mapping.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/input/input_presentation_service.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/localization/game_localization.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match_ui/hud_values.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using common::GameModeKind;
using engine::Vector2;
using engine::Vector3;
using localization::GameLocalization;

// The leaderboard's layout on touch; DrawLeaderboard swaps between it and the authored layout that
// Awake stores.
constexpr Vector2 kCompactLeaderboardSize{390, 292};
constexpr Vector2 kCompactLeaderboardPosition{-24, -230};
constexpr float kCompactLeaderboardScale = 0.85f;

}  // namespace

// The pointer leads into leaderboardRows, so it must not be kept across a change to that vector's
// size.
const MatchHudLeaderboardRow* MatchHudController::GetLeaderboardRow(int32_t index) const {
  if (index < 0 || index >= LeaderboardCapacity()) return nullptr;
  return &leaderboardRows[static_cast<size_t>(index)];
}

// The authored leaderboard layout must be stored before the refresh at the end, because on touch
// that refresh may already overwrite it with the compact one.
void MatchHudController::Awake() {
  if (soloFfaLeaderboardRoot) {
    if (engine::ui::RectTransform* rect = engine::ui::RectOf(soloFfaLeaderboardRoot.get())) {
      leaderboardSize_ = rect->sizeDelta();
      leaderboardPosition_ = rect->anchoredPosition();
    }
    leaderboardScale_ = soloFfaLeaderboardRoot->transform().localScale();
  }
  if (!matchController)
    matchController = engine::core::FindFirstObjectByType<match::MatchController>();
  RefreshNow();
}

void MatchHudController::OnEnable() {
  languageSubscription_ = GameLocalization::Changed().Subscribe([this] {
    // The name labels are cached by the object they were drawn from, which a language change
    // leaves the same, so their flags must be cleared along with the texts.
    translated_ = false;
    tacticalNamed_ = false;
    ultimateNamed_ = false;
    RefreshNow();
  });
}

void MatchHudController::OnDisable() {
  languageSubscription_ = {};
  // Letting go of the meter keeps its events from drawing on a disabled HUD; the next refresh
  // subscribes again.
  ObserveCharge(nullptr);
  if (ultimateReadyPulse) ultimateReadyPulse->SetReady(false);
}

void MatchHudController::RefreshNow() {
  Refresh(true);
}

// A null source does not leave the HUD without a match for good, since the refresh then searches
// for one.
void MatchHudController::Bind(match::MatchController* source) {
  matchController = source;
  player_ = nullptr;
  // -1 equals no mode's number, so the mode roots are set again even when the new match has the
  // same mode as the old one.
  displayedMode_ = -1;
  if (combatantOverheads) combatantOverheads->Bind(source);
  RefreshNow();
}

void MatchHudController::EndOfFrame() {
  // The timer is rearmed only in Solo FFA and is otherwise left to run below zero, so the board is
  // due at once when that mode begins. With frames of 0.03 s it is redrawn on every fourth frame.
  leaderboardRefreshRemaining_ -= static_cast<float>(engine::core::Time::unscaledDeltaTime());
  const bool due = leaderboardRefreshRemaining_ <= 0;
  Refresh(due);
  // The mode is read after Refresh because that call may have just changed it.
  if (due && displayedMode_ == static_cast<int32_t>(GameModeKind::SoloFFA)) {
    leaderboardRefreshRemaining_ = kLeaderboardRefreshInterval;
  }
}

// One full pass. leaderboardDue holds back only the standings; the rest is drawn on each call.
void MatchHudController::Refresh(bool leaderboardDue) {
  if (!translated_) TranslateTexts();
  // The search is repeated on each pass until a match turns up, so the HUD may start before its
  // match does.
  if (!matchController) {
    matchController = engine::core::FindFirstObjectByType<match::MatchController>();
    if (!matchController) {
      // Without a match the meter and the pulse are released, while the other labels keep what
      // they last showed.
      ObserveCharge(nullptr);
      if (ultimateReadyPulse) ultimateReadyPulse->SetReady(false);
      return;
    }
  }
  // The player is read again on each pass, so a match that changes its player is followed without
  // a new Bind. The parts and the meter come next because the drawing below uses them.
  player_ = matchController->PlayerCombatant();
  FindPlayerParts();
  ObserveCharge(player_ ? player_->UltimateCharge() : nullptr);
  ApplyModeVisibility();
  DrawClock();
  DrawPlayerPanel();
  DrawModePanel(leaderboardDue);
  // The plates may still hold another match when this one was found by the search above instead of
  // being passed to Bind.
  if (CombatantOverheadHudController* overheads = combatantOverheads.get()) {
    if (overheads->MatchController() != matchController.get())
      overheads->Bind(matchController.get());
    overheads->RefreshNow();
  }
}

void MatchHudController::TranslateTexts() {
  const auto t = [](std::string_view english) { return GameLocalization::T(english); };
  texts_.health = t("HP {0:0} / {1:0}");
  texts_.noWeapon = t("NO WEAPON");
  texts_.reload = t("RELOAD {0:0.0}s  {1}/{2}");
  texts_.cooldown = t("COOLDOWN {0:0.0}s  {1}/{2}");
  texts_.ready = t("READY  {0}/{1}");
  texts_.readyWord = t("READY");
  texts_.active = t("ACTIVE");
  texts_.ultimate = t("ULTIMATE");
  texts_.powerUpsCount = t("POWERUPS {0}");
  texts_.survive = t("SURVIVE");
  texts_.target = t("TARGET {0}");
  texts_.carried = t("PLAYER CARRIED  {0}");
  texts_.firstTo = t("FIRST TO {0} KILLS");
  // The lines that join translated words around numbers become one format per language.
  texts_.survivorsLine =
      LiteralFormat(t("SURVIVORS")) + " {0}  •  " + LiteralFormat(t("POWERUPS")) + " {1}";
  // LiteralFormat is applied to the word alone, so braces in a translation show as text and only
  // the added {0} takes a number.
  texts_.blueControl = LiteralFormat(t("BLUE CONTROL")) + "  {0}s";
  texts_.redControl = LiteralFormat(t("RED CONTROL")) + "  {0}s";
  translated_ = true;
}

void MatchHudController::ObserveCharge(combat::UltimateCharge* charge) {
  // The same meter keeps its subscription. When both meters are null but a subscription is still
  // active, the method goes on so that the subscription gets dropped.
  if (observedCharge_.get() == charge && (charge || !chargeSubscription_.active())) return;
  chargeSubscription_ = {};
  observedCharge_ = charge;
  if (!charge) return;
  // The event's two values are ignored: DrawUltimate reads the meter itself, so both ways of
  // drawing give the same result.
  chargeSubscription_ = charge->ChargeChanged.Subscribe([this](float, float) {
    match::MatchCombatant* player = player_.get();
    DrawUltimate(player ? player->Abilities() : nullptr, observedCharge_.get());
  });
}

// Component lookups run once per player instead of on each pass. With no player the early return
// is not taken, and the parts are cleared.
void MatchHudController::FindPlayerParts() {
  if (partsOf_.get() == player_.get() && player_) {
    // A missing power state is looked for on each pass, so one added to the player after the first
    // lookup is still found.
    if (!powerState_)
      powerState_ = player_->gameObject()->GetComponent<match::modes::BattleRoyalePowerState>();
    return;
  }
  partsOf_ = player_;
  loadout_ =
      player_ ? player_->gameObject()->GetComponent<loadout::TankLoadoutController>() : nullptr;
  powerState_ = player_
                    ? player_->gameObject()->GetComponent<match::modes::BattleRoyalePowerState>()
                    : nullptr;
  // Another player may have other abilities, so both names have to be drawn again.
  tacticalNamed_ = false;
  ultimateNamed_ = false;
}

void MatchHudController::ApplyModeVisibility() {
  const auto kind = static_cast<int32_t>(matchController->ActiveModeKind());
  if (kind == displayedMode_) return;
  displayedMode_ = kind;
  // Makes the standings due on the next frame instead of waiting out an interval begun under the
  // previous mode.
  leaderboardRefreshRemaining_ = 0;
  const auto mode = static_cast<GameModeKind>(kind);
  widgets::SetShown(annihilationRoot.get(), mode == GameModeKind::Annihilation);
  widgets::SetShown(reactorRushRoot.get(), mode == GameModeKind::ReactorRush);
  // Free-for-all modes share this root, and Solo FFA and Battle Royale both write its target
  // label; the leaderboard belongs to Solo FFA alone.
  widgets::SetShown(soloFfaRoot.get(), common::IsFreeForAll(mode));
  widgets::SetShown(soloFfaLeaderboardRoot.get(), mode == GameModeKind::SoloFFA);
}

void MatchHudController::DrawClock() {
  if (!timerLabel) return;
  const int32_t s = WholeSecondsLeft(matchController->MatchRemaining());
  // 125 s gives 2 and 5, shown as 02:05. Minutes are not carried into hours, so 3725 s gives 62
  // and 5.
  timerLabel->SetNumbers("{0:00}:{1:00}", {double(s / 60), double(s % 60)});
}

void MatchHudController::DrawPlayerPanel() {
  match::MatchCombatant* player = player_.get();
  const combat::Health* health = player ? player->Health() : nullptr;
  const float current = health ? health->CurrentHealth() : 0.0f;
  // Without a health component the panel reads 0 of 1, an empty bar; the check on max below also
  // keeps a zero maximum from dividing.
  const float max = health ? health->MaxHealth() : 1.0f;
  SetNormalized(healthSlider.get(), max > 0 ? current / max : 0.0f);
  if (healthLabel) healthLabel->SetNumbers(texts_.health, {current, max});

  const combat::TankWeapon* weapon = player ? player->Weapon() : nullptr;
  // ReadWeapon accepts a null weapon and returns the state None, so no separate branch is needed
  // for a missing player.
  const WeaponReadout ammo = ReadWeapon(weapon);
  SetNormalized(ammoSlider.get(), ammo.magazine);
  if (attackCooldownOverlay) attackCooldownOverlay->SetFillAmount(ammo.cooldownFill);
  if (ammoLabel) {
    switch (ammo.state) {
      case WeaponReadout::State::None:
        ammoLabel->SetText(texts_.noWeapon);
        break;
      case WeaponReadout::State::Reloading:
        ammoLabel->SetNumbers(texts_.reload, {ammo.seconds, ammo.ammo, ammo.capacity});
        break;
      case WeaponReadout::State::CoolingDown:
        ammoLabel->SetNumbers(texts_.cooldown, {ammo.seconds, ammo.ammo, ammo.capacity});
        break;
      case WeaponReadout::State::Ready:
        ammoLabel->SetNumbers(texts_.ready, {ammo.ammo, ammo.capacity});
        break;
    }
  }

  abilities::TankAbilityController* abilities = player ? player->Abilities() : nullptr;
  DrawTactical(abilities);
  DrawUltimate(abilities, observedCharge_.get());

  // Battle Royale reuses the two counter labels: kills become the power-up count, and deaths
  // become a call to survive or, once the player is dead, the place reached.
  if (displayedMode_ == static_cast<int32_t>(GameModeKind::BattleRoyale)) {
    if (killsLabel) killsLabel->SetNumbers(texts_.powerUpsCount, {double(PlayerCubes())});
    if (deathsLabel) {
      if (!player || player->IsAlive()) {
        deathsLabel->SetText(texts_.survive);
      } else {
        // If the active mode is not of this type the cast gives null and the place is drawn as 0.
        const auto* rules =
            dynamic_cast<const match::modes::BattleRoyaleGameMode*>(matchController->ActiveMode());
        deathsLabel->SetNumbers("#{0}", {double(rules ? rules->GetPlace(player) : 0)});
      }
    }
  } else {
    if (killsLabel) killsLabel->SetNumbers("K {0}", {double(player ? player->Kills() : 0)});
    if (deathsLabel) deathsLabel->SetNumbers("D {0}", {double(player ? player->Deaths() : 0)});
  }
}

void MatchHudController::DrawTactical(abilities::TankAbilityController* abilities) {
  const auto& definition = abilities ? abilities->TacticalDefinition() : nullptr;
  // The flag is needed besides the comparison: at the start both definitions can be null and
  // equal, yet the fallback word must still be written once. Holding the shared pointer also keeps
  // the old definition's address from being reused by a new one.
  if (tacticalNameLabel && (!tacticalNamed_ || tacticalNamedFrom_ != definition)) {
    tacticalNameLabel->SetText(definition
                                   ? engine::text::ToUpperInvariant(definition->DisplayName())
                                   : std::string("ABILITY"));
    tacticalNamedFrom_ = definition;
    tacticalNamed_ = true;
  }
  const float left = abilities ? abilities->TacticalCooldownRemaining() : 0.0f;
  if (tacticalCooldownOverlay) {
    // With 3 s left of a 12 s cooldown the overlay covers 0.25. A missing definition or a cooldown
    // of 0 leaves it clear instead of dividing.
    const float fill = definition && definition->Cooldown() > 0
                           ? std::clamp(left / definition->Cooldown(), 0.0f, 1.0f)
                           : 0.0f;
    tacticalCooldownOverlay->SetFillAmount(fill);
  }
  if (tacticalStateLabel) {
    // Active is tested first, so an ability that is running while its cooldown counts shows as
    // active.
    if (abilities && abilities->IsTacticalActive()) {
      tacticalStateLabel->SetText(texts_.active);
    } else if (left > 0) {
      tacticalStateLabel->SetNumbers("{0:0.0}s", {left});
    } else {
      tacticalStateLabel->SetText(texts_.readyWord);
    }
  }
  if (tacticalReadyPulse) {
    tacticalReadyPulse->SetReady(abilities && abilities->IsTacticalReady() &&
                                 !abilities->IsTacticalActive());
  }
}

// The hero's own name for the ultimate wins over the ability definition's, and a generic word
// stands in when there is neither.
void MatchHudController::DrawUltimateName(abilities::TankAbilityController* abilities) {
  if (!ultimateNameLabel) return;
  const loadout::TankLoadoutController* loadout = loadout_.get();
  // Typed as void so that one cached pointer can hold either a hero or an ability definition.
  std::shared_ptr<const void> from;
  std::shared_ptr<characters::HeroDefinition> hero;
  if (loadout && loadout->Current()) hero = loadout->Current()->Hero();
  const auto& definition = abilities ? abilities->UltimateDefinition() : nullptr;
  if (hero) {
    from = hero;
  } else if (definition) {
    from = definition;
  }
  if (ultimateNamed_ && ultimateNamedFrom_ == from) return;
  if (hero) {
    ultimateNameLabel->SetText(engine::text::ToUpperInvariant(
        GameLocalization::Hero(hero.get(), localization::HeroTextKind::UltimateName)));
  } else if (definition) {
    // The upper-cased name is what gets looked up, so translations must be keyed by the capital
    // form.
    ultimateNameLabel->SetText(
        GameLocalization::T(engine::text::ToUpperInvariant(definition->DisplayName())));
  } else {
    ultimateNameLabel->SetText(texts_.ultimate);
  }
  ultimateNamedFrom_ = std::move(from);
  ultimateNamed_ = true;
}

// Called from the player panel on each pass and from the meter's event in between, so it must cope
// with a missing player, match or meter.
void MatchHudController::DrawUltimate(abilities::TankAbilityController* abilities,
                                      combat::UltimateCharge* meter) {
  DrawUltimateName(abilities);
  const float charge = meter ? meter->NormalizedCharge() : 0.0f;
  // The fill covers the part not yet charged: a charge of 0.25 leaves 0.75 covered, and no meter
  // covers it all.
  if (ultimateChargeFill) ultimateChargeFill->SetFillAmount(meter ? 1 - charge : 1.0f);
  if (ultimateStateLabel) {
    if (abilities && abilities->IsUltimateActive()) {
      ultimateStateLabel->SetText(texts_.active);
    } else if (meter && meter->IsReady()) {
      ultimateStateLabel->SetText(texts_.readyWord);
    } else {
      ultimateStateLabel->SetNumbers("{0:0}%", {charge * 100.0});
    }
  }
  if (ultimateReadyPulse) {
    const match::MatchCombatant* player = player_.get();
    // A full meter alone is not enough: the pulse also needs a living player, an unfinished match
    // and an ultimate that is not already running. The match is checked here because the meter's
    // event does not pass through Refresh.
    const bool ready = player && player->IsAlive() && matchController &&
                       matchController->State() != common::MatchState::Finished && meter &&
                       meter->IsReady() && (!abilities || !abilities->IsUltimateActive());
    ultimateReadyPulse->SetReady(ready);
  }
}

int32_t MatchHudController::PlayerCubes() const {
  const match::modes::BattleRoyalePowerState* power = powerState_.get();
  return power ? power->Cubes() : 0;
}

// ApplyModeVisibility must run first, since the switch trusts displayedMode_. A match without a
// definition is drawn with a target of 0.
void MatchHudController::DrawModePanel(bool leaderboardDue) {
  const auto& definition = matchController->ActiveDefinition();
  const auto mode = static_cast<GameModeKind>(displayedMode_);
  switch (mode) {
    case GameModeKind::Annihilation: {
      const int32_t target = definition ? definition->ScoreTarget() : 0;
      if (annihilationBlueLabel)
        annihilationBlueLabel->SetNumbers("{0} / {1}",
                                          {double(matchController->BlueScore()), double(target)});
      if (annihilationRedLabel)
        annihilationRedLabel->SetNumbers("{0} / {1}",
                                         {double(matchController->RedScore()), double(target)});
      if (annihilationTargetLabel)
        annihilationTargetLabel->SetNumbers(texts_.target, {double(target)});
      break;
    }
    case GameModeKind::ReactorRush:
      DrawReactorRush(definition ? definition->HeldCellTarget() : 0);
      break;
    case GameModeKind::SoloFFA:
      if (ffaTargetLabel)
        ffaTargetLabel->SetNumbers(texts_.firstTo,
                                   {double(definition ? definition->ScoreTarget() : 0)});
      // A null result from the cast is passed on, and DrawLeaderboard then empties the standings.
      if (leaderboardDue)
        DrawLeaderboard(
            dynamic_cast<match::modes::SoloFFAGameMode*>(matchController->ActiveMode()));
      break;
    case GameModeKind::BattleRoyale: {
      const auto* rules =
          dynamic_cast<const match::modes::BattleRoyaleGameMode*>(matchController->ActiveMode());
      if (ffaTargetLabel)
        ffaTargetLabel->SetNumbers(texts_.survivorsLine, {double(rules ? rules->LivingCount() : 0),
                                                          double(PlayerCubes())});
      break;
    }
  }
}

void MatchHudController::DrawReactorRush(int32_t target) {
  // Ticks are laid out again only when the target changes; the starting value of -1 makes the
  // first pass do so even for a target of 0.
  if (target != displayedCellTarget_) {
    LayoutCellDivisions(reactorBlueTicks.get(), target, false);
    LayoutCellDivisions(reactorRedTicks.get(), target, true);
    displayedCellTarget_ = target;
  }
  const int32_t blue = matchController->BlueScore();
  const int32_t red = matchController->RedScore();
  if (reactorBlueLabel) reactorBlueLabel->SetNumbers("{0}", {double(blue)});
  if (reactorRedLabel) reactorRedLabel->SetNumbers("{0}", {double(red)});
  const auto progress = [target](int32_t score) {
    // 7 cells of 10 fill 0.7 of the bar; a score past the target stays at 1, and a target of 0
    // gives an empty bar.
    return target > 0 ? std::clamp(float(score) / float(target), 0.0f, 1.0f) : 0.0f;
  };
  if (reactorBlueProgressFill) reactorBlueProgressFill->SetFillAmount(progress(blue));
  if (reactorRedProgressFill) reactorRedProgressFill->SetFillAmount(progress(red));
  match::MatchCombatant* player = player_.get();
  const match::CarriedCells* cells = player ? player->CarriedCells() : nullptr;
  if (reactorCarriedLabel)
    reactorCarriedLabel->SetNumbers(texts_.carried, {double(cells ? cells->Count() : 0)});
  if (reactorTargetLabel) reactorTargetLabel->SetNumbers(texts_.target, {double(target)});

  const auto* rules =
      dynamic_cast<const match::modes::ReactorRushGameMode*>(matchController->ActiveMode());
  // The countdown can be active only with rules present, so the code after the early return may
  // use rules without another check.
  const bool counting = rules && rules->IsControlCountdownActive();
  widgets::SetShown(reactorCountdownRoot.get(), counting);
  if (!counting) return;
  const bool blueControls = rules->ControllingTeam() == common::TeamId::Blue;
  if (reactorCountdownBackground)
    reactorCountdownBackground->SetSprite(blueControls ? reactorBlueCountdownSprite
                                                       : reactorRedCountdownSprite);
  // Rounded up, so 4.2 s shows 5 and 0 appears only when no time is left.
  if (reactorCountdownLabel)
    reactorCountdownLabel->SetNumbers(blueControls ? texts_.blueControl : texts_.redControl,
                                      {std::ceil(double(rules->ControlCountdownRemaining()))});
}

void MatchHudController::LayoutCellDivisions(engine::ui::RectTransform* root, int32_t target,
                                             bool rightToLeft) {
  // Without a first child there is nothing to clone, so an empty root is left alone.
  if (!root || root->transform().childCount() == 0) return;
  engine::core::GameObject* tick = root->transform().GetChild(0)->gameObject();
  // The loop ends only because each clone is parented under the root and raises its child count.
  while (static_cast<int32_t>(root->transform().childCount()) < target) {
    engine::core::GameObject* clone = engine::core::Instantiate(tick, root->gameObject());
    // The count already includes the clone, so the first one made beside a lone template is number
    // 2.
    clone->SetName("Cell division " + std::to_string(root->transform().childCount()));
  }
  for (size_t i = 0; i < root->transform().childCount(); ++i) {
    engine::core::GameObject* child = root->transform().GetChild(i)->gameObject();
    const bool active = static_cast<int32_t>(i) < target;
    widgets::SetShown(child, active);
    // Skipping hidden ticks also avoids a division by zero, since a target of 0 leaves none
    // active.
    if (!active) continue;
    if (engine::ui::RectTransform* rect = engine::ui::RectOf(child)) {
      // For a target of 4 the ticks stand at 0.25, 0.5, 0.75 and 1; mirrored, they stand at 0.75,
      // 0.5, 0.25 and 0.
      float x = float(i + 1) / float(target);
      if (rightToLeft) x = 1 - x;
      // Equal minimum and maximum anchors pin the tick to one point of the bar, so it keeps its
      // place when the bar is resized; the zero position removes any offset copied from the
      // template.
      rect->SetAnchors(Vector2(x, 0.5f), Vector2(x, 0.5f));
      rect->SetAnchoredPosition(Vector2(0, 0));
    }
  }
}

void MatchHudController::DrawLeaderboard(match::modes::SoloFFAGameMode* rules) {
  if (rules) {
    rules->GetStandings(standings_);
  } else {
    standings_.clear();
  }
  // Checked on each redraw, so a switch between touch and another input changes the layout during
  // a match, and the stored authored values bring the full board back.
  compactLeaderboard_ = input::InputPresentationService::IsTouch();
  if (engine::core::GameObject* root = soloFfaLeaderboardRoot.get()) {
    if (engine::ui::RectTransform* rect = engine::ui::RectOf(root)) {
      rect->SetSizeDelta(compactLeaderboard_ ? kCompactLeaderboardSize : leaderboardSize_);
      rect->SetAnchoredPosition(compactLeaderboard_ ? kCompactLeaderboardPosition
                                                    : leaderboardPosition_);
    }
    const float s = kCompactLeaderboardScale;
    root->transform().SetLocalScale(compactLeaderboard_ ? Vector3(s, s, s) : leaderboardScale_);
  }
  // Rows beyond the number of combatants get null instead of reading past the end.
  const auto at = [this](size_t i) { return i < standings_.size() ? standings_[i] : nullptr; };
  // Stays -1 when the player is not in the standings, which the compact board treats like a player
  // in the top three.
  int32_t playerIndex = -1;
  for (size_t i = 0; i < standings_.size(); ++i) {
    if (standings_[i] == player_.get()) playerIndex = static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < leaderboardRows.size(); ++i) {
    MatchHudLeaderboardRow& row = leaderboardRows[i];
    const auto rank = static_cast<int32_t>(i + 1);
    // The compact board shows the top three and keeps the fourth row for a player ranked below
    // them: at index 6 the player is drawn there with rank 7. Later rows get no combatant.
    if (!compactLeaderboard_ || i < 3) {
      row.Refresh(rank, at(i));
    } else if (i == 3) {
      if (playerIndex > 2) {
        row.Refresh(playerIndex + 1, player_.get());
      } else {
        row.Refresh(4, nullptr);
      }
    } else {
      row.Refresh(rank, nullptr);
    }
  }
}

// Each braced list must hold pointers of a single type, so labels, images and roots have loops of
// their own and the remaining types are remapped one by one. A new authored reference has to be
// added here as well.
void MatchHudController::RemapReferences(const engine::core::RefRemap& map) {
  for (auto* ref :
       {&healthLabel, &ammoLabel, &tacticalNameLabel, &tacticalStateLabel, &ultimateNameLabel,
        &ultimateStateLabel, &killsLabel, &deathsLabel, &timerLabel, &annihilationBlueLabel,
        &annihilationRedLabel, &annihilationTargetLabel, &reactorBlueLabel, &reactorRedLabel,
        &reactorCarriedLabel, &reactorTargetLabel, &reactorCountdownLabel, &ffaTargetLabel}) {
    ref->Remap(map);
  }
  for (auto* ref :
       {&attackCooldownOverlay, &tacticalCooldownOverlay, &ultimateChargeFill,
        &reactorBlueProgressFill, &reactorRedProgressFill, &reactorCountdownBackground}) {
    ref->Remap(map);
  }
  for (auto* ref : {&annihilationRoot, &reactorRushRoot, &soloFfaRoot, &soloFfaLeaderboardRoot,
                    &reactorCountdownRoot}) {
    ref->Remap(map);
  }
  matchController.Remap(map);
  healthSlider.Remap(map);
  ammoSlider.Remap(map);
  tacticalReadyPulse.Remap(map);
  ultimateReadyPulse.Remap(map);
  reactorBlueTicks.Remap(map);
  reactorRedTicks.Remap(map);
  combatantOverheads.Remap(map);
  // Rows are plain values that hold references of their own, so the HUD remaps these for them.
  for (MatchHudLeaderboardRow& row : leaderboardRows) {
    row.root.Remap(map);
    row.background.Remap(map);
    row.rankLabel.Remap(map);
    row.nameLabel.Remap(map);
    row.killsLabel.Remap(map);
  }
}

}  // namespace brasswold::match_ui

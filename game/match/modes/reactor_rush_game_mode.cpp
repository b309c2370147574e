/*
 * Recounts both teams' living holdings from the team system whenever they are needed, so no score
 * is stored that could go stale. TickMode turns a qualifying lead into a running countdown, and
 * the winner leaves through MatchController::FinishMatch, from the tick or from the timeout. A
 * second path is driven by events: ResetMode subscribes to the roster's counters, and
 * OnCountChanged turns a dead carrier's emptied counter into a ring of loose cells. ResetMode
 * therefore has to run before play, while BeginMode and EndMode mainly start and stop the spawner.
 */
#include "game/match/modes/reactor_rush_game_mode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/team_system.h"

namespace brasswold::match::modes {

std::string ReactorRushGameMode::ObjectiveText() const {
  const auto& d = Definition();
  if (!d) return "Collect and hold Energy Cells with the lead";
  // Rounds half up to whole seconds, so a duration of 14.5 reads as 15.
  const auto seconds = static_cast<long long>(std::floor(d->ControlCountdownDuration() + 0.5f));
  return "Collect and hold " + std::to_string(d->HeldCellTarget()) +
         " Energy Cells with the lead for " + std::to_string(seconds) + " seconds";
}

int32_t ReactorRushGameMode::BlueHeldCells() const {
  const TeamSystem* teams = Teams();
  return teams ? teams->CountLivingCarriedCells(common::TeamId::Blue) : 0;
}

int32_t ReactorRushGameMode::RedHeldCells() const {
  const TeamSystem* teams = Teams();
  return teams ? teams->CountLivingCarriedCells(common::TeamId::Red) : 0;
}

void ReactorRushGameMode::Configure(std::shared_ptr<GameModeDefinition> gameModeDefinition,
                                    EnergyCellSpawner* spawner) {
  ConfigureDefinition(std::move(gameModeDefinition));
  cellSpawner_ = spawner;
}

void ReactorRushGameMode::ConfigureDeposits(EnergyDepositZone* blue, EnergyDepositZone* red) {
  blueDeposit_ = blue;
  redDeposit_ = red;
  DepositsOff();
}

void ReactorRushGameMode::DepositsOff() {
  // Runs at wiring, reset, begin and end, so a zone switched on in between goes off at the next of
  // these. A missing zone is skipped.
  for (EnergyDepositZone* zone : {blueDeposit_.get(), redDeposit_.get()}) {
    if (zone) zone->gameObject()->SetActive(false);
  }
}

float ReactorRushGameMode::Duration() const {
  // The zero without a definition cannot end a match at once, because TickMode returns before
  // using it.
  const auto& d = Definition();
  return d ? d->ControlCountdownDuration() : 0.0f;
}

std::optional<common::TeamId> ReactorRushGameMode::Candidate(int32_t blueHeld,
                                                             int32_t redHeld) const {
  // The lead must be strict as well as large enough. With a target of 10, 11 to 10 gives Blue, 10
  // to 10 gives nobody and 9 to 3 gives nobody.
  const int32_t target = Definition() ? Definition()->HeldCellTarget() : 1;
  if (blueHeld > redHeld && blueHeld >= target) return common::TeamId::Blue;
  if (redHeld > blueHeld && redHeld >= target) return common::TeamId::Red;
  return std::nullopt;
}

void ReactorRushGameMode::AnnounceHoldings() {
  const int32_t blue = BlueHeldCells();
  const int32_t red = RedHeldCells();
  // ResetMode sets both remembered counts to -1, so the first call after it announces even 0 to 0.
  if (blue == previousBlueHeld_ && red == previousRedHeld_) return;
  previousBlueHeld_ = blue;
  previousRedHeld_ = red;
  if (MatchController* match = Match()) match->NotifyScoreChanged();
}

void ReactorRushGameMode::StopCountdown() {
  // Only a countdown that was running counts as a reset; this is reached on every frame without a
  // candidate.
  if (controllingTeam_) ++countdownResets_;
  controllingTeam_.reset();
  controlCountdownRemaining_ = Duration();
}

void ReactorRushGameMode::TickMode(float deltaTime) {
  MatchController* match = Match();
  if (!match || match->State() != common::MatchState::Playing || !Definition()) return;
  AnnounceHoldings();
  // A negative step would otherwise lengthen the countdown.
  deltaTime = std::max(0.0f, deltaTime);
  // In the match's last frame the clock decides, not the countdown.
  if (match->MatchRemaining() <= deltaTime) return;
  const std::optional<common::TeamId> candidate = Candidate(BlueHeldCells(), RedHeldCells());
  if (!candidate) {
    StopCountdown();
    return;
  }
  // Covers both a fresh start and a direct change of leader. If Blue leads and Red overtakes
  // within one frame, Blue's progress is lost, one reset is counted and Red starts from the full
  // duration.
  if (controllingTeam_ != candidate) {
    if (controllingTeam_) ++countdownResets_;
    controllingTeam_ = candidate;
    controlCountdownRemaining_ = Duration();
    ++countdownStarts_;
  }
  // The starting frame already counts: a 5 second countdown stands at 4.98 after a first step of
  // 0.02.
  controlCountdownRemaining_ = std::max(0.0f, controlCountdownRemaining_ - deltaTime);
  if (controlCountdownRemaining_ <= 0) match->FinishMatch(controllingTeam_);
}

void ReactorRushGameMode::HandleTankKilled(MatchCombatant*, MatchCombatant*) {
  // Announces the changed holdings at the kill instead of at the next tick.
  AnnounceHoldings();
}

void ReactorRushGameMode::HandleTimeout() {
  MatchController* match = Match();
  if (!match) return;
  const int32_t blue = BlueHeldCells();
  const int32_t red = RedHeldCells();
  std::optional<common::TeamId> winner;
  // The held-cell target plays no part here: 1 to 0 wins. Equal holdings leave the winner empty.
  if (blue != red) winner = blue > red ? common::TeamId::Blue : common::TeamId::Red;
  match->FinishMatch(winner);
}

void ReactorRushGameMode::ResetMode() {
  controllingTeam_.reset();
  controlCountdownRemaining_ = Duration();
  previousBlueHeld_ = previousRedHeld_ = -1;
  countdownStarts_ = countdownResets_ = 0;
  if (EnergyCellSpawner* spawner = cellSpawner_.get()) spawner->ResetAll();
  DepositsOff();
  WatchCarriers();
  AnnounceHoldings();
}

void ReactorRushGameMode::BeginMode() {
  DepositsOff();
  if (EnergyCellSpawner* spawner = cellSpawner_.get()) spawner->StartSpawning(Definition().get());
}

void ReactorRushGameMode::EndMode() {
  if (EnergyCellSpawner* spawner = cellSpawner_.get()) spawner->StopSpawning();
  DepositsOff();
}

void ReactorRushGameMode::WatchCarriers() {
  // Clearing first keeps a repeated reset from stacking a second handler on the same counter.
  // Combatants who join the roster later are not watched until the next reset.
  carrierWatch_.Clear();
  lastCounts_.clear();
  MatchController* match = Match();
  if (!match) return;
  for (const auto& ref : match->Combatants()) {
    MatchCombatant* combatant = ref.get();
    CarriedCells* cells = combatant ? combatant->CarriedCells() : nullptr;
    if (!cells) continue;
    // The present count is the baseline, so the first change event already has a previous value to
    // compare with.
    lastCounts_[cells] = cells->Count();
    carrierWatch_ += cells->CountChanged.Subscribe(
        [this, cells](int32_t count) { OnCountChanged(cells, count); });
  }
}

void ReactorRushGameMode::OnCountChanged(CarriedCells* cells, int32_t count) {
  int32_t& last = lastCounts_[cells];
  const int32_t previous = last;
  // Stored before the early returns, so the memory stays right even when nothing is dropped. A
  // dead owner going from 4 to 0 drops 4 cells; a second report of 0 finds a previous 0 and drops
  // none.
  last = count;
  // A counter that empties while its owner is dead was dropped by the death; a counter emptied
  // for a new life (owner alive again) loses its cells without a drop.
  if (count != 0 || previous <= 0) return;
  const MatchCombatant* owner = cells->Owner();
  if (!owner || owner->IsAlive()) return;
  MatchController* match = Match();
  // EndMode leaves the subscriptions in place, so events can still arrive while another mode is
  // active.
  if (!match || match->ActiveMode() != this) return;
  if (EnergyCellSpawner* spawner = cellSpawner_.get()) {
    spawner->DropRing(cells->transform().position(), previous);
  }
}

void ReactorRushGameMode::OnDestroy() {
  // The handlers capture this object by raw pointer and must not outlive it.
  carrierWatch_.Clear();
}

void ReactorRushGameMode::RemapReferences(const engine::core::RefRemap& map) {
  GameModeBase::RemapReferences(map);
  cellSpawner_.Remap(map);
  blueDeposit_.Remap(map);
  redDeposit_.Remap(map);
  // A copy watches nothing until its own first reset.
  carrierWatch_.Clear();
  lastCounts_.clear();
}

}  // namespace brasswold::match::modes

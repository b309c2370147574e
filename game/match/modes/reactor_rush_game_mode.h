#pragma once
// Reactor Rush: two teams hold energy cells. A team's score is what its living members carry,
// so a death lowers it at once. Holding at least the target and strictly more than the other
// team runs a control countdown; keeping the lead until it ends wins. At time out the larger
// holding wins and equal holdings draw. Cells are never delivered: the deposit zones are
// switched off.
//
// The rule set also drops a dying carrier's cells into the world through the scene's cell
// spawner: it watches every roster combatant's counter and, when a dead owner's counter empties,
// lays the ring of loose cells.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/bots/bot_mode_views.h"
#include "game/common/match_types.h"
#include "game/match/game_mode_base.h"
#include "game/match/modes/energy_cells.h"

namespace brasswold::match {
class CarriedCells;
}  // namespace brasswold::match

namespace brasswold::match::modes {

class ReactorRushGameMode : public GameModeBase, public bots::IBotReactorRushRules {
 public:
  int32_t BlueScore() const override { return BlueHeldCells(); }
  int32_t RedScore() const override { return RedHeldCells(); }
  std::string ObjectiveText() const override;

  void ResetMode() override;
  void BeginMode() override;
  void TickMode(float deltaTime) override;
  void HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) override;
  void HandleTimeout() override;
  void EndMode() override;

  int32_t BlueHeldCells() const;
  int32_t RedHeldCells() const;
  std::optional<common::TeamId> ControllingTeam() const override { return controllingTeam_; }
  bool IsControlCountdownActive() const { return controllingTeam_.has_value(); }
  float ControlCountdownRemaining() const { return controlCountdownRemaining_; }
  int32_t CountdownStarts() const { return countdownStarts_; }
  int32_t CountdownResets() const { return countdownResets_; }
  bool IsTeamControlling(common::TeamId team) const override {
    return controllingTeam_.has_value() && *controllingTeam_ == team;
  }
  EnergyCellSpawner* CellSpawner() const { return cellSpawner_.get(); }

  void Configure(std::shared_ptr<GameModeDefinition> gameModeDefinition,
                 EnergyCellSpawner* spawner);
  void ConfigureSpawner(EnergyCellSpawner* spawner) { cellSpawner_ = spawner; }
  void ConfigureDeposits(EnergyDepositZone* blue, EnergyDepositZone* red);
  EnergyDepositZone* GetDeposit(common::TeamId) const { return nullptr; }
  bool TryDeposit(CarriedCells*, EnergyDepositZone*) { return false; }

  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void AnnounceHoldings();
  void StopCountdown();
  void DepositsOff();
  std::optional<common::TeamId> Candidate(int32_t blueHeld, int32_t redHeld) const;
  float Duration() const;
  void WatchCarriers();
  void OnCountChanged(CarriedCells* cells, int32_t count);

  engine::core::Ref<EnergyCellSpawner> cellSpawner_;
  engine::core::Ref<EnergyDepositZone> blueDeposit_;
  engine::core::Ref<EnergyDepositZone> redDeposit_;
  std::optional<common::TeamId> controllingTeam_;
  float controlCountdownRemaining_ = 0;
  int32_t previousBlueHeld_ = -1;
  int32_t previousRedHeld_ = -1;
  int32_t countdownStarts_ = 0;
  int32_t countdownResets_ = 0;
  // The last count seen per watched counter, so that a death knows how many cells to drop.
  std::unordered_map<const CarriedCells*, int32_t> lastCounts_;
  engine::core::Subscriptions carrierWatch_;
};

}  // namespace brasswold::match::modes

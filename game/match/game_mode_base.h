#pragma once
// The base of the four rule sets. The match controller selects one, hands it its definition and
// drives it only through the operations below; the rule set decides scoring and the end of the
// match, the controller owns the state machine, the clock, deaths and the events.
//
// Call order per match: ResetMode, (countdown), BeginMode, TickMode every frame of play with
// HandleTankKilled per death and HandleTimeout once the clock is out, EndMode at the end or when
// another mode is selected. A rule set ends a match only through the controller's FinishMatch or
// FinishFreeForAll.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/match/game_mode_definition.h"

namespace brasswold::match {

class MatchController;
class MatchCombatant;
class TeamSystem;

class GameModeBase : public engine::core::Component {
 public:
  const std::shared_ptr<GameModeDefinition>& Definition() const { return definition_; }
  void ConfigureDefinition(std::shared_ptr<GameModeDefinition> gameModeDefinition) {
    definition_ = std::move(gameModeDefinition);
  }

  virtual int32_t BlueScore() const = 0;
  virtual int32_t RedScore() const = 0;
  virtual std::string ObjectiveText() const = 0;
  virtual void Initialize(MatchController* controller, TeamSystem* teamSystem);
  virtual void ResetMode() = 0;
  virtual void BeginMode() = 0;
  virtual void TickMode(float deltaTime) = 0;
  virtual void HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) = 0;
  virtual void HandleTimeout() = 0;
  virtual void EndMode() {}

  void RemapReferences(const engine::core::RefRemap& map) override;

 protected:
  GameModeBase() = default;
  GameModeBase(const GameModeBase&) = default;

  MatchController* Match() const { return match_.get(); }
  TeamSystem* Teams() const { return teams_.get(); }
  // Asks the controller, when there is one, to announce the current scores.
  void ScoreChanged();

 private:
  std::shared_ptr<GameModeDefinition> definition_;
  engine::core::Ref<MatchController> match_;
  engine::core::Ref<TeamSystem> teams_;
};

}  // namespace brasswold::match

/*
 * Keeps the controller and team system given at Initialize as object references, remaps them with
 * the component, and forwards a rule set's score changes to the controller.
 */
#include "game/match/game_mode_base.h"

#include "game/match/match_controller.h"
#include "game/match/team_system.h"

namespace brasswold::match {

void GameModeBase::Initialize(MatchController* controller, TeamSystem* teamSystem) {
  match_ = controller;
  teams_ = teamSystem;
}

void GameModeBase::ScoreChanged() {
  if (MatchController* match = Match()) match->NotifyScoreChanged();
}

void GameModeBase::RemapReferences(const engine::core::RefRemap& map) {
  match_.Remap(map);
  teams_.Remap(map);
}

}  // namespace brasswold::match

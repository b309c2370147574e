/*
 * Counts kills for two teams and ends the match through the controller, either when a score
 * reaches the target or at time out. A kill passes from HandleTankKilled to AddScore, which raises
 * the score, announces it and only then tests for a win, so listeners hear of the deciding point
 * before the match finishes.
 */
#include "game/match/modes/annihilation_game_mode.h"

#include <limits>

#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match::modes {

std::string AnnihilationGameMode::ObjectiveText() const {
  if (!Definition()) return "Eliminate enemies";
  return "First to " + std::to_string(Definition()->ScoreTarget());
}

// Announced after both scores are zero, so that listeners read the new values.
void AnnihilationGameMode::ResetMode() {
  blueScore_ = 0;
  redScore_ = 0;
  ScoreChanged();
}

void AnnihilationGameMode::HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) {
  if (!victim || !killer) return;
  // Kills within a team and kills by a teamless combatant score nothing, while a teamless victim
  // still counts for a killer on a team.
  if (victim->Team() != killer->Team() && killer->Team() != common::TeamId::None) {
    AddScore(killer->Team(), 1);
  }
}

void AnnihilationGameMode::AddScore(common::TeamId team, int32_t amount) {
  MatchController* match = Match();
  if (amount <= 0 || !match || match->State() != common::MatchState::Playing) return;
  // Saturating: a score never wraps to negative.
  auto add = [amount](int32_t& score) {
    // Comparing against the maximum less the amount avoids overflow in the test itself: with
    // amount 5 and a score 3 below the maximum, the score becomes the maximum.
    score = score > std::numeric_limits<int32_t>::max() - amount
                ? std::numeric_limits<int32_t>::max()
                : score + amount;
  };
  if (team == common::TeamId::Red) {
    add(redScore_);
  } else if (team == common::TeamId::Blue) {
    add(blueScore_);
  } else {
    return;
  }
  match->NotifyScoreChanged();
  // Without a definition the target is the largest integer, so in practice the match runs to its
  // time out.
  const int32_t target =
      Definition() ? Definition()->ScoreTarget() : std::numeric_limits<int32_t>::max();
  if (blueScore_ >= target) {
    match->FinishMatch(common::TeamId::Blue);
  } else if (redScore_ >= target) {
    match->FinishMatch(common::TeamId::Red);
  }
}

void AnnihilationGameMode::HandleTimeout() {
  MatchController* match = Match();
  if (!match) return;
  if (blueScore_ > redScore_) {
    match->FinishMatch(common::TeamId::Blue);
  } else if (blueScore_ < redScore_) {
    match->FinishMatch(common::TeamId::Red);
  } else {
    match->FinishMatch(std::nullopt);
  }
}

}  // namespace brasswold::match::modes

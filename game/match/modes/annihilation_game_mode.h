#pragma once
// Two teams; every kill of an enemy scores a point for the killer's team; the first team to the
// score target wins; at time out the higher score wins and equal scores are a draw.

#include "game/common/match_types.h"
#include "game/match/game_mode_base.h"

namespace brasswold::match::modes {

class AnnihilationGameMode : public GameModeBase {
 public:
  int32_t BlueScore() const override { return blueScore_; }
  int32_t RedScore() const override { return redScore_; }
  std::string ObjectiveText() const override;
  void ResetMode() override;
  void BeginMode() override {}
  void TickMode(float) override {}
  void HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) override;
  void HandleTimeout() override;

  // Scores only while the match is playing; finishes it once a team reaches the target.
  void AddScore(common::TeamId team, int32_t amount);

 private:
  int32_t blueScore_ = 0;
  int32_t redScore_ = 0;
};

}  // namespace brasswold::match::modes

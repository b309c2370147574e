#pragma once
// Free for all: the first combatant whose own kills reach the score target wins; at time out
// the most kills win and a tie at the top is a draw. Also ranks the combatants for the
// leaderboard and the result screen.

#include <vector>

#include "engine/core/object.h"
#include "game/match/game_mode_base.h"

namespace brasswold::match::modes {

class SoloFFAGameMode : public GameModeBase {
 public:
  int32_t BlueScore() const override { return 0; }
  int32_t RedScore() const override { return 0; }
  std::string ObjectiveText() const override;
  MatchCombatant* Winner() const { return winner_.get(); }

  // The roster entries present, by kills descending, deaths ascending, then display name in
  // code-unit order; stable, dead combatants included. Empty before Initialize.
  std::vector<MatchCombatant*> GetStandings() const;
  // The same into the caller's list, so that a view redrawn often reuses its storage.
  void GetStandings(std::vector<MatchCombatant*>& standings) const;

  void ResetMode() override;
  void BeginMode() override {}
  void TickMode(float) override {}
  void HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) override;
  void HandleTimeout() override;

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  engine::core::Ref<MatchCombatant> winner_;
};

}  // namespace brasswold::match::modes

#include "game/match/modes/solo_ffa_game_mode.h"

#include <algorithm>

#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"

namespace brasswold::match::modes {

std::string SoloFFAGameMode::ObjectiveText() const {
  if (!Definition()) return "Free For All";
  return "First to " + std::to_string(Definition()->ScoreTarget()) + " kills";
}

std::vector<MatchCombatant*> SoloFFAGameMode::GetStandings() const {
  std::vector<MatchCombatant*> standings;
  GetStandings(standings);
  return standings;
}

void SoloFFAGameMode::GetStandings(std::vector<MatchCombatant*>& standings) const {
  standings.clear();
  MatchController* match = Match();
  if (!match) return;
  for (const auto& ref : match->Combatants()) {
    if (MatchCombatant* c = ref.get()) standings.push_back(c);
  }
  const auto ranksBefore = [](const MatchCombatant* a, const MatchCombatant* b) {
    if (a->Kills() != b->Kills()) return a->Kills() > b->Kills();
    if (a->Deaths() != b->Deaths()) return a->Deaths() < b->Deaths();
    // std::string compares bytes: for UTF-8 that is code-point order, which keeps upper-case
    // letters before lower-case ones whatever the locale.
    return a->DisplayName() < b->DisplayName();
  };
  // A stable insertion sort: a roster is a handful of entries, and unlike std::stable_sort it
  // needs no temporary buffer, so the leaderboard redraws without allocating.
  for (auto next = standings.begin(); next != standings.end(); ++next) {
    std::rotate(std::upper_bound(standings.begin(), next, *next, ranksBefore), next, next + 1);
  }
}

void SoloFFAGameMode::ResetMode() {
  winner_ = nullptr;
  ScoreChanged();
}

void SoloFFAGameMode::HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) {
  if (!victim || !killer || victim == killer) return;
  TeamSystem* teams = Teams();
  if (!teams || !teams->IsHostile(killer, victim)) return;
  ScoreChanged();  // tells the leaderboard to refresh
  if (Definition() && killer->Kills() >= Definition()->ScoreTarget()) {
    winner_ = killer;
    if (MatchController* match = Match()) match->FinishFreeForAll(killer);
  }
}

void SoloFFAGameMode::HandleTimeout() {
  const std::vector<MatchCombatant*> standings = GetStandings();
  const bool draw = standings.empty() ||
                    (standings.size() >= 2 && standings[0]->Kills() == standings[1]->Kills());
  winner_ = draw ? nullptr : standings[0];
  if (MatchController* match = Match()) match->FinishFreeForAll(winner_.get());
}

void SoloFFAGameMode::RemapReferences(const engine::core::RefRemap& map) {
  GameModeBase::RemapReferences(map);
  winner_.Remap(map);
}

}  // namespace brasswold::match::modes

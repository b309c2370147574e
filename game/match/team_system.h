#pragma once
// Answers the team questions of a match: are two combatants hostile, and which combatant of the
// roster fits a query. Queries read the combatants' state at the moment of the call; the roster
// is walked first to last and a later candidate wins only when strictly better.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/common/match_types.h"

namespace brasswold::match {

class MatchCombatant;

class TeamSystem : public engine::core::Component {
 public:
  const std::vector<engine::core::Ref<MatchCombatant>>& Combatants() const { return combatants_; }
  common::GameModeKind ActiveMode() const { return activeMode_; }

  void Configure(std::vector<engine::core::Ref<MatchCombatant>> matchCombatants) {
    combatants_ = std::move(matchCombatants);
  }
  void SetMode(common::GameModeKind mode) { activeMode_ = mode; }

  // Never with oneself or a missing combatant; always otherwise in the free-for-all kinds;
  // in the team kinds exactly when both have a team and the teams differ. Life plays no part.
  bool IsHostile(const MatchCombatant* first, const MatchCombatant* second) const;

  MatchCombatant* FindClosestLivingEnemy(const MatchCombatant* requester, bool visibleOnly) const;
  // Most cells carried (more than 0), then the nearer.
  MatchCombatant* FindHighestCarryingEnemy(const MatchCombatant* requester, bool visibleOnly) const;
  MatchCombatant* FindHighestCarryingAlly(const MatchCombatant* requester) const;
  MatchCombatant* FindClosestLivingAlly(const MatchCombatant* requester) const;
  int32_t CountLivingCarriedCells(common::TeamId team) const;
  // Living or dead.
  int32_t CountTeamMembers(common::TeamId team) const;
  // Within the radius of the position (a negative radius counts as 0).
  int32_t CountLivingHostilesNear(const MatchCombatant* requester, engine::Vector3 position,
                                  float radius, bool visibleOnly) const;

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  std::vector<engine::core::Ref<MatchCombatant>> combatants_;
  common::GameModeKind activeMode_ = common::GameModeKind::Annihilation;
};

}  // namespace brasswold::match

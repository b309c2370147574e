#pragma once
// What the bot brain asks of the objective rule sets and of the energy-cell producer. The bot
// finds them as these views: the match's active rule set viewed as one of the two rule views,
// and the scene's cell producer as the cell view. Reactor Rush and Battle Royale implement them
// on their rule sets and cell spawner; without them the bot simply has no objective to play.
// The Reactor Rush view uses the rule set's own names; the others are named apart so that a
// class may implement them beside its own typed finders.

#include <optional>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "game/common/match_types.h"

namespace brasswold::bots {

// The Reactor Rush rule set: who holds the control countdown.
class IBotReactorRushRules {
 public:
  virtual ~IBotReactorRushRules() = default;
  virtual bool IsTeamControlling(common::TeamId team) const = 0;
  // The team whose control countdown runs, if any.
  virtual std::optional<common::TeamId> ControllingTeam() const = 0;
};

// The Battle Royale rule set: the closing gas, power cubes and crates.
class IBotBattleRoyaleRules {
 public:
  virtual ~IBotBattleRoyaleRules() = default;
  // The gas has started and the point lies outside the safe area or within `margin` of its edge.
  virtual bool IsGasApproaching(engine::Vector3 position, float margin) const = 0;
  // Where a bot retreats from the gas: an object at the centre of the safe area (the rule set's
  // own object may stand in the gas).
  virtual engine::core::GameObject* GasRetreatPoint() const = 0;
  // The nearest power cube within range outside the gas, or none.
  virtual engine::core::GameObject* FindNearestCubeObject(engine::Vector3 from,
                                                          float range) const = 0;
  // The nearest available crate within range outside the gas, or none.
  virtual engine::core::GameObject* FindNearestCrateObject(engine::Vector3 from,
                                                           float range) const = 0;
};

// The scene's producer of energy cells.
class IBotEnergyCellSource {
 public:
  virtual ~IBotEnergyCellSource() = default;
  // The closest cell that may be picked up, within maximumDistance; none otherwise.
  virtual engine::core::GameObject* FindClosestAvailableCell(engine::Vector3 from,
                                                             float maximumDistance) const = 0;
  // Where new cells appear; none when unknown.
  virtual engine::core::GameObject* CellSpawnOrigin() const = 0;
  // The cell may still be picked up.
  virtual bool IsCellAvailable(const engine::core::GameObject* cell) const = 0;
};

}  // namespace brasswold::bots

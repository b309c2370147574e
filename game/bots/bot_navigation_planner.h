#pragma once
// A walking route for one bot around solid obstacles. The planner knows nothing of the map's
// own grid: for each search it lays a temporary square grid of 1.25 m cells over the rectangle
// spanned by the start and the destination (11 cells to spare on every side), asks the physics
// world cell by cell, and only for the cells the search touches, whether a combatant-sized
// capsule fits there (and, when the start stands on ground, whether there is floor under it),
// and runs an A* search with eight neighbours, octile costs, no corner cutting and a tiny bias
// toward one side. The route is the centres of the cells after the start cell up to the goal
// cell, then the exact destination; there is no smoothing.
//
// Combatants never block a cell, nor does anything in the owner's tree, nor, in the goal cell,
// anything in the destination's own tree (a crate the bot walks up to stands in its goal).
//
// Each bot owns one planner and reuses its arrays from search to search: once they are large
// enough a search allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/physics/layers.h"
#include "engine/physics/raycast_hit.h"
#include "game/bots/combatant_lookup.h"

namespace engine::physics {
class Collider;
}

namespace brasswold::bots {

class BotNavigationPlanner {
 public:
  static constexpr float Cell = 1.25f;
  static constexpr float Clearance = 0.43f;
  static constexpr int32_t MaximumCells = 6400;
  static constexpr int32_t MaximumExpanded = 3200;
  static constexpr int32_t Margin = 11;
  // The probe capsule spans these heights above a cell centre.
  static constexpr float kProbeBottom = 0.45f;
  static constexpr float kProbeTop = 1.4f;
  // Floor must face up at least this much, and lie no higher than this above the start.
  static constexpr float kGroundNormal = 0.6f;
  static constexpr float kGroundStep = 0.35f;

  BotNavigationPlanner();

  // Takes the room of the largest grid (and open list) a search can use, so that no plan in
  // the match allocates.
  void ReserveLargestGrid();

  // Empties `result`, then fills it with the route and returns true; false (and an empty list)
  // when the grid would exceed MaximumCells, when start or goal lie outside it, when no route
  // is found within MaximumExpanded taken cells, or on a broken parent chain. `destination`'s
  // tree, when given, does not block the goal cell.
  bool TryFind(engine::Vector3 start, engine::Vector3 destination,
               const engine::core::GameObject* owner, engine::physics::LayerMask collisionMask,
               std::vector<engine::Vector3>& result, int sidePreference,
               const engine::core::GameObject* destinationObject = nullptr);

  // The last grid, for inspection: size in cells and world cell coordinates of its first cell.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t MinX() const { return minX_; }
  int32_t MinZ() const { return minZ_; }
  // Cells probed by the last search (each at most once).
  int32_t ProbedCells() const { return probed_; }
  // Length of the per-cell arrays (grown on demand, never shrunk).
  size_t Capacity() const { return cost_.size(); }

 private:
  int32_t Index(int32_t cx, int32_t cz) const;
  float Heuristic(int32_t from, int32_t to) const;
  bool Walkable(int32_t x, int32_t z);
  bool HasGround(engine::Vector3 point);
  bool Reconstruct(int32_t begin, int32_t end, engine::Vector3 destination,
                   std::vector<engine::Vector3>& result);
  bool BlockedBy(const engine::physics::Collider* collider, bool goalCell);

  std::vector<int32_t> open_;
  // The cost so far of each cell, and its heuristic, worked out once as it joins the open
  // list: the search scans the whole list for every cell it takes.
  struct Score {
    float cost;
    float estimate;
  };
  std::vector<Score> cost_;
  std::vector<int32_t> parent_;
  std::vector<uint8_t> state_;
  std::vector<uint8_t> occupancy_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t minX_ = 0;
  int32_t minZ_ = 0;
  int32_t goal_ = -1;
  float elevation_ = 0.0f;
  const engine::core::GameObject* self_ = nullptr;
  const engine::core::GameObject* destination_ = nullptr;
  engine::physics::LayerMask mask_ = engine::physics::kAllLayers;
  bool requireGround_ = false;
  int32_t probed_ = 0;
  CombatantLookup combatants_;
};

}  // namespace brasswold::bots

/*
 * Finds a route by A* over a temporary grid and asks the physics world about a cell only when the
 * search first needs it. TryFind lays out the grid and sets the members the helpers read (bounds,
 * mask, elevation, goal), so the helpers give no meaningful answer before it has done so. Walkable
 * keeps each probe's answer in occupancy_, and Reconstruct follows parent_ back from the goal once
 * the search takes it. A cell is addressed by one index, x + z * width_, which holds for the
 * current grid only.
 */
#include "game/bots/bot_navigation_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/rounding.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/match/match_combatant.h"

namespace brasswold::bots {

namespace {

using engine::Vector3;
using engine::core::GameObject;
using engine::physics::Collider;
using engine::physics::Physics;
using engine::physics::QueryTriggerInteraction;

constexpr uint8_t kUnseen = 0;
constexpr uint8_t kOpen = 1;
constexpr uint8_t kClosed = 2;
constexpr uint8_t kUnprobed = 0;
constexpr uint8_t kWalkable = 1;
constexpr uint8_t kBlocked = 2;
constexpr float kDiagonalStep = 1.414214f;
// Ten thousand biased steps add up to one straight step, so the bias settles ties between routes
// of equal length and hardly touches the rest.
constexpr float kSideBias = 0.0001f;
constexpr float kOctileExtra = 0.414214f;

// The cell of a coordinate: the quotient in single precision, rounded in double precision with
// halves to the even neighbour.
int32_t CellOf(float coordinate) {
  const float quotient = coordinate / BotNavigationPlanner::Cell;
  return engine::math::RoundToInt(static_cast<double>(quotient));
}

bool InTree(const GameObject* object, const GameObject* root) {
  return object && root && object->IsUnder(root);
}

}  // namespace

BotNavigationPlanner::BotNavigationPlanner() {
  open_.reserve(256);
}

void BotNavigationPlanner::ReserveLargestGrid() {
  // Each cell joins the open list at most once.
  open_.reserve(MaximumCells);
  cost_.reserve(MaximumCells);
  parent_.reserve(MaximumCells);
  state_.reserve(MaximumCells);
  occupancy_.reserve(MaximumCells);
}

// Takes world cell coordinates and gives the array index, or -1 outside the grid.
int32_t BotNavigationPlanner::Index(int32_t cx, int32_t cz) const {
  const int32_t x = cx - minX_;
  const int32_t z = cz - minZ_;
  if (x < 0 || z < 0 || x >= width_ || z >= height_) return -1;
  return x + z * width_;
}

// The cost over open ground: for 3 cells one way and 5 the other, 3 * 0.414214 + 5 = 6.2426, the
// same as 3 diagonal and 2 straight steps. Obstacles and the bias only add to it.
float BotNavigationPlanner::Heuristic(int32_t from, int32_t to) const {
  const int32_t dx = std::abs(from % width_ - to % width_);
  const int32_t dz = std::abs(from / width_ - to / width_);
  return static_cast<float>(std::min(dx, dz)) * kOctileExtra + static_cast<float>(std::max(dx, dz));
}

bool BotNavigationPlanner::BlockedBy(const Collider* collider, bool goalCell) {
  if (!collider) return false;
  const GameObject* object = collider->gameObject();
  if (!object) return false;
  if (InTree(object, self_)) return false;
  if (goalCell && InTree(object, destination_)) return false;
  // Combatants never block a cell, the destination combatant included.
  return combatants_.Find(object) == nullptr;
}

bool BotNavigationPlanner::Walkable(int32_t x, int32_t z) {
  const int32_t index = x + z * width_;
  if (occupancy_[index] != kUnprobed) return occupancy_[index] == kWalkable;
  ++probed_;
  const Vector3 centre(static_cast<float>(x + minX_) * Cell, elevation_,
                       static_cast<float>(z + minZ_) * Cell);
  const bool goalCell = index == goal_;
  bool blocked = Physics::OverlapCapsuleAny(
      centre + Vector3(0, kProbeBottom, 0), centre + Vector3(0, kProbeTop, 0), Clearance, mask_,
      QueryTriggerInteraction::Ignore,
      [&](Collider* collider) { return BlockedBy(collider, goalCell); });
  // The floor ray is cast only for cells the capsule already fits in, which saves a query for the
  // others.
  if (!blocked && requireGround_) blocked = !HasGround(centre);
  occupancy_[index] = blocked ? kBlocked : kWalkable;
  return !blocked;
}

// The ray runs from 1.5 above the point to 0.5 below it. With the point at the start's height,
// floor between 0.5 below and 0.35 above is accepted.
bool BotNavigationPlanner::HasGround(Vector3 point) {
  return Physics::RaycastAny(point + Vector3(0, 1.5f, 0), Vector3(0, -1, 0), 2.0f, mask_,
                             QueryTriggerInteraction::Ignore,
                             [&](const engine::physics::RaycastHit& hit) {
                               return hit.collider && hit.normal.y > kGroundNormal &&
                                      hit.point.y <= elevation_ + kGroundStep;
                             });
}

bool BotNavigationPlanner::Reconstruct(int32_t begin, int32_t end, Vector3 destination,
                                       std::vector<Vector3>& result) {
  result.clear();
  int32_t node = end;
  while (node != begin) {
    // A parent of -1, or a chain longer than the search could have built, ends the walk instead of
    // reading out of bounds or looping.
    if (node < 0 || static_cast<int32_t>(result.size()) >= MaximumExpanded) {
      result.clear();
      return false;
    }
    result.emplace_back(static_cast<float>(node % width_ + minX_) * Cell, elevation_,
                        static_cast<float>(node / width_ + minZ_) * Cell);
    node = parent_[node];
  }
  // The cells were collected from goal to start. The start cell is left out, so when start and
  // goal share a cell the route is the destination alone.
  std::reverse(result.begin(), result.end());
  result.push_back(destination);
  return true;
}

bool BotNavigationPlanner::TryFind(Vector3 start, Vector3 destination, const GameObject* owner,
                                   engine::physics::LayerMask collisionMask,
                                   std::vector<Vector3>& result, int sidePreference,
                                   const GameObject* destinationObject) {
  result.clear();
  self_ = owner;
  destination_ = destinationObject;
  mask_ = collisionMask;
  elevation_ = start.y;
  probed_ = 0;
  goal_ = -1;
  combatants_.Clear();
  // Runs on each way out of the search, so the planner keeps no pointer to objects that may be
  // destroyed before the next one.
  struct Forget {
    BotNavigationPlanner* planner;
    ~Forget() {
      planner->self_ = nullptr;
      planner->destination_ = nullptr;
    }
  } forget{this};

  minX_ = static_cast<int32_t>(std::floor(std::min(start.x, destination.x) / Cell)) - Margin;
  minZ_ = static_cast<int32_t>(std::floor(std::min(start.z, destination.z) / Cell)) - Margin;
  // For x from 0 to 10 the first cell is 0 - 11 = -11 and the span is 8 + 22 + 1 = 31, so the
  // cells run to 19, 11 past the goal cell 8.
  const double spanX = std::ceil(std::fabs(destination.x - start.x) / Cell) + 2 * Margin + 1;
  const double spanZ = std::ceil(std::fabs(destination.z - start.z) / Cell) + 2 * Margin + 1;
  // Far-apart points (or non-finite ones) would need a grid beyond any bound.
  if (!(spanX * spanZ <= MaximumCells)) {
    width_ = height_ = 0;
    return false;
  }
  width_ = static_cast<int32_t>(spanX);
  height_ = static_cast<int32_t>(spanZ);
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);

  // The four arrays grow together, so the size of cost_ stands for all. Only the first `cells`
  // entries are reset below; no index of this grid reaches the rest.
  if (cost_.size() < cells) {
    cost_.resize(cells);
    parent_.resize(cells);
    state_.resize(cells);
    occupancy_.resize(cells);
  }
  std::fill_n(state_.begin(), cells, kUnseen);
  std::fill_n(occupancy_.begin(), cells, kUnprobed);
  std::fill_n(cost_.begin(), cells, Score{std::numeric_limits<float>::infinity(), 0.0f});
  std::fill_n(parent_.begin(), cells, -1);

  const int32_t startIndex = Index(CellOf(start.x), CellOf(start.z));
  const int32_t goalIndex = Index(CellOf(destination.x), CellOf(destination.z));
  if (startIndex < 0 || goalIndex < 0) return false;
  goal_ = goalIndex;

  // A start without floor under it drops the floor test for the whole search. This needs mask_ and
  // elevation_ set already.
  requireGround_ = HasGround(start);

  cost_[startIndex].cost = 0.0f;
  cost_[startIndex].estimate = Heuristic(startIndex, goalIndex);
  open_.clear();
  // The start cell is opened without a probe, so a bot pressed against a wall can still plan its
  // way out.
  open_.push_back(startIndex);
  state_[startIndex] = kOpen;

  int32_t taken = 0;
  while (!open_.empty() && taken < MaximumExpanded) {
    size_t best = 0;
    float bestScore = cost_[open_[0]].cost + cost_[open_[0]].estimate;
    for (size_t i = 1; i < open_.size(); ++i) {
      const float score = cost_[open_[i]].cost + cost_[open_[i]].estimate;
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
    const int32_t current = open_[best];
    // The last entry fills the gap, since the order of the list carries no meaning for the scan.
    open_[best] = open_.back();
    open_.pop_back();
    state_[current] = kClosed;
    ++taken;

    // The goal counts when it is taken, not when it is first reached, so a cheaper way found in
    // between can still replace its parent.
    if (current == goalIndex) return Reconstruct(startIndex, goalIndex, destination, result);

    const int32_t cx = current % width_;
    const int32_t cz = current / width_;
    for (int32_t dz = -1; dz <= 1; ++dz) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const int32_t nx = cx + dx;
        const int32_t nz = cz + dz;
        if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) continue;
        const int32_t neighbour = nx + nz * width_;
        if (state_[neighbour] == kClosed || !Walkable(nx, nz)) continue;
        float step = 1.0f;
        if (dx != 0 && dz != 0) {
          // No corner cutting: both straight cells beside a diagonal step must be free.
          if (!Walkable(nx, cz) || !Walkable(cx, nz)) continue;
          step = kDiagonalStep;
        }
        // With a preference of 1 a step toward negative x costs 1.0001 instead of 1; a preference
        // of 0 biases nothing.
        if (dx * sidePreference < 0) step += kSideBias;
        const float candidate = cost_[current].cost + step;
        if (!(candidate < cost_[neighbour].cost)) continue;
        cost_[neighbour].cost = candidate;
        parent_[neighbour] = current;
        // A cell already open is only given its better cost and parent in place. Its estimate
        // depends on position alone and stays right.
        if (state_[neighbour] == kUnseen) {
          state_[neighbour] = kOpen;
          cost_[neighbour].estimate = Heuristic(neighbour, goalIndex);
          open_.push_back(neighbour);
        }
      }
    }
  }
  return false;
}

}  // namespace brasswold::bots

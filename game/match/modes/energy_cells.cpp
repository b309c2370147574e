/*
 * Cells are produced on a timer, reused through a pool and handed to carriers, while deposit zones
 * draw a ring on the floor. Update drives Tick, which calls SpawnCentral; that finds a free point,
 * and Spawn takes a cell from pool_, activates it and lists it in activeCells_. On contact with a
 * carrier that accepts its value, the cell notifies its spawner, and Release moves it back to
 * pool_. Timed production needs StartSpawning first; ResetAll stops it, recalls the loose cells
 * and zeroes the counters.
 */
#include "game/match/modes/energy_cells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "game/match/carried_cells.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_combatant.h"

namespace brasswold::match::modes {

using engine::Vector3;
using engine::core::GameObject;

namespace {
constexpr const char* kLogTag = "EnergyCells";
// In radians, about 137.5 degrees. Steps of this size keep successive spawn points from lining up
// around the origin.
constexpr float kGoldenAngle = 2.3999631f;
constexpr float kTwoPi = 6.28318530718f;
constexpr int kRingPoints = 48;
}  // namespace

// ---------------------------------------------------------------- EnergyCell

bool EnergyCell::IsAvailable() const {
  // Both tests are needed: a cell recalled by ResetAll was never collected but is inactive in the
  // pool, and a collected cell without a spawner stays active.
  return gameObject()->activeInHierarchy() && !collected_;
}

void EnergyCell::Configure(int32_t cellValue, float spinSpeed) {
  value_ = std::max(1, cellValue);
  rotationSpeed_ = spinSpeed;
}

// Clearing collected_ is what makes a reused cell collectable again. The limit flag must be stored
// here because Release reads it to decide whether the central count goes down.
void EnergyCell::Activate(Vector3 position, EnergyCellSpawner* owner, bool countsTowardLimit) {
  spawner_ = owner;
  countsTowardSpawnLimit_ = countsTowardLimit;
  collected_ = false;
  transform().SetPosition(position);
  transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
}

void EnergyCell::ClearOwner() {
  spawner_ = nullptr;
  countsTowardSpawnLimit_ = false;
}

void EnergyCell::Update() {
  const float degrees = rotationSpeed_ * engine::core::Time::deltaTime();
  if (degrees == 0) return;
  // Multiplying on the left turns the cell about the world's up axis, whatever its current
  // rotation. At a speed of 90, a frame of 0.02 s adds 1.8 degrees.
  transform().SetRotation(engine::math::AngleAxis(degrees, engine::math::kUp) *
                          transform().rotation());
}

void EnergyCell::OnTriggerEnter(engine::physics::Collider* other) {
  if (collected_ || !other) return;
  CarriedCells* carrier = other->GetComponentInParent<CarriedCells>();
  // A carrier that refuses the value leaves the cell untouched, so it stays available for a later
  // contact.
  if (!carrier || !carrier->TryAdd(value_)) return;
  collected_ = true;
  if (EnergyCellSpawner* owner = spawner_.get()) {
    // The notice comes after TryAdd, so the carrier's count already includes this cell when the
    // spawner records the highest count seen.
    owner->NotifyPickedUp(carrier, value_);
    owner->Release(this);
  }
}

// ---------------------------------------------------------------- EnergyCellSpawner

void EnergyCellSpawner::Configure(std::shared_ptr<engine::core::ObjectTemplate> templ,
                                  GameObject* origin, float interval, int32_t maximumLoose,
                                  int32_t capacity, int32_t maximumTotal) {
  cellTemplate = std::move(templ);
  spawnOrigin_ = origin;
  spawnInterval_ = std::max(0.1f, interval);
  maximumLooseCells_ = std::max(1, maximumLoose);
  totalCellLimit_ = std::max(1, maximumTotal);
  // Uses the total limit clamped just above, so the order matters: a capacity of 10 with a total
  // of 29 gives a pool of 29.
  poolCapacity_ = std::max(capacity, totalCellLimit_);
}

void EnergyCellSpawner::ConfigureSpawnArea(float radius, float clearanceRadius, SpawnPoints points,
                                           int32_t maximumAttempts) {
  spawnRadius_ = std::max(0.0f, radius);
  spawnClearanceRadius_ = std::max(0.05f, clearanceRadius);
  spawnPoints_ = std::move(points);
  maximumSpawnPositionAttempts_ = std::max(1, maximumAttempts);
}

// A null definition keeps the configured values. The production counters are not cleared here, so
// a new match needs ResetAll first or the old total still counts against the limit.
void EnergyCellSpawner::StartSpawning(const GameModeDefinition* definition) {
  if (definition) {
    spawnInterval_ = definition->CellSpawnInterval();
    maximumLooseCells_ = definition->MaximumLooseCells();
    totalCellLimit_ = definition->TotalCellLimit();
    spawnRadius_ = definition->CellSpawnRadius();
  }
  // With nothing left to wait, the next unpaused Tick tries to spawn at once instead of after a
  // full interval.
  spawnRemaining_ = 0;
  spawning_ = true;
}

// The loose count includes dropped cells, so a large death drop can pause production until some
// are picked up. The total counts central cells alone and does not fall on pickup: with a limit of
// 29, the 29th central cell ends production until ResetAll.
bool EnergyCellSpawner::IsCentralProductionPaused() const {
  return LooseCellCount() >= maximumLooseCells_ || totalCellsInPlay_ >= totalCellLimit_;
}

GameObject* EnergyCellSpawner::SpawnOrigin() const {
  GameObject* origin = spawnOrigin_.get();
  return origin ? origin : gameObject();
}

void EnergyCellSpawner::Awake() {
  activeCells_.reserve(32);
  engine::render::Renderer* visual = authoringOnlyVisual_.get();
  // Without an assigned visual, a child named "Reactor Base" is looked up and its renderer hidden
  // instead.
  if (!visual) {
    if (auto* base = transform().Find("Reactor Base")) {
      visual = base->gameObject()->GetComponent<engine::render::Renderer>();
    }
  }
  if (visual) visual->SetEnabled(false);
  EnsurePool();
}

void EnergyCellSpawner::Update() {
  Tick(engine::core::Time::deltaTime());
}

void EnergyCellSpawner::OnDestroy() {
  activeCells_.clear();
  pool_.clear();
}

void EnergyCellSpawner::EnsurePool() {
  // Without a template the flag stays false, so a template assigned after Awake is still picked up
  // by the next Spawn.
  if (poolCreated_ || !cellTemplate) return;
  poolCreated_ = true;
  // Warm the pool so that play creates a cell only when more than the capacity are out.
  std::vector<EnergyCell*> warm;
  warm.reserve(static_cast<size_t>(std::max(0, poolCapacity_)));
  for (int32_t i = 0; i < poolCapacity_; ++i) {
    // The cells are held in a separate list until all are made. Returning each one at once would
    // let TakeFromPool hand out the same cell again, and the pool would end up with one.
    if (EnergyCell* cell = TakeFromPool()) warm.push_back(cell);
  }
  for (EnergyCell* cell : warm) ReturnToPool(cell);
}

EnergyCell* EnergyCellSpawner::TakeFromPool() {
  // Entries whose cell no longer exists are dropped on the way; a new cell is instantiated once
  // the pool has run out.
  while (!pool_.empty()) {
    EnergyCell* cell = pool_.back().get();
    pool_.pop_back();
    if (cell) {
      cell->gameObject()->SetActive(true);
      return cell;
    }
  }
  if (!cellTemplate) return nullptr;
  GameObject* object = engine::core::Instantiate(*cellTemplate, gameObject());
  if (!object) return nullptr;
  EnergyCell* cell = object->GetComponent<EnergyCell>();
  // A template may lack the component; it then gets one with the default value and spin.
  if (!cell) cell = object->AddComponent<EnergyCell>();
  object->SetActive(true);
  return cell;
}

void EnergyCellSpawner::ReturnToPool(EnergyCell* cell) {
  // A cell listed twice could later be handed out for two places at once, so a repeated return is
  // logged and ignored.
  for (const auto& ref : pool_) {
    if (ref.get() == cell) {
      engine::core::Log::Error(kLogTag, "a cell was returned to the pool twice");
      return;
    }
  }
  GameObject* object = cell->gameObject();
  object->SetActive(false);
  // The pool keeps at least 48 cells even when its capacity is lower. With a capacity of 29, a
  // cell returned while 48 are waiting is destroyed.
  if (static_cast<int32_t>(pool_.size()) >= std::max(48, poolCapacity_)) {
    GameObject::Destroy(object);
    return;
  }
  object->transform().SetParent(&transform(), false);
  pool_.emplace_back(cell);
}

void EnergyCellSpawner::Tick(float deltaTime) {
  // The countdown stands still while production is paused and resumes with the time it had left.
  if (!spawning_ || IsCentralProductionPaused()) return;
  spawnRemaining_ -= std::max(0.0f, deltaTime);
  if (spawnRemaining_ <= 0) {
    SpawnCentral();
    // The wait restarts even if no free point was found, so a blocked area is tried again after a
    // full interval and not on the next frame.
    spawnRemaining_ = spawnInterval_;
  }
}

// Tries up to the configured number of candidates, starting where the last search stopped, and
// writes point only on success.
bool EnergyCellSpawner::FindProductionPoint(Vector3& point) {
  GameObject* origin = SpawnOrigin();
  const Vector3 center = origin->transform().position();
  const int32_t attempts = std::max(1, maximumSpawnPositionAttempts_);
  std::array<engine::physics::Collider*, 16> hits{};
  for (int32_t i = 0; i < attempts; ++i) {
    const int32_t a = spawnSequence_ + i;
    Vector3 candidate;
    if (spawnPoints_.empty()) {
      // The fractional part spreads the distances between about 0.59 and 1 times the radius,
      // keeping the middle free. With a radius of 0.85, a = 0 gives t = 0.618 and a distance of
      // 0.74; a = 1 gives t = 0.236 and 0.60, turned by 2.4 radians.
      const double scaled = static_cast<double>(a + 1) * 0.618034;
      const float t = std::clamp(static_cast<float>(scaled - std::floor(scaled)), 0.0f, 1.0f);
      const float angle = static_cast<float>(a) * kGoldenAngle;
      const float distance = std::sqrt(0.35f + 0.65f * t) * spawnRadius_;
      candidate = center + Vector3(distance * std::cos(angle), 0, distance * std::sin(angle));
    } else {
      const auto count = static_cast<int32_t>(spawnPoints_.size());
      // The double modulo keeps the index in range even for a negative a.
      GameObject* entry = spawnPoints_[static_cast<size_t>(((a % count) + count) % count)].get();
      if (!entry) continue;
      candidate = entry->transform().position();
    }
    // Authored points supply x and z alone; the height follows the origin.
    candidate.y = center.y + 0.35f;
    // Raised by its own radius, the sphere touches the candidate height from above and does not
    // reach below it, where the floor could block it.
    const Vector3 probe = candidate + Vector3(0, spawnClearanceRadius_, 0);
    const int n = engine::physics::Physics::OverlapSphereNonAlloc(
        probe, spawnClearanceRadius_, hits, spawnBlockingLayers_,
        engine::physics::QueryTriggerInteraction::Ignore);
    if (n > 0) continue;
    // The next search starts after the accepted candidate, so consecutive cells do not begin at
    // the same spot.
    spawnSequence_ = a + 1;
    point = candidate;
    return true;
  }
  spawnSequence_ += attempts;
  return false;
}

// Shared by central and dropped cells. The caller raises its own counters after success, so a
// failed spawn counts nowhere.
EnergyCell* EnergyCellSpawner::Spawn(Vector3 position, bool central) {
  EnsurePool();
  if (!poolCreated_) return nullptr;
  EnergyCell* cell = TakeFromPool();
  if (!cell) return nullptr;
  cell->Activate(position, this, central);
  activeCells_.emplace_back(cell);
  if (central) ++activeCentralCells_;
  return cell;
}

EnergyCell* EnergyCellSpawner::SpawnCentral() {
  // Tick has already checked this, but SpawnCentral is public and must keep the limits for direct
  // callers too.
  if (IsCentralProductionPaused()) return nullptr;
  Vector3 point;
  if (!FindProductionPoint(point)) return nullptr;
  EnergyCell* cell = Spawn(point, true);
  if (cell) {
    ++totalCellsInPlay_;
    ++centralCellsSpawned_;
  }
  return cell;
}

EnergyCell* EnergyCellSpawner::SpawnDropped(Vector3 position) {
  EnergyCell* cell = Spawn(position, false);
  if (cell) ++droppedCellsSpawned_;
  return cell;
}

int32_t EnergyCellSpawner::DropRing(Vector3 position, int32_t count) {
  if (count <= 0) return 0;
  NotifyDeathDrop(count);
  for (int32_t i = 0; i < count; ++i) {
    const float theta = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
    // Four cells lie at 0, 90, 180 and 270 degrees with radii 0.45, 0.53, 0.61 and 0.69, so the
    // ring opens into a spiral.
    const float r = 0.45f + 0.08f * static_cast<float>(i);
    SpawnDropped(position + Vector3(r * std::cos(theta), 0.25f, r * std::sin(theta)));
  }
  return count;
}

void EnergyCellSpawner::Release(EnergyCell* cell) {
  if (!cell) return;
  auto it = std::find_if(activeCells_.begin(), activeCells_.end(),
                         [cell](const auto& ref) { return ref.get() == cell; });
  // A cell that is not in the active list is ignored, which makes a second Release harmless.
  if (it == activeCells_.end()) return;
  activeCells_.erase(it);
  // Must run before ClearOwner, which resets the flag it reads.
  if (cell->CountsTowardSpawnLimit()) activeCentralCells_ = std::max(0, activeCentralCells_ - 1);
  cell->ClearOwner();
  ReturnToPool(cell);
}

void EnergyCellSpawner::ResetAll() {
  spawning_ = false;
  // Release erases the cell from activeCells_, so the loop takes the last entry until none is
  // left; dead entries are removed directly.
  while (!activeCells_.empty()) {
    EnergyCell* cell = activeCells_.back().get();
    if (!cell) {
      activeCells_.pop_back();
      continue;
    }
    Release(cell);
  }
  maximumObservedCarried_ = 0;
  spawnRemaining_ = 0;
  // With the sequence back at 0, the next match walks through the same candidates in the same
  // order.
  activeCentralCells_ = spawnSequence_ = totalCellsInPlay_ = 0;
  centralCellsSpawned_ = droppedCellsSpawned_ = pickupCount_ = deathDropEvents_ = 0;
}

EnergyCell* EnergyCellSpawner::FindClosestAvailable(Vector3 position, float maximumDistance) const {
  const float limit = std::max(0.0f, maximumDistance);
  EnergyCell* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : activeCells_) {
    EnergyCell* cell = ref.get();
    if (!cell || !cell->IsAvailable()) continue;
    const float d = glm::distance(cell->transform().position(), position);
    if (d > limit) continue;
    // At equal distances the cell later in the list wins.
    if (!best || d <= bestDistance) {
      best = cell;
      bestDistance = d;
    }
  }
  return best;
}

GameObject* EnergyCellSpawner::FindClosestAvailableCell(Vector3 from, float maximumDistance) const {
  EnergyCell* cell = FindClosestAvailable(from, maximumDistance);
  return cell ? cell->gameObject() : nullptr;
}

bool EnergyCellSpawner::IsCellAvailable(const GameObject* cell) const {
  const EnergyCell* component = cell ? cell->GetComponent<EnergyCell>() : nullptr;
  return component && component->IsAvailable();
}

void EnergyCellSpawner::NotifyPickedUp(const CarriedCells* carrier, int32_t amount) {
  // Adds up cell values, not contacts: one cell worth 3 raises the count by 3.
  pickupCount_ += std::max(0, amount);
  if (carrier) maximumObservedCarried_ = std::max(maximumObservedCarried_, carrier->Count());
}

void EnergyCellSpawner::RemapReferences(const engine::core::RefRemap& map) {
  spawnOrigin_.Remap(map);
  authoringOnlyVisual_.Remap(map);
  engine::core::RemapAll(spawnPoints_, map);
  engine::core::RemapAll(activeCells_, map);
  engine::core::RemapAll(pool_, map);
}

// ---------------------------------------------------------------- EnergyDepositZone

void EnergyDepositZone::AddRequired(GameObject& object) {
  if (!object.GetComponent<engine::physics::SphereCollider>()) {
    object.AddComponent<engine::physics::SphereCollider>();
  }
}

void EnergyDepositZone::Configure(common::TeamId ownerTeam, GameModeBase* rules,
                                  float depositRadius) {
  team_ = ownerTeam;
  mode_ = rules;
  radius_ = std::max(0.5f, depositRadius);
  if (auto* sphere = GetComponent<engine::physics::SphereCollider>()) {
    sphere->SetIsTrigger(true);
    sphere->SetRadius(radius_);
  }
}

// Tests an upright cylinder, not a sphere. With a radius of 2, a point 1.9 above and 1.9 to the
// side is inside although it is about 2.7 away.
bool EnergyDepositZone::Contains(Vector3 position) const {
  const Vector3 own = transform().position();
  if (std::abs(position.y - own.y) > radius_) return false;
  const float dx = position.x - own.x;
  const float dz = position.z - own.z;
  return dx * dx + dz * dz <= radius_ * radius_;
}

void EnergyDepositZone::OnTriggerEnter(engine::physics::Collider* other) {
  if (other) TryDeposit(other->GetComponentInParent<CarriedCells>());
}

void EnergyDepositZone::OnTriggerStay(engine::physics::Collider* other) {
  OnTriggerEnter(other);
}

void EnergyDepositZone::Start() {
  BuildRing();
}

void EnergyDepositZone::BuildRing() {
  if (ringBuilt_) return;
  // Set before the search, so a zone without a platform is not searched again.
  ringBuilt_ = true;
  std::vector<engine::render::Renderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  engine::render::Renderer* platform = nullptr;
  for (auto* r : renderers) {
    // Line renderers are skipped so that an existing ring is not mistaken for the platform.
    if (!dynamic_cast<engine::render::LineRenderer*>(r)) {
      platform = r;
      break;
    }
  }
  if (!platform) return;
  std::shared_ptr<engine::render::Material> material = platform->sharedMaterial();
  platform->SetEnabled(false);
  GameObject* ring = nullptr;
  if (auto* found = transform().Find("Deposit Ring")) ring = found->gameObject();
  if (!ring) ring = GameObject::Create("Deposit Ring", gameObject());
  ring->transform().SetParent(&transform(), false);
  ring->transform().SetLocalPosition(Vector3(0, 0.06f, 0));
  auto* line = ring->GetComponent<engine::render::LineRenderer>();
  if (!line) line = ring->AddComponent<engine::render::LineRenderer>();
  line->SetSharedMaterial(material);
  // Local points let the ring follow the zone when it moves.
  line->SetUseWorldSpace(false);
  line->SetLoop(true);
  line->SetWidth(0.08f);
  line->SetNumCornerVertices(2);
  line->SetShadowCastingMode(engine::render::ShadowCastingMode::Off);
  line->SetReceiveShadows(false);
  std::array<Vector3, kRingPoints> points{};
  for (int k = 0; k < kRingPoints; ++k) {
    // The points are 7.5 degrees apart and the loop closes the last gap. A radius of 2 puts the
    // line at 1.84, just inside the zone's edge.
    const float a = kTwoPi * static_cast<float>(k) / kRingPoints;
    points[static_cast<size_t>(k)] =
        Vector3(0.92f * radius_ * std::cos(a), 0, 0.92f * radius_ * std::sin(a));
  }
  line->SetPositionCount(kRingPoints);
  line->SetPositions(points);
}

}  // namespace brasswold::match::modes

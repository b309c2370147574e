#pragma once
// The pickups of Reactor Rush: the cell producer with its pool, the pooled cells and the team
// deposit zones. The producer lays cells on a golden-angle spiral around its origin (or at
// authored points) at a fixed interval, keeps the loose ones in a list, and takes back every
// cell that is picked up. Dropped cells (a carrier's death) never count against the match's
// production limit, so the number of cells in a match stays bounded.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"
#include "engine/physics/layers.h"
#include "engine/physics/trigger_listener.h"
#include "engine/render/renderer.h"
#include "game/bots/bot_mode_views.h"
#include "game/common/match_types.h"
#include "game/match/energy_cell_producer.h"
#include "game/match/game_mode_base.h"

namespace brasswold::match {
class CarriedCells;
class GameModeDefinition;
}  // namespace brasswold::match

namespace brasswold::match::modes {

class EnergyCellSpawner;

class EnergyCell : public engine::core::Component, public engine::physics::ITriggerListener {
 public:
  int32_t Value() const { return value_; }
  bool CountsTowardSpawnLimit() const { return countsTowardSpawnLimit_; }
  bool IsAvailable() const;
  EnergyCellSpawner* Spawner() const { return spawner_.get(); }

  void Configure(int32_t cellValue, float spinSpeed);
  // Places the cell for a new life; it may be picked up again from here on.
  void Activate(engine::Vector3 position, EnergyCellSpawner* owner, bool countsTowardLimit);
  void ClearOwner();

  void Update() override;
  void OnTriggerEnter(engine::physics::Collider* other) override;
  void RemapReferences(const engine::core::RefRemap& map) override { spawner_.Remap(map); }

 private:
  int32_t value_ = 1;
  float rotationSpeed_ = 90.0f;
  engine::core::Ref<EnergyCellSpawner> spawner_;
  bool countsTowardSpawnLimit_ = false;
  // Set by the pickup, so a second contact in the same physics step (before the cell is
  // back in the pool, or for a cell without a spawner) cannot collect it again.
  bool collected_ = false;
};

class EnergyCellSpawner : public engine::core::Component,
                          public bots::IBotEnergyCellSource,
                          public IEnergyCellProducer {
 public:
  using SpawnPoints = std::vector<engine::core::Ref<engine::core::GameObject>>;

  std::shared_ptr<engine::core::ObjectTemplate> cellTemplate;

  // Authoring (nothing in the game calls these; scene builders and tests do).
  void Configure(std::shared_ptr<engine::core::ObjectTemplate> templ,
                 engine::core::GameObject* origin, float interval, int32_t maximumLoose,
                 int32_t capacity, int32_t maximumTotal);
  void ConfigureSpawnArea(float radius, float clearanceRadius, SpawnPoints points,
                          int32_t maximumAttempts);
  void SetBlockingLayers(engine::physics::LayerMask mask) { spawnBlockingLayers_ = mask; }
  void SetAuthoringVisual(engine::render::Renderer* renderer) { authoringOnlyVisual_ = renderer; }

  void StartSpawning(const GameModeDefinition* definition);
  void StopSpawning() { spawning_ = false; }
  bool IsSpawning() const { return spawning_; }
  void Tick(float deltaTime);
  EnergyCell* SpawnCentral();
  EnergyCell* SpawnDropped(engine::Vector3 position);
  // Places `count` cells in a ring around a carrier's place of death, widening per cell.
  int32_t DropRing(engine::Vector3 position, int32_t count);
  void Release(EnergyCell* cell);
  void ResetAll() override;
  EnergyCell* FindClosestAvailable(engine::Vector3 position, float maximumDistance) const;
  void NotifyPickedUp(const CarriedCells* carrier, int32_t amount);
  void NotifyDeathDrop(int32_t amount) {
    if (amount > 0) ++deathDropEvents_;
  }
  engine::core::GameObject* SpawnOrigin() const;

  // The bots' view.
  engine::core::GameObject* FindClosestAvailableCell(engine::Vector3 from,
                                                     float maximumDistance) const override;
  engine::core::GameObject* CellSpawnOrigin() const override { return SpawnOrigin(); }
  bool IsCellAvailable(const engine::core::GameObject* cell) const override;

  const std::vector<engine::core::Ref<EnergyCell>>& ActiveCells() const { return activeCells_; }
  int32_t ActiveCellCount() const { return static_cast<int32_t>(activeCells_.size()); }
  int32_t LooseCellCount() const { return ActiveCellCount(); }
  int32_t ActiveCentralCellCount() const { return activeCentralCells_; }
  float SpawnInterval() const { return spawnInterval_; }
  float SpawnRemaining() const { return spawnRemaining_; }
  int32_t MaximumLooseCells() const { return maximumLooseCells_; }
  int32_t TotalCellLimit() const { return totalCellLimit_; }
  int32_t TotalCellsInPlay() const { return totalCellsInPlay_; }
  float SpawnRadius() const { return spawnRadius_; }
  float SpawnClearanceRadius() const { return spawnClearanceRadius_; }
  int32_t ConfiguredSpawnPointCount() const { return static_cast<int32_t>(spawnPoints_.size()); }
  bool IsCentralProductionPaused() const;
  int32_t CentralCellsSpawned() const { return centralCellsSpawned_; }
  int32_t DroppedCellsSpawned() const { return droppedCellsSpawned_; }
  int32_t PickupCount() const { return pickupCount_; }
  int32_t DeathDropEvents() const { return deathDropEvents_; }
  int32_t MaximumObservedCarried() const { return maximumObservedCarried_; }
  int32_t PooledCellCount() const { return static_cast<int32_t>(pool_.size()); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool FindProductionPoint(engine::Vector3& point);
  EnergyCell* Spawn(engine::Vector3 position, bool central);
  void EnsurePool();
  EnergyCell* TakeFromPool();
  void ReturnToPool(EnergyCell* cell);

  engine::core::Ref<engine::core::GameObject> spawnOrigin_;
  float spawnInterval_ = 7.0f;
  int32_t maximumLooseCells_ = 15;
  int32_t totalCellLimit_ = 29;
  int32_t poolCapacity_ = 29;
  float spawnRadius_ = 0.85f;
  float spawnClearanceRadius_ = 0.18f;
  int32_t maximumSpawnPositionAttempts_ = 64;
  engine::physics::LayerMask spawnBlockingLayers_ = engine::physics::AllLayersExcept(2);
  SpawnPoints spawnPoints_;
  engine::core::Ref<engine::render::Renderer> authoringOnlyVisual_;
  std::vector<engine::core::Ref<EnergyCell>> activeCells_;
  std::vector<engine::core::Ref<EnergyCell>> pool_;
  bool poolCreated_ = false;
  float spawnRemaining_ = 0;
  int32_t activeCentralCells_ = 0;
  int32_t spawnSequence_ = 0;
  int32_t totalCellsInPlay_ = 0;
  int32_t centralCellsSpawned_ = 0;
  int32_t droppedCellsSpawned_ = 0;
  int32_t pickupCount_ = 0;
  int32_t deathDropEvents_ = 0;
  int32_t maximumObservedCarried_ = 0;
  bool spawning_ = false;
};

// A team zone into which cells could be delivered. Reactor Rush holds cells instead of
// delivering them, so the rules switch the zone off and no deposit is ever accepted.
class EnergyDepositZone : public engine::core::Component, public engine::physics::ITriggerListener {
 public:
  static void AddRequired(engine::core::GameObject& object);

  common::TeamId Team() const { return team_; }
  float Radius() const { return radius_; }
  void Configure(common::TeamId ownerTeam, GameModeBase* rules, float depositRadius);
  bool Contains(engine::Vector3 position) const;
  bool TryDeposit(CarriedCells*) { return false; }

  void Start() override;
  void OnTriggerEnter(engine::physics::Collider* other) override;
  void OnTriggerStay(engine::physics::Collider* other) override;
  void RemapReferences(const engine::core::RefRemap& map) override { mode_.Remap(map); }

 private:
  void BuildRing();
  common::TeamId team_ = common::TeamId::None;
  engine::core::Ref<GameModeBase> mode_;
  float radius_ = 2.0f;
  bool ringBuilt_ = false;
};

}  // namespace brasswold::match::modes

#pragma once
// Where a combatant is placed at the start of a match and after each death.
//
// Team modes hand out team spawn points round-robin per team; respawns may pick the safest free
// point of the team instead. Free-for-all modes place on map markers: every reset precomputes a
// separated initial order (points as far from and as hidden from each other as possible) that
// serves each combatant's first placement; every later placement is a danger-scored choice among
// the free points. Recent combat and death samples feed the danger score.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/random.h"
#include "engine/math/types.h"
#include "engine/physics/layers.h"
#include "game/common/match_types.h"
#include "game/match/safe_spawn_settings.h"

namespace brasswold::maps {
class MapMarker;
}

namespace brasswold::match {

class MatchCombatant;

// A team spawn point: the position and rotation of its object.
class TeamSpawnPoint : public engine::core::Component {
 public:
  common::TeamId Team() const { return team_; }
  void Configure(common::TeamId teamId) { team_ = teamId; }

 private:
  common::TeamId team_ = common::TeamId::None;
};

class SpawnSystem : public engine::core::Component {
 public:
  static constexpr int32_t kDefaultSeed = 64001;
  // How high above the ground a sight line runs.
  static constexpr float kSightlineHeight = 0.55f;

  struct TimedPoint {
    engine::Vector3 Position;
    float Time;  // scaled game time of the sample
  };

  using TeamPoints = std::vector<engine::core::Ref<TeamSpawnPoint>>;
  using MarkerPoints = std::vector<engine::core::Ref<maps::MapMarker>>;
  using Roster = std::vector<engine::core::Ref<MatchCombatant>>;

  const TeamPoints& SpawnPoints() const { return spawnPoints_; }
  const TeamPoints& TeamInitialSpawnPoints() const { return teamInitialSpawnPoints_; }
  const TeamPoints& TeamRespawnPoints() const { return teamRespawnPoints_; }
  const MarkerPoints& FreeForAllInitialSpawnPoints() const { return freeForAllInitialSpawnPoints_; }
  const MarkerPoints& FreeForAllSpawnPoints() const { return freeForAllSpawnPoints_; }

  // Diagnostics of the last safe choice; nothing in the game reads them.
  int32_t LastSafeSpawnIndex() const { return lastSafeSpawnIndex_; }
  float LastSafeSpawnDanger() const { return lastSafeSpawnDanger_; }
  int32_t LastSafeSpawnAvailableCandidates() const { return lastSafeSpawnAvailableCandidates_; }
  float LastSafeSpawnNearestEnemyDistance() const { return lastSafeSpawnNearestEnemyDistance_; }
  bool LastSafeSpawnHasEnemySightline() const { return lastSafeSpawnHasEnemySightline_; }

  // The separated initial order: indices into the initial free-for-all pool.
  const std::vector<int32_t>& InitialFreeForAllOrder() const { return initialFfaIndices_; }

  // Stores the mode and roster and resets the sequence with the configured seed.
  void SetMode(common::GameModeKind mode, Roster roster);
  // Counters, samples, diagnostics and generator start again; the initial order is rebuilt.
  void ResetSequence(std::optional<int32_t> matchSeed);
  // False when no point could be chosen; the combatant then stays where it is.
  bool PlaceAtNextSpawn(MatchCombatant* combatant);
  // The next round-robin point of the team in the initial team pool.
  TeamSpawnPoint* GetNextSpawn(common::TeamId team);
  // The danger-scored choice: an index into the free-for-all respawn pool, or -1.
  int32_t SelectSafeSpawnIndex(MatchCombatant* combatant);
  void RecordCombat(engine::Vector3 position);
  void RecordDeath(engine::Vector3 position);

  // Authoring; all but the flag setters end with a reset.
  void Configure(TeamPoints points);
  void ConfigureTeamSpawns(TeamPoints initialPoints, TeamPoints respawnPoints);
  void ConfigureFreeForAll(MarkerPoints points, std::shared_ptr<SafeSpawnSettings> settings,
                           Roster roster, int32_t randomSeed);
  void ConfigureFreeForAll(MarkerPoints initialPoints, MarkerPoints respawnPoints,
                           std::shared_ptr<SafeSpawnSettings> settings, Roster roster,
                           int32_t randomSeed);
  void ConfigureTeamSpawnRigidbodySync(bool enabled) { synchronizeTeamSpawnRigidbody_ = enabled; }
  void ConfigureTeamRespawnSafety(bool enabled) { useSafeTeamRespawns_ = enabled; }
  void ConfigureDistances(float occupied, float sampleLifetime);
  void ConfigureSightlineMask(engine::physics::LayerMask mask) { sightlineMask_ = mask; }

  // Sight lines between two ground points, raised to sight height. The map line ignores
  // combatants; the fine line is blocked by them too, unless the hit is at the target itself.
  bool HasMapSightline(engine::Vector3 from, engine::Vector3 to) const;
  bool HasFineSightline(engine::Vector3 from, engine::Vector3 to) const;

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  const TeamPoints& InitialTeamPool() const;
  const TeamPoints& RespawnTeamPool() const;
  const MarkerPoints& InitialFreeForAllPool() const;
  const MarkerPoints& RespawnFreeForAllPool() const;
  TeamSpawnPoint* RoundRobin(common::TeamId team, const TeamPoints& pool);
  TeamSpawnPoint* SafestTeamPoint(MatchCombatant* combatant);
  bool PlaceFreeForAll(MatchCombatant* combatant);
  bool IsOccupied(engine::Vector3 point, const MatchCombatant* except) const;
  void PruneSamples(std::vector<TimedPoint>& samples, std::vector<engine::Vector3>& out) const;
  void RecordSample(std::vector<TimedPoint>& samples, engine::Vector3 position) const;
  // Room for the lists a respawn choice fills, taken when the match is set up.
  void ReserveScratch();
  static constexpr size_t kSampleRoom = 256;
  void BuildInitialOrder();
  void ResetDiagnostics();
  static bool FirstPlacement(Roster& placed, MatchCombatant* combatant);

  TeamPoints spawnPoints_;
  TeamPoints teamInitialSpawnPoints_;
  TeamPoints teamRespawnPoints_;
  MarkerPoints freeForAllInitialSpawnPoints_;
  MarkerPoints freeForAllSpawnPoints_;
  std::shared_ptr<SafeSpawnSettings> safeSpawnSettings_;
  float occupiedRadius_ = 2.0f;
  float sampleLifetime_ = 8.0f;
  engine::physics::LayerMask sightlineMask_ = engine::physics::kAllLayers;
  bool synchronizeTeamSpawnRigidbody_ = false;
  bool useSafeTeamRespawns_ = false;

  std::vector<int32_t> initialFfaIndices_;
  Roster initiallyPlacedTeamCombatants_;
  Roster initiallyPlacedFfaCombatants_;
  std::vector<TimedPoint> recentCombat_;
  std::vector<TimedPoint> recentDeaths_;
  std::vector<engine::Vector3> positions_;
  std::vector<engine::Vector3> enemies_;
  std::vector<engine::Vector3> combatScratch_;
  std::vector<engine::Vector3> deathScratch_;
  int32_t nextBlueIndex_ = 0;
  int32_t nextRedIndex_ = 0;
  int32_t nextFfaIndex_ = 0;
  common::GameModeKind activeMode_ = common::GameModeKind::Annihilation;
  Roster combatants_;
  int32_t configuredSeed_ = kDefaultSeed;
  engine::math::Random random_{kDefaultSeed};

  int32_t lastSafeSpawnIndex_ = -1;
  float lastSafeSpawnDanger_ = std::numeric_limits<float>::infinity();
  int32_t lastSafeSpawnAvailableCandidates_ = 0;
  float lastSafeSpawnNearestEnemyDistance_ = std::numeric_limits<float>::infinity();
  bool lastSafeSpawnHasEnemySightline_ = false;
};

}  // namespace brasswold::match

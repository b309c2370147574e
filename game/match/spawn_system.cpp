/*
 * Turns a placement request into a pose: the mode and whether this is the combatant's first
 * placement since the last reset select a pool, a point is chosen from it, and the combatant is
 * moved there. ResetSequence must follow a change of pools, mode or roster, because it sizes the
 * scratch lists and precomputes the index order that PlaceFreeForAll later uses up. Round-robin
 * counters, lists of already placed combatants and one random generator are shared between calls,
 * so results depend on call order. Recorded combat and death positions expire with game time and
 * feed only the free-for-all choice.
 */
#include "game/match/spawn_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/maps/map_marker.h"
#include "game/match/match_combatant.h"
#include "game/match/safe_spawn_selector.h"

namespace brasswold::match {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Squared distances closer than this count as equal when groups and candidates
// are compared.
constexpr float kSpreadTolerance = 0.01f;
// The team-safety score without any enemy, and what each enemy sight line
// costs.
constexpr float kNoEnemyScore = 1000.0f;
constexpr float kSightlinePenalty = 40.0f;
// Result buffer of a map sight line (every hit along the ray).
constexpr size_t kSightlineBuffer = 32;

// The equality test is needed for infinities: a group of one point has infinite spread, and
// infinity minus infinity is NaN, which passes no comparison. Otherwise 100.0 and 100.005 count as
// equal, 100.0 and 100.02 do not.
bool Within(float a, float b) {
  return a == b || std::fabs(a - b) <= kSpreadTolerance;
}

bool IsFinite(engine::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Place(MatchCombatant* combatant, const engine::core::Transform& point, bool moveBody) {
  const engine::Vector3 position = point.position();
  const engine::Quaternion rotation = point.rotation();
  combatant->transform().SetPositionAndRotation(position, rotation);
  if (moveBody) {
    if (engine::physics::Rigidbody* body = combatant->Body()) {
      body->SetPosition(position);
      body->SetRotation(rotation);
    }
  }
}

}  // namespace

// ---- pools
// -----------------------------------------------------------------------------------

const SpawnSystem::TeamPoints& SpawnSystem::InitialTeamPool() const {
  return teamInitialSpawnPoints_.empty() ? spawnPoints_ : teamInitialSpawnPoints_;
}

const SpawnSystem::TeamPoints& SpawnSystem::RespawnTeamPool() const {
  return teamRespawnPoints_.empty() ? spawnPoints_ : teamRespawnPoints_;
}

const SpawnSystem::MarkerPoints& SpawnSystem::InitialFreeForAllPool() const {
  return freeForAllInitialSpawnPoints_.empty() ? freeForAllSpawnPoints_
                                               : freeForAllInitialSpawnPoints_;
}

// With only initial points authored they serve respawns too; otherwise a
// free-for-all respawn would fall through to the team pools and find nothing.
const SpawnSystem::MarkerPoints& SpawnSystem::RespawnFreeForAllPool() const {
  return freeForAllSpawnPoints_.empty() ? freeForAllInitialSpawnPoints_ : freeForAllSpawnPoints_;
}

// ---- sequence
// --------------------------------------------------------------------------------

void SpawnSystem::SetMode(common::GameModeKind mode, Roster roster) {
  // Mode and roster go in before the reset, which reads both: the initial order depends on the
  // mode, the scratch room on the roster size.
  activeMode_ = mode;
  combatants_ = std::move(roster);
  ResetSequence(std::nullopt);
}

void SpawnSystem::ResetDiagnostics() {
  lastSafeSpawnIndex_ = -1;
  lastSafeSpawnDanger_ = kInfinity;
  lastSafeSpawnAvailableCandidates_ = 0;
  lastSafeSpawnNearestEnemyDistance_ = kInfinity;
  lastSafeSpawnHasEnemySightline_ = false;
}

// A given match seed holds for this reset only and is not stored; a later reset without one
// returns to configuredSeed_.
void SpawnSystem::ResetSequence(std::optional<int32_t> matchSeed) {
  nextBlueIndex_ = 0;
  nextRedIndex_ = 0;
  nextFfaIndex_ = 0;
  initialFfaIndices_.clear();
  initiallyPlacedTeamCombatants_.clear();
  initiallyPlacedFfaCombatants_.clear();
  recentCombat_.clear();
  recentDeaths_.clear();
  ReserveScratch();
  ResetDiagnostics();
  // The generator is seeded before the order is built because BuildInitialOrder may draw from it;
  // the other way round the order would depend on draws made before the reset.
  random_ = engine::math::Random(matchSeed.value_or(configuredSeed_));
  BuildInitialOrder();
}

// Registers as well as asks: the first call for a combatant adds it and returns true, later ones
// return false until ResetSequence clears the list. The entry stays even if the placement then
// finds no point.
bool SpawnSystem::FirstPlacement(Roster& placed, MatchCombatant* combatant) {
  std::erase_if(placed, [](const auto& ref) { return !ref; });
  for (const auto& ref : placed) {
    if (ref.get() == combatant) return false;
  }
  placed.emplace_back(combatant);
  return true;
}

// ---- placement
// -------------------------------------------------------------------------------

bool SpawnSystem::PlaceAtNextSpawn(MatchCombatant* combatant) {
  if (!combatant) return false;
  // A free-for-all mode without any markers falls through to the team points instead of failing
  // here.
  if (common::IsFreeForAll(activeMode_) && !RespawnFreeForAllPool().empty()) {
    return PlaceFreeForAll(combatant);
  }

  const bool first = FirstPlacement(initiallyPlacedTeamCombatants_, combatant);
  TeamSpawnPoint* point = nullptr;
  if (first || !useSafeTeamRespawns_) {
    point = RoundRobin(combatant->Team(), first ? InitialTeamPool() : RespawnTeamPool());
  } else {
    point = SafestTeamPoint(combatant);
  }
  if (!point) return false;
  Place(combatant, point->transform(), synchronizeTeamSpawnRigidbody_);
  return true;
}

// Asking uses up a turn: the counter is the one PlaceAtNextSpawn advances, so a call here shifts
// the team's next round-robin placement. It does not register a first placement.
TeamSpawnPoint* SpawnSystem::GetNextSpawn(common::TeamId team) {
  return RoundRobin(team, InitialTeamPool());
}

// Counts the team's existing points, then walks the pool to the one at counter modulo count: with
// 3 points and a counter of 4 that is the second (4 % 3 = 1). The counter belongs to the team, not
// to the pool, so initial and respawn turns continue one sequence.
TeamSpawnPoint* SpawnSystem::RoundRobin(common::TeamId team, const TeamPoints& pool) {
  int32_t count = 0;
  for (const auto& ref : pool) {
    if (ref && ref->Team() == team) ++count;
  }
  if (count == 0) return nullptr;
  int32_t& counter = team == common::TeamId::Red ? nextRedIndex_ : nextBlueIndex_;
  const int32_t value = counter;
  // Wraps to 0 before the increment could overflow; a negative value would give a negative
  // remainder and match no point.
  counter = counter == std::numeric_limits<int32_t>::max() ? 0 : counter + 1;
  int32_t wanted = value % count;
  for (const auto& ref : pool) {
    if (!ref || ref->Team() != team) continue;
    if (wanted-- == 0) return ref.get();
  }
  return nullptr;
}

// Only living combatants other than `except` count, and only strictly inside the radius: with a
// radius of 2, a distance of 1.9 occupies the point and exactly 2 does not. A radius of 0 occupies
// nothing.
bool SpawnSystem::IsOccupied(engine::Vector3 point, const MatchCombatant* except) const {
  const float r2 = occupiedRadius_ * occupiedRadius_;
  for (const auto& ref : combatants_) {
    const MatchCombatant* c = ref.get();
    if (!c || c == except || !c->IsAlive()) continue;
    const engine::Vector3 d = c->transform().position() - point;
    if (glm::dot(d, d) < r2) return true;
  }
  return false;
}

// Scores each free point of the team by the distance to its nearest living enemy, less 40 for
// every enemy with a map sight line to it. A hidden point 12 away scores 12 and beats an open one
// 30 away, which scores 30 - 40 = -10. Equal scores keep the point that comes first in the pool.
TeamSpawnPoint* SpawnSystem::SafestTeamPoint(MatchCombatant* combatant) {
  const TeamPoints& pool = RespawnTeamPool();
  const common::TeamId team = combatant->Team();
  TeamSpawnPoint* best = nullptr;
  float bestScore = 0;
  for (const auto& ref : pool) {
    TeamSpawnPoint* point = ref.get();
    if (!point || point->Team() != team) continue;
    const engine::Vector3 at = point->transform().position();
    if (IsOccupied(at, combatant)) continue;
    float nearest = kInfinity;
    int32_t sightlines = 0;
    for (const auto& other : combatants_) {
      const MatchCombatant* enemy = other.get();
      if (!enemy || enemy == combatant || !enemy->IsAlive() || enemy->Team() == team) continue;
      const engine::Vector3 enemyAt = enemy->transform().position();
      nearest = std::min(nearest, glm::distance(at, enemyAt));
      if (HasMapSightline(at, enemyAt)) ++sightlines;
    }
    const float score = (std::isinf(nearest) ? kNoEnemyScore : nearest) -
                        kSightlinePenalty * static_cast<float>(sightlines);
    if (!best || score > bestScore) {
      best = point;
      bestScore = score;
      lastSafeSpawnNearestEnemyDistance_ = nearest;
      lastSafeSpawnHasEnemySightline_ = sightlines > 0;
    }
  }
  // With all points of the team occupied, one is handed out in turn anyway, so the combatant is
  // still placed; null remains only for a team with no points in the pool.
  return best ? best : RoundRobin(team, pool);
}

bool SpawnSystem::PlaceFreeForAll(MatchCombatant* combatant) {
  const maps::MapMarker* point = nullptr;
  // The separated order serves first placements only: a respawn handed an entry
  // of it would skip the occupancy and danger checks.
  if (FirstPlacement(initiallyPlacedFfaCombatants_, combatant) &&
      nextFfaIndex_ < static_cast<int32_t>(initialFfaIndices_.size())) {
    // The entry is used up even when its marker no longer exists; the placement then fails and the
    // next newcomer gets the following entry.
    const int32_t index = initialFfaIndices_[static_cast<size_t>(nextFfaIndex_++)];
    const MarkerPoints& pool = InitialFreeForAllPool();
    if (index >= 0 && index < static_cast<int32_t>(pool.size())) point = pool[index].get();
  } else {
    // Also taken by a first placement once the initial order is used up: with an order of 6, the
    // seventh newcomer gets a danger-scored point.
    const int32_t index = SelectSafeSpawnIndex(combatant);
    const MarkerPoints& pool = RespawnFreeForAllPool();
    if (index >= 0 && index < static_cast<int32_t>(pool.size())) point = pool[index].get();
  }
  if (!point) return false;
  Place(combatant, point->transform(), true);
  return true;
}

// ---- danger-scored choice
// --------------------------------------------------------------------

void SpawnSystem::PruneSamples(std::vector<TimedPoint>& samples,
                               std::vector<engine::Vector3>& out) const {
  const float now = static_cast<float>(engine::core::Time::time());
  // Runs from the back so that erasing an element does not shift those still to be visited.
  for (size_t i = samples.size(); i-- > 0;) {
    if (now - samples[i].Time > sampleLifetime_) samples.erase(samples.begin() + i);
  }
  out.clear();
  for (const TimedPoint& s : samples) out.push_back(s.Position);
}

// Without settings or markers this returns -1 before touching the diagnostics, and PlaceFreeForAll
// then leaves the combatant where it is.
int32_t SpawnSystem::SelectSafeSpawnIndex(MatchCombatant* combatant) {
  const MarkerPoints& pool = RespawnFreeForAllPool();
  const SafeSpawnSettings* settings = safeSpawnSettings_.get();
  if (!settings || pool.empty()) return -1;

  positions_.clear();
  for (const auto& ref : pool) {
    // One entry per pool slot, also for a missing marker, keeps position indices equal to pool
    // indices; the infinite placeholder is rejected later as not finite.
    positions_.push_back(ref ? ref->transform().position() : engine::Vector3(kInfinity));
  }
  enemies_.clear();
  for (const auto& ref : combatants_) {
    const MatchCombatant* c = ref.get();
    if (c && c != combatant && c->IsAlive()) enemies_.push_back(c->transform().position());
  }
  PruneSamples(recentCombat_, combatScratch_);
  PruneSamples(recentDeaths_, deathScratch_);

  auto invalid = [this, combatant](engine::Vector3 p) {
    return !IsFinite(p) || IsOccupied(p, combatant);
  };
  const float critical = settings->CriticalEnemyDistance;
  auto enemyWithinCritical = [this, critical](engine::Vector3 p) {
    return std::any_of(enemies_.begin(), enemies_.end(),
                       [&](engine::Vector3 e) { return glm::distance(p, e) < critical; });
  };
  // Points within the critical distance of an enemy are ruled out only while some usable point
  // lies farther off. With a critical distance of 10, nearest enemies at 6 and 14 leave only the
  // second point; at 6 and 8 both stay in the choice.
  const bool distantAlternative =
      std::any_of(positions_.begin(), positions_.end(),
                  [&](engine::Vector3 p) { return !invalid(p) && !enemyWithinCritical(p); });
  auto rejected = [&](engine::Vector3 p) {
    return invalid(p) || (distantAlternative && enemyWithinCritical(p));
  };
  lastSafeSpawnAvailableCandidates_ = static_cast<int32_t>(std::count_if(
      positions_.begin(), positions_.end(), [&](engine::Vector3 p) { return !rejected(p); }));

  auto sightline = [this](engine::Vector3 from, engine::Vector3 to) {
    return HasFineSightline(from, to);
  };
  const int32_t index =
      SafeSpawnSelector::Select(positions_, enemies_, settings, &random_, std::cref(rejected),
                                sightline, &combatScratch_, &deathScratch_);

  lastSafeSpawnIndex_ = index;
  // Set back before the check, so that a failed choice leaves no values of an earlier one behind.
  lastSafeSpawnDanger_ = kInfinity;
  lastSafeSpawnNearestEnemyDistance_ = kInfinity;
  lastSafeSpawnHasEnemySightline_ = false;
  if (index >= 0 && index < static_cast<int32_t>(positions_.size())) {
    const engine::Vector3 chosen = positions_[static_cast<size_t>(index)];
    lastSafeSpawnDanger_ = SafeSpawnSelector::Danger(chosen, enemies_, *settings, sightline,
                                                     &combatScratch_, &deathScratch_);
    for (engine::Vector3 e : enemies_) {
      lastSafeSpawnNearestEnemyDistance_ =
          std::min(lastSafeSpawnNearestEnemyDistance_, glm::distance(chosen, e));
      if (!lastSafeSpawnHasEnemySightline_ && HasFineSightline(chosen, e)) {
        lastSafeSpawnHasEnemySightline_ = true;
      }
    }
  }
  return index;
}

void SpawnSystem::RecordCombat(engine::Vector3 position) {
  RecordSample(recentCombat_, position);
}

void SpawnSystem::RecordDeath(engine::Vector3 position) {
  RecordSample(recentDeaths_, position);
}

void SpawnSystem::RecordSample(std::vector<TimedPoint>& samples, engine::Vector3 position) const {
  const float now = static_cast<float>(engine::core::Time::time());
  // Samples are in time order, so the expired ones are a prefix, and every later read would
  // prune them first: dropping them here keeps a long match's list (and its memory) bounded.
  const auto live = std::find_if(samples.begin(), samples.end(), [&](const TimedPoint& s) {
    // The same test as in PruneSamples: a sample exactly sampleLifetime_ old is kept.
    return !(now - s.Time > sampleLifetime_);
  });
  samples.erase(samples.begin(), live);
  samples.push_back({position, now});
}

void SpawnSystem::ReserveScratch() {
  for (auto* samples : {&recentCombat_, &recentDeaths_}) samples->reserve(kSampleRoom);
  for (auto* points : {&combatScratch_, &deathScratch_}) points->reserve(kSampleRoom);
  positions_.reserve(RespawnFreeForAllPool().size());
  enemies_.reserve(combatants_.size());
  SafeSpawnSelector::ReserveCandidates(RespawnFreeForAllPool().size());
}

// ---- sight lines
// -----------------------------------------------------------------------------

bool SpawnSystem::HasMapSightline(engine::Vector3 from, engine::Vector3 to) const {
  const engine::Vector3 a = from + engine::math::kUp * kSightlineHeight;
  const engine::Vector3 b = to + engine::math::kUp * kSightlineHeight;
  const float distance = glm::distance(a, b);
  // Points this close see each other; returning here also avoids dividing by a distance of zero
  // below.
  if (distance <= 0.001f) return true;
  std::array<engine::physics::RaycastHit, kSightlineBuffer> hits;
  const int count = engine::physics::Physics::RaycastNonAlloc(
      a, (b - a) / distance, hits, distance, sightlineMask_,
      engine::physics::QueryTriggerInteraction::Ignore);
  // A full buffer may hide a blocking hit: count the line as blocked.
  if (count >= static_cast<int>(hits.size())) return false;
  // Every hit is looked at, since a combatant may stand in front of a wall: hits on combatants are
  // passed over, and one hit on anything else blocks the line.
  for (int i = 0; i < count; ++i) {
    const engine::physics::Collider* collider = hits[static_cast<size_t>(i)].collider;
    if (!collider) continue;
    if (!collider->gameObject()->GetComponentInParent<MatchCombatant>(true)) return false;
  }
  return true;
}

bool SpawnSystem::HasFineSightline(engine::Vector3 from, engine::Vector3 to) const {
  const engine::Vector3 a = from + engine::math::kUp * kSightlineHeight;
  const engine::Vector3 b = to + engine::math::kUp * kSightlineHeight;
  const float distance = glm::distance(a, b);
  if (distance <= 0.001f) return true;
  // A single hit decides, and it still counts as clear within occupiedRadius_ of the far end: with
  // a distance of 20 and a radius of 2, a hit at 18.5 passes and one at 12 blocks. Changing the
  // radius therefore changes this test too.
  engine::physics::RaycastHit hit;
  if (!engine::physics::Physics::Raycast(a, (b - a) / distance, hit, distance, sightlineMask_,
                                         engine::physics::QueryTriggerInteraction::Ignore)) {
    return true;
  }
  // A hit at the target itself (its own body) does not block.
  return hit.distance >= distance - occupiedRadius_;
}

// ---- separated initial order
// -----------------------------------------------------------------

void SpawnSystem::BuildInitialOrder() {
  // Grows a group from each start by adding, again and again, the point whose smallest distance to
  // the group is largest, then keeps the best group. Starting at 0 with other points at 4 and 10
  // on a line, 10 joins first (squared 100 against 16), then 4. The order of joining is the order
  // in which combatants are placed.
  initialFfaIndices_.clear();
  const MarkerPoints& pool = InitialFreeForAllPool();
  std::vector<int32_t> valid;
  std::vector<engine::Vector3> at(pool.size());
  for (size_t i = 0; i < pool.size(); ++i) {
    if (pool[i]) {
      valid.push_back(static_cast<int32_t>(i));
      at[i] = pool[i]->transform().position();
    }
  }
  if (valid.empty()) return;

  const int32_t groupSize =
      safeSpawnSettings_ ? std::max(1, safeSpawnSettings_->RecommendedPlayers) : 6;
  // Never more than the existing points, so the growing loop below finds an unused candidate in
  // each round and `preferred` is never -1 when it is pushed.
  const size_t capacity = std::min(static_cast<size_t>(groupSize), valid.size());

  // Sight lines between pool points, asked once per ordered pair.
  const size_t n = pool.size();
  // -1 means not asked yet, 0 blocked, 1 clear. The table saves rays because the same pairs come
  // up again for other starts.
  std::vector<int8_t> seen(n * n, -1);
  auto sightline = [&](int32_t from, int32_t to) {
    int8_t& cached = seen[static_cast<size_t>(from) * n + static_cast<size_t>(to)];
    if (cached < 0) cached = HasMapSightline(at[from], at[to]) ? 1 : 0;
    return cached == 1;
  };
  auto distanceSquared = [&](int32_t a, int32_t b) {
    const engine::Vector3 d = at[a] - at[b];
    return glm::dot(d, d);
  };

  std::vector<int32_t> starts;
  if (activeMode_ == common::GameModeKind::BattleRoyale) {
    // One random start instead of all of them, so a single group is built and the comparison of
    // groups has nothing to choose between.
    starts.push_back(valid[static_cast<size_t>(random_.Next(static_cast<int32_t>(valid.size())))]);
  } else {
    starts = valid;
  }

  std::vector<int32_t> kept;
  float keptSpread = 0;
  int32_t keptSightlines = 0;
  int32_t ties = 0;
  std::vector<int32_t> group;
  for (int32_t start : starts) {
    group.assign(1, start);
    while (group.size() < capacity) {
      int32_t preferred = -1;
      float preferredSpread = 0;
      int32_t preferredSightlines = 0;
      for (int32_t candidate : valid) {
        if (std::find(group.begin(), group.end(), candidate) != group.end()) continue;
        float spread = kInfinity;
        int32_t sightlines = 0;
        for (int32_t member : group) {
          spread = std::min(spread, distanceSquared(candidate, member));
          if (sightline(candidate, member)) ++sightlines;
        }
        // Distance comes first; sight lines decide only between spreads within the tolerance. A
        // candidate at 100.005 with no line to the group beats one at 100.0 with two, and one at
        // 120 beats both.
        const bool better = preferred < 0 || spread > preferredSpread + kSpreadTolerance ||
                            (Within(spread, preferredSpread) && sightlines < preferredSightlines);
        if (better) {
          preferred = candidate;
          preferredSpread = spread;
          preferredSightlines = sightlines;
        }
      }
      group.push_back(preferred);
    }

    // The finished group is judged by its closest pair. A group of one has no pair and keeps the
    // infinite spread.
    float spread = kInfinity;
    int32_t sightlines = 0;
    for (size_t i = 0; i < group.size(); ++i) {
      for (size_t j = i + 1; j < group.size(); ++j) {
        spread = std::min(spread, distanceSquared(group[i], group[j]));
        if (sightline(group[i], group[j])) ++sightlines;
      }
    }
    bool replace = kept.empty();
    if (!replace) {
      if (spread > keptSpread + kSpreadTolerance) {
        replace = true;
      } else if (Within(spread, keptSpread)) {
        if (sightlines < keptSightlines) {
          replace = true;
        } else if (sightlines == keptSightlines) {
          ++ties;
          replace = random_.Next(ties) == 0;
        }
      }
    }
    if (replace) {
      kept = group;
      keptSpread = spread;
      keptSightlines = sightlines;
    }
  }
  initialFfaIndices_ = std::move(kept);
}

// ---- authoring
// -------------------------------------------------------------------------------

void SpawnSystem::Configure(TeamPoints points) {
  spawnPoints_ = std::move(points);
  ResetSequence(std::nullopt);
}

void SpawnSystem::ConfigureTeamSpawns(TeamPoints initialPoints, TeamPoints respawnPoints) {
  teamInitialSpawnPoints_ = std::move(initialPoints);
  teamRespawnPoints_ = std::move(respawnPoints);
  // The shared list becomes both lists joined, so if one is empty its pool falls back to the
  // other's points. With 4 initial and no respawn points, respawns use those 4.
  spawnPoints_ = teamInitialSpawnPoints_;
  spawnPoints_.insert(spawnPoints_.end(), teamRespawnPoints_.begin(), teamRespawnPoints_.end());
  ResetSequence(std::nullopt);
}

void SpawnSystem::ConfigureFreeForAll(MarkerPoints points,
                                      std::shared_ptr<SafeSpawnSettings> settings, Roster roster,
                                      int32_t randomSeed) {
  // The empty initial list also discards earlier initial markers, so first placements and respawns
  // draw on the same points.
  ConfigureFreeForAll({}, std::move(points), std::move(settings), std::move(roster), randomSeed);
}

void SpawnSystem::ConfigureFreeForAll(MarkerPoints initialPoints, MarkerPoints respawnPoints,
                                      std::shared_ptr<SafeSpawnSettings> settings, Roster roster,
                                      int32_t randomSeed) {
  freeForAllInitialSpawnPoints_ = std::move(initialPoints);
  freeForAllSpawnPoints_ = std::move(respawnPoints);
  safeSpawnSettings_ = std::move(settings);
  combatants_ = std::move(roster);
  configuredSeed_ = randomSeed;
  random_ = engine::math::Random(configuredSeed_);
  ResetSequence(std::nullopt);
}

void SpawnSystem::ConfigureDistances(float occupied, float sampleLifetime) {
  // Negative values become 0. A radius of -2 would otherwise be squared to 4 in IsOccupied and act
  // like 2; a lifetime of 0 keeps a sample only until game time moves on.
  occupiedRadius_ = std::max(0.0f, occupied);
  sampleLifetime_ = std::max(0.0f, sampleLifetime);
}

void SpawnSystem::RemapReferences(const engine::core::RefRemap& map) {
  // The lists of already placed combatants are included, since FirstPlacement compares by identity
  // and would take a replaced combatant for a newcomer. The initial order holds indices and needs
  // no change.
  engine::core::RemapAll(spawnPoints_, map);
  engine::core::RemapAll(teamInitialSpawnPoints_, map);
  engine::core::RemapAll(teamRespawnPoints_, map);
  engine::core::RemapAll(freeForAllInitialSpawnPoints_, map);
  engine::core::RemapAll(freeForAllSpawnPoints_, map);
  engine::core::RemapAll(combatants_, map);
  engine::core::RemapAll(initiallyPlacedTeamCombatants_, map);
  engine::core::RemapAll(initiallyPlacedFfaCombatants_, map);
}

}  // namespace brasswold::match

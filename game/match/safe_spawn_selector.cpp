/*
 * Gives each valid candidate a danger sum built from enemies, combat samples and recent deaths,
 * sorts the sums and draws one of the lowest. Select calls Danger once per candidate that passes
 * the occupancy test. The sums sit in one static list shared by all calls, so a predicate must not
 * call Select itself: that would clear the list while it is being filled.
 */
#include "game/match/safe_spawn_selector.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "game/match/spawn_protection.h"

namespace brasswold::match {

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
// Full weight at the point itself, falling to nothing at the reach.
float Falloff(float distance, float reach) {
  // The lower bound of 0.1 avoids a division by zero when a reach is authored as zero. Half the
  // reach gives 0.5.
  return Clamp01(1.0f - distance / std::max(0.1f, reach));
}
// Main thread only; the scratch list is reused so that a respawn allocates nothing.
std::vector<std::pair<float, int32_t>>& Scored() {
  static std::vector<std::pair<float, int32_t>> scored;
  return scored;
}
}  // namespace

float SafeSpawnSelector::Danger(engine::Vector3 spawn, std::span<const engine::Vector3> enemies,
                                const SafeSpawnSettings& s, const SightlinePredicate& hasSightline,
                                const std::vector<engine::Vector3>* combat,
                                const std::vector<engine::Vector3>* deaths) {
  float danger = 0.0f;
  float nearest = std::numeric_limits<float>::infinity();
  // The terms for one enemy add up. With the default settings, a visible enemy 3 units away costs
  // 20 * 0.5 for the critical range, 3 for being nearby and 6 for the sight line; the
  // nearest-enemy term then adds 10 * (1 - 3/18), for about 27.3 in all.
  for (const engine::Vector3& enemy : enemies) {
    const float d = glm::distance(spawn, enemy);
    if (d < s.CriticalEnemyDistance) {
      danger += s.CriticalEnemyWeight * Falloff(d, s.CriticalEnemyDistance);
    }
    if (d < s.EnemyRadius) danger += s.NearbyEnemyWeight;
    if (hasSightline && hasSightline(spawn, enemy)) danger += s.SightlineWeight;
    nearest = std::min(nearest, d);
  }
  // Charged once, for the closest enemy only, however many there are.
  if (!enemies.empty()) danger += s.NearestEnemyWeight * Falloff(nearest, s.PreferredEnemyDistance);
  if (combat) {
    for (const engine::Vector3& p : *combat) {
      // Needs no range check, since the falloff is already zero from the radius outwards.
      danger += s.CombatWeight * Falloff(glm::distance(spawn, p), s.CombatRadius);
    }
  }
  if (deaths) {
    for (const engine::Vector3& p : *deaths) {
      danger += s.RecentDeathWeight * Falloff(glm::distance(spawn, p), s.RecentDeathRadius);
    }
  }
  return danger;
}

void SafeSpawnSelector::ReserveCandidates(size_t count) {
  Scored().reserve(count);
}

int32_t SafeSpawnSelector::Select(std::span<const engine::Vector3> candidates,
                                  std::span<const engine::Vector3> enemies,
                                  const SafeSpawnSettings* settings, engine::math::Random* random,
                                  const InvalidPredicate& isInvalid,
                                  const SightlinePredicate& hasSightline,
                                  const std::vector<engine::Vector3>* combat,
                                  const std::vector<engine::Vector3>* deaths) {
  if (!settings || !random || !isInvalid || !hasSightline) {
    throw std::invalid_argument("Safe spawn requires settings, RNG, occupancy and LOS providers.");
  }
  std::vector<std::pair<float, int32_t>>& scored = Scored();
  scored.clear();
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (isInvalid(candidates[i])) continue;
    // Keeps the index into the caller's list, so skipped candidates do not shift the result.
    scored.emplace_back(Danger(candidates[i], enemies, *settings, hasSightline, combat, deaths),
                        static_cast<int32_t>(i));
  }
  if (scored.empty()) return -1;
  std::sort(scored.begin(),
            scored.end());  // danger ascending, then index ascending
  // At least one entry stays in the pool even if the setting is zero or negative, and never more
  // than were accepted: a setting of 3 with 2 valid points draws from 2.
  const int32_t pool =
      std::min(static_cast<int32_t>(scored.size()), std::max(1, settings->SafestCandidateCount));
  return scored[static_cast<size_t>(random->Next(pool))].second;
}

void SafeSpawnSelector::Protect(SpawnProtection* protection, const SafeSpawnSettings* settings) {
  if (protection && settings) protection->Activate(settings->ProtectionDuration);
}

void SafeSpawnSelector::NotifyOffensiveAction(SpawnProtection* protection) {
  if (protection) protection->Cancel();
}

}  // namespace brasswold::match

#pragma once
// Scores candidate spawn positions by danger and picks one of the safest few at random.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/random.h"
#include "engine/math/types.h"
#include "game/match/safe_spawn_settings.h"

namespace brasswold::match {

class SpawnProtection;

class SafeSpawnSelector {
 public:
  using SightlinePredicate = std::function<bool(engine::Vector3 from, engine::Vector3 to)>;
  using InvalidPredicate = std::function<bool(engine::Vector3 point)>;

  // Higher is more dangerous. Without a sight-line predicate no enemy counts as seeing the
  // spawn; absent sample lists add nothing.
  static float Danger(engine::Vector3 spawn, std::span<const engine::Vector3> enemies,
                      const SafeSpawnSettings& settings, const SightlinePredicate& hasSightline,
                      const std::vector<engine::Vector3>* combat,
                      const std::vector<engine::Vector3>* deaths);

  // The index of a candidate drawn uniformly among the SafestCandidateCount safest that
  // isInvalid accepts (equal dangers rank by index), or -1 when none is accepted. Throws
  // std::invalid_argument when settings, random or either predicate is missing.
  static int32_t Select(std::span<const engine::Vector3> candidates,
                        std::span<const engine::Vector3> enemies, const SafeSpawnSettings* settings,
                        engine::math::Random* random, const InvalidPredicate& isInvalid,
                        const SightlinePredicate& hasSightline,
                        const std::vector<engine::Vector3>* combat,
                        const std::vector<engine::Vector3>* deaths);

  // Room for this many candidates in the selection's scratch list, made before play so that
  // a respawn allocates nothing.
  static void ReserveCandidates(size_t count);

  // Protection for the settings' duration; nothing in the game calls these two.
  static void Protect(SpawnProtection* protection, const SafeSpawnSettings* settings);
  static void NotifyOffensiveAction(SpawnProtection* protection);
};

}  // namespace brasswold::match

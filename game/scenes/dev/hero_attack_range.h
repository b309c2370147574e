#pragma once
// A development range for the hero attacks ("--dev --scene hero-attack-range"): one lane per
// delivery, each with a hero that attacks practice targets placed around walls and crates, so
// that piercing, bursting, lobbing, tracing and chaining, cone and melee sweeps, ticking areas
// with their healing and slow, dashes, self effects and timed sequences can be watched.
// The targets come back whole after a death, and pushed ones return to their places.

#include <string_view>

namespace brasswold::scenes::dev {

inline constexpr std::string_view kHeroAttackRangeScene = "Dev/HeroAttackRange";

// Names of the lanes' heroes, in lane order from the left.
inline constexpr std::string_view kHeroAttackRangeHeroes[] = {
    "Piercer", "Bomber", "Lobber", "Tracer", "Sprayer", "Brawler", "Medic", "Captain", "Gunner"};

void RegisterHeroAttackRange();

}  // namespace brasswold::scenes::dev

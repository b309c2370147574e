#pragma once
// A development scene of every hero ("Dev/HeroGallery"): the 21 heroes of the catalog side by
// side in three rows under the match camera (13 m up, 55 degrees down), each on a pedestal of
// its rarity's colour with a name plate, each a whole combatant with its own loadout. They idle
// and attack in turn, one after another; every third round they use their ultimates instead,
// so each hero's attack, ultimate and animation can be told apart from the others'.

#include <string_view>

namespace brasswold::scenes::dev {

inline constexpr std::string_view kHeroGalleryScene = "Dev/HeroGallery";

// Seconds between one hero's attack and the next hero's.
inline constexpr float kHeroGalleryTurn = 0.6f;
// Heroes per row.
inline constexpr int kHeroGalleryColumns = 7;

void RegisterHeroGallery();

}  // namespace brasswold::scenes::dev

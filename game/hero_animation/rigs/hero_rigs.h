#pragma once
// The visual rigs of the 21 heroes and the five plain tanks, registered as object templates
// under the paths their loadouts name ("Brasswold/Rigs/Recruit"). Each hero has a silhouette
// and colours of its own and a weapon that tells its attack; each tank a hull, a turret (the
// aim pivot) and a muzzle at its barrel's end.
//
// RegisterHeroRigs replaces whatever is registered under those paths (the placeholders the
// tank area registers first), so it runs after the tank area's registration.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/hero_animation/hero_animator_graph.h"

namespace brasswold::hero_animation::rigs {

struct HeroRigInfo {
  std::string heroId;  // the hero's id ("recruit")
  std::string path;    // the template path ("Brasswold/Rigs/Recruit")
  HeroAttackStyle style;
};

// In catalog order of the authored heroes.
const std::vector<HeroRigInfo>& HeroRigs();
const std::vector<std::string>& TankRigPaths();

// Registers every hero and tank rig under its path, replacing what is there.
void RegisterHeroRigs();

}  // namespace brasswold::hero_animation::rigs

#pragma once
// The built-in combat effect templates and effect profiles. Each template is a PooledCombatVfx
// with its particle systems, line, trail or jet surface built from primitives. In a headless
// run the same objects are built without materials and without emission: the effects keep
// their timing (so pools lend and take back exactly as in the window build) and draw nothing.

#include <string_view>

#include "game/characters/ultimate_vfx_profile.h"
#include "game/vfx/combat_vfx_pool.h"

namespace brasswold::vfx {

namespace effect_paths {
// Typed templates of the combatants' pools.
inline constexpr std::string_view kMuzzle = "Brasswold/VFX/MuzzleFlash";
inline constexpr std::string_view kImpact = "Brasswold/VFX/Impact";
inline constexpr std::string_view kExplosion = "Brasswold/VFX/Explosion";
inline constexpr std::string_view kAbility = "Brasswold/VFX/AbilityBurst";
// Templates the effect profiles refer to.
inline constexpr std::string_view kTraceLine = "Brasswold/VFX/TraceLine";
inline constexpr std::string_view kJetTrace = "Brasswold/VFX/JetTrace";
inline constexpr std::string_view kGlow = "Brasswold/VFX/Glow";
inline constexpr std::string_view kBurst = "Brasswold/VFX/Burst";
inline constexpr std::string_view kProjectileGlow = "Brasswold/VFX/ProjectileGlow";
}  // namespace effect_paths

// Registers the templates under their paths. Idempotent.
void RegisterEffectLibrary();

// Gives a combatant's pool the four built-in typed templates (before it wakes).
void UseDefaultTemplates(CombatVfxPool& pool);

}  // namespace brasswold::vfx

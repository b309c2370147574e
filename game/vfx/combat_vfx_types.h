#pragma once
// The kinds of typed combat effect a combatant's pools hold. The outlines of trace effects
// (UltimateTraceShape) travel with the effect profiles.

#include <cstdint>
#include <memory>

#include "engine/assets/enum_names.h"
#include "game/characters/ultimate_vfx_profile.h"

namespace brasswold::vfx {

// An authored effect template: an object template whose root carries a PooledCombatVfx.
using EffectTemplate = std::shared_ptr<engine::core::ObjectTemplate>;

enum class CombatVfxType : int32_t {
  Muzzle = 0,
  Impact = 1,
  Explosion = 2,
  Ability = 3,
};

inline engine::assets::EnumNames<CombatVfxType> DescribeEnum(CombatVfxType) {
  return {{"Muzzle", CombatVfxType::Muzzle},
          {"Impact", CombatVfxType::Impact},
          {"Explosion", CombatVfxType::Explosion},
          {"Ability", CombatVfxType::Ability}};
}

}  // namespace brasswold::vfx

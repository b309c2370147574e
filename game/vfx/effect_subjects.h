#pragma once
// What the effects ask of the combat objects they play around. Combat sits a floor above the
// effects, so its components answer through these instead of being looked up by type.

namespace brasswold::characters {
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace brasswold::vfx {

// Marks the components that the cone and jet shapes pass through rather than stop at as at a
// wall: combat targets and shots.
class IEffectPassThrough {
 public:
  virtual ~IEffectPassThrough() = default;
};

// The weapon on a pool's object, whose effect profile the pool keeps warm beside the
// ultimate's.
class IWeaponEffects {
 public:
  virtual ~IWeaponEffects() = default;
  // None: the weapon has no definition or its definition no profile.
  virtual const characters::UltimateVfxProfile* WeaponEffectProfile() const = 0;
};

}  // namespace brasswold::vfx

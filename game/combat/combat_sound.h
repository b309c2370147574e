#pragma once
// What combat code asks of sound. Weapons, projectiles, abilities and hero attacks find it as a
// component of the combatant (or are handed one) and call it without knowing the audio
// service, which sits floors above them; the audio area's emitter implements it.

#include <memory>

#include "engine/math/types.h"

namespace brasswold::characters {
class AbilityDefinition;
class WeaponDefinition;
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace brasswold::combat {

class Health;

class ICombatSound {
 public:
  virtual ~ICombatSound() = default;

  // The weapon whose attack and impact clips replace the defaults.
  virtual void SetWeaponProfile(std::shared_ptr<const characters::WeaponDefinition> weapon) = 0;
  // The ultimate whose activation and impact clips are used.
  virtual void SetUltimateProfile(std::shared_ptr<const characters::AbilityDefinition> ability) = 0;

  virtual void PlayFire() = 0;
  virtual void PlayReload() = 0;
  // A hit at a point; `ultimate` prefers the ultimate's impact clip.
  virtual void PlayImpact(engine::Vector3 position, bool ultimate) = 0;
  // Nothing for no target; else a hit at the target's position.
  virtual void PlayTargetImpact(const Health* target, bool ultimate) = 0;
  virtual void PlayWallImpact(engine::Vector3 position) = 0;
  virtual void PlayUltimate() = 0;
  // Nothing for no profile.
  virtual void PlayUltimateEmission(const characters::UltimateVfxProfile* profile) = 0;
  virtual void PlayUltimateFinish(const characters::UltimateVfxProfile* profile) = 0;
};

}  // namespace brasswold::combat

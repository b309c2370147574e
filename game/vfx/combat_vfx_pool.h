#pragma once
// A combatant's pools of combat effects. Four typed pools (muzzle flashes, impacts, explosions,
// ability bursts, each from one authored template) serve plain weapons, projectiles, traces and
// cone streaks; profile pools, one per effect template met in an effect profile, serve hero
// attacks and ultimates. Instances are made ahead and lent out, so a fight instantiates nothing
// once the pools are warm, and at most ProfileVoiceLimit profile effects live at once.
//
// Instances are objects owned by the component: made under the combatant's object, destroyed
// with the component.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/vfx/combat_vfx_types.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::vfx {

class CombatVfxPool : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;
  using InstanceRef = engine::core::Ref<PooledCombatVfx>;

  static constexpr int ProfileVoiceLimit = 24;
  static constexpr int kProfileCapacity = 3;
  static constexpr int kProfileMaxSize = 24;

  CombatVfxPool() = default;
  // A copy carries the authored templates and sizes; its pools are made when it wakes.
  CombatVfxPool(const CombatVfxPool& other);
  ~CombatVfxPool() override;

  // Authored. The muzzle template also serves traces and cone streaks, so it is expected to
  // carry a line renderer; typed templates are expected to carry a root particle system.
  EffectTemplate muzzleTemplate;
  EffectTemplate impactTemplate;
  EffectTemplate explosionTemplate;
  EffectTemplate abilityTemplate;
  // Instances made ahead per typed pool, and idle instances a typed pool keeps.
  int defaultCapacity = 4;
  int maxSize = 16;

  // One typed effect. The visibility owner is the combatant object whose concealment hides the
  // effect, or none. An unknown type or a missing pool does nothing.
  void Play(CombatVfxType type, engine::Vector3 position, engine::Quaternion rotation, float scale,
            GameObject* visibilityOwner);
  // A plain shot trace / cone streak from the muzzle pool.
  void PlayTrace(engine::Vector3 from, engine::Vector3 to, GameObject* visibilityOwner);
  void PlayCone(engine::Vector3 from, engine::Vector3 to, float endWidth,
                GameObject* visibilityOwner);
  // One profile effect for `seconds`. `follow` is a node to follow, or none; `attachedOwner` is
  // the combatant object the effect belongs to (it then moves with it, hides with its
  // concealment and ends with its death), or none; onNaturalEnd runs only when the effect
  // reaches its end time. Returns the playing instance, or none (refused: destroyed, disabled,
  // no template, or ProfileVoiceLimit effects already live). Keep its Generation to stop it.
  PooledCombatVfx* PlayProfile(const EffectTemplate& effect, engine::Vector3 position,
                               engine::Quaternion rotation, float seconds, float scale,
                               GameObject* follow, GameObject* attachedOwner,
                               PooledCombatVfx::Callback onNaturalEnd);
  // Draws the profile's trace shape between two points (radius and angle in degrees shape
  // rings, slashes, cones and jets).
  void PlayGeometry(const characters::UltimateVfxProfile* profile, engine::Vector3 from,
                    engine::Vector3 to, float radius, float angle);
  // Makes the pools of this ultimate profile and of the weapon's profile ready and drops idle
  // pools of every other template.
  void WarmProfile(const characters::UltimateVfxProfile* profile);
  // Ends every profile effect at once, without natural-end callbacks.
  void ResetPresentation();
  // Ends every playing profile effect that is attached to its owner, without callbacks.
  void StopAttached();
  void Configure(EffectTemplate muzzle, EffectTemplate impact, EffectTemplate explosion,
                 EffectTemplate ability, int capacity, int maximumSize);

  int ActiveProfileEffects() const { return profileActive_; }
  int RetainedProfileEffects() const { return int(profileInstances_.size()); }
  int ProfilePoolCount() const { return int(profilePools_.size()); }
  int PeakProfileEffects() const { return peakProfileEffects_; }

  // Diagnostics for tests: idle and total instances of a typed pool (0 without one).
  int TypedIdleCount(CombatVfxType type) const;
  int TypedInstanceCount(CombatVfxType type) const;
  int GenericInstanceCount() const { return int(genericInstances_.size()); }
  // Idle instances of a template's profile pool (-1 when it has no pool).
  int ProfileIdleCount(const EffectTemplate& effect) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using Pool = engine::core::ObjectPool<InstanceRef>;
  struct ProfilePoolEntry {
    EffectTemplate effect;
    std::unique_ptr<Pool> pool;
  };

  std::unique_ptr<Pool> MakeTypedPool(const EffectTemplate& effect, CombatVfxType type);
  PooledCombatVfx::ReleaseAction ReturnAction();
  void Return(PooledCombatVfx* released);
  Pool* TypedPool(CombatVfxType type) const;
  // Takes a live instance from the pool (skipping instances destroyed behind its back).
  static PooledCombatVfx* Take(Pool& pool);
  Pool* ProfilePool(const EffectTemplate& effect);
  void RetireIfIdle(const engine::core::ObjectTemplate* key);
  void ReleaseAllProfile(bool attachedOnly);
  void AddProfileTemplates(const characters::UltimateVfxProfile* profile);
  void PrewarmPool(Pool& pool, int count);
  void ReturnHome(PooledCombatVfx* instance);

  std::unique_ptr<Pool> muzzlePool_;
  std::unique_ptr<Pool> impactPool_;
  std::unique_ptr<Pool> explosionPool_;
  std::unique_ptr<Pool> abilityPool_;
  std::vector<InstanceRef> genericInstances_;
  std::unordered_map<const engine::core::ObjectTemplate*, ProfilePoolEntry> profilePools_;
  std::vector<InstanceRef> profileInstances_;
  std::set<const engine::core::ObjectTemplate*> currentTemplates_;
  std::vector<EffectTemplate> currentTemplateRefs_;
  int profileActive_ = 0;
  bool destroying_ = false;
  bool canReparent_ = true;
  int peakProfileEffects_ = 0;
  bool built_ = false;
};

}  // namespace brasswold::vfx

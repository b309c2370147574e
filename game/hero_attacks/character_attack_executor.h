#pragma once
// Runs a hero's attacks. The weapon hands it the primary attack's pattern and the ability
// controller a CharacterAction ultimate; each accepted request becomes an attack sequence, a
// routine that waits for the warm-up, performs the pattern's special action, then delivers the
// emissions one after another or all at once. The executor also places and keeps the attack
// areas, and cancels and resets everything between matches.
//
// Which hits charge the ultimate meter is decided here: every emission and area of a primary
// attack is started with the charge flag set, every one of an ultimate with it clear, so hero
// ultimates never charge the meter.
//
// Every gameplay query of an emission starts at the attack origin, kAttackHeight above the
// combatant's position; the flash point (an emission socket pulled back before walls) only
// places effects.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "game/characters/attack_pattern.h"
#include "game/combat/character_combat_query.h"
#include "game/combat/tank_weapon.h"

namespace brasswold::characters {
class HeroDefinition;
}
namespace brasswold::vfx {
class CombatVfxPool;
class PooledCombatVfx;
}  // namespace brasswold::vfx

namespace brasswold::combat {
class CharacterCombatEffects;
class Health;
class ProjectilePool;
}  // namespace brasswold::combat

namespace brasswold::hero_attacks {

class CharacterAttackArea;

class CharacterAttackExecutor : public engine::core::Component, public combat::IHeroAttackExecutor {
 public:
  static constexpr int kHitCapacity = 128;
  static constexpr int kOverlapCapacity = 128;
  // A chain link reaches this far from the target it leaves.
  static constexpr float kChainRadius = 4.0f;
  static constexpr int kChainLinks = 2;
  static constexpr const char* kAreaObjectName = "CharacterAttackArea";
  // Areas made idle when a match is prepared: as many as an executor runs at once in play, so
  // that none is made during a match (one beyond them still is).
  static constexpr size_t kPreparedAreas = 4;

  CharacterAttackExecutor();
  CharacterAttackExecutor(const CharacterAttackExecutor& other);
  ~CharacterAttackExecutor() override;

  // Starts an attack (a primary attack unless `ultimate`). Refused without a weapon muzzle,
  // for a dead combatant, and for a projectile delivery without a projectile pool. The first
  // step of the sequence runs inside this call, so an attack without warm-up or interval is
  // delivered completely before it returns.
  bool TryExecute(const characters::AttackPattern& pattern, bool ultimate) override;
  // The same for a pattern that may be missing (refused).
  bool TryExecute(const characters::AttackPattern* pattern, bool ultimate);
  bool IsExecuting() const { return isExecuting_; }
  int ActiveSequences() const { return activeSequences_; }

  // Starts an attack area at a point (also used by hero projectiles that burst).
  void SpawnArea(const characters::AttackPattern& pattern, engine::Vector3 center, bool charge);
  // Stops every running attack sequence at once (emissions not yet delivered are lost;
  // special effects already applied stay) and the activation effect.
  void CancelSequences() override;
  // Returns the executor, the timed effects, the areas and the profile effects to rest.
  void ResetForMatch();

  // ---- deliveries (one emission of a running sequence)
  void Emit(const characters::AttackPattern& pattern, engine::Vector3 direction,
            engine::Vector3 target, bool charge, int index);
  void Trace(const characters::AttackPattern& pattern, engine::Vector3 origin,
             engine::Vector3 direction, bool charge);
  void Chain(const characters::AttackPattern& pattern, combat::Health* first, bool charge);
  void Cone(const characters::AttackPattern& pattern, engine::Vector3 origin,
            engine::Vector3 direction, bool charge);
  // How far a cone's effect may reach along the direction before a wall.
  float ConeVisualReach(engine::Vector3 origin, engine::Vector3 direction, float range);
  void PresentImpact(const characters::AttackPattern& pattern, engine::Vector3 point);

  // The attack origin: kAttackHeight above the combatant.
  engine::Vector3 Origin() const;
  // The planar unit direction the next attack takes (zero when the aim is vertical).
  engine::Vector3 ShotDirection() const;
  // Where emission `index` leaves: socket index mod (number of sockets) of the hero presenter on
  // the loadout's visual rig; none without sockets.
  std::optional<engine::Vector3> EmissionSocket(int index) const;
  // Where an attack of this range would land now: along the shot direction at `range`, or
  // the aim of the player's or bot's command source, kept within `range`.
  engine::Vector3 TargetPoint(engine::Vector3 direction, float range) const;

  const std::vector<engine::core::Ref<CharacterAttackArea>>& Areas() const { return areas_; }
  // Targets struck by the latest trace, chain or cone.
  const combat::HealthSet& Visited() const { return visited_; }
  combat::CharacterCombatEffects* Effects() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  struct Sequence {
    characters::AttackPattern pattern;
    bool ultimate = false;
    engine::Vector3 direction{0, 0, 0};
    engine::Vector3 target{0, 0, 0};
  };
  engine::core::Routine RunSequence(Sequence sequence, uint64_t epoch);
  // The special action; true when the sequence goes on to deliver the pattern.
  bool PerformSpecial(Sequence& sequence);
  void PrepareAreas();
  // A new area among this executor's; an idle one is made asleep (a prepared one).
  CharacterAttackArea* MakeArea(bool idle);
  void FinishSequence();
  void FindCollaborators();
  void HandleInputCancelled();
  bool IsDead() const;
  engine::core::GameObject* Combatant() const;
  // An empty set for a new execution: the previous one's once nothing holds it any more.
  std::shared_ptr<characters::DisplacedTargetSet> FreshDisplacedTargets();
  // The player's power bonus for the hero, read from the stored progression once per hero
  // and again after progression changes (the reading builds keys and looks the catalog up).
  float PlayerPowerMultiplier(const characters::HeroDefinition& hero);

  std::array<engine::physics::RaycastHit, kHitCapacity> hits_{};
  std::array<engine::physics::Collider*, kOverlapCapacity> overlaps_{};
  combat::HealthSet visited_;
  std::vector<engine::core::Ref<CharacterAttackArea>> areas_;
  engine::core::Ref<combat::ProjectilePool> pool_;
  engine::core::Ref<combat::TankWeapon> weapon_;
  engine::core::Ref<combat::CharacterCombatEffects> effects_;
  engine::core::Ref<vfx::CombatVfxPool> vfx_;
  engine::core::Ref<vfx::PooledCombatVfx> castPresentation_;
  uint32_t castGeneration_ = 0;
  bool isExecuting_ = false;
  int activeSequences_ = 0;
  // Raised by every cancel: a sequence started under an older value performs nothing more.
  uint64_t epoch_ = 0;
  engine::core::Subscription cancelSubscription_;
  // The sets of displaced targets lent to attacks, made before play: a few attacks in flight
  // at once each hold their own.
  static constexpr size_t kPreparedDisplacedSets = 4;
  static constexpr size_t kDisplacedSetRoom = 16;
  std::vector<std::shared_ptr<characters::DisplacedTargetSet>> displacedSets_;
  const characters::HeroDefinition* powerHero_ = nullptr;
  float powerMultiplier_ = 1.0f;
  engine::core::Subscription progressionSubscription_;
};

// Installs the hero attack rules into the weapon and the hero projectiles (idempotent).
void RegisterHeroAttacks();

}  // namespace brasswold::hero_attacks

#pragma once
// One flying shot, moved in the physics step. A plain shot (Launch: the plain weapon, the rocket
// barrage) flies straight and hits one target or explodes; a hero shot (LaunchCharacter: the
// hero attack executor) flies straight or lobs, pierces, and deals its damage through the hero
// attack rules. Either kind damages under the friendly-fire rule, credits its owner's ultimate
// meter, plays its impact effects and sounds, and hands itself back to the pool that launched
// it, exactly once per flight.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/renderer.h"
#include "game/characters/attack_pattern.h"
#include "game/combat/character_combat_query.h"
#include "game/common/match_types.h"
#include "game/vfx/effect_subjects.h"

namespace brasswold::combat {
class ICombatSound;
}  // namespace brasswold::combat
namespace brasswold::vfx {
class CombatVfxPool;
class PooledCombatVfx;
class ProjectilePresentation;
}  // namespace brasswold::vfx

namespace brasswold::combat {

class Health;

class Projectile : public engine::core::Component, public vfx::IEffectPassThrough {
 public:
  using GameObject = engine::core::GameObject;
  using ReleaseAction = std::function<void(Projectile*)>;

  static constexpr int MaxSweepHits = 16;
  static constexpr int MaxExplosionHits = 32;
  static constexpr float kDefaultSweepRadius = 0.1f;
  static constexpr float kHeroSweepRadius = 0.1f;

  // The hero attack rules a hero shot leans on. The hero attack executor installs them; until
  // then a hit deals the pattern's damage to hostile targets and charges the meter, and a burst
  // spawns no area.
  struct HeroRules {
    // Damage of one hero hit: hostility, damage, impact sound, charge, slow, displacement.
    // Returns the damage dealt.
    std::function<float(GameObject* owner, Health* target, const characters::AttackPattern& pattern,
                        bool chargesUltimate, engine::Vector3 origin)>
        damage;
    // An attack area of the owner's executor from `area` (delivery Area) centred at `centre`.
    std::function<void(GameObject* owner, const characters::AttackPattern& area,
                       engine::Vector3 centre, bool chargesUltimate)>
        spawnArea;
  };
  static void SetHeroRules(HeroRules rules);
  static const HeroRules& GetHeroRules();

  Projectile() = default;
  Projectile(const Projectile& other);
  ~Projectile() override;

  // The sphere whose radius the sweeps use; the one on the same object when not authored.
  engine::core::Ref<engine::physics::SphereCollider> projectileCollider;

  // A plain shot.
  void Launch(engine::Vector3 position, engine::Vector3 direction, float projectileSpeed,
              float projectileDamage, float projectileLifetime, GameObject* projectileOwner,
              ReleaseAction onRelease, float radius, vfx::CombatVfxPool* effects,
              combat::ICombatSound* audio, bool allowFriendlyFire);
  // A hero shot of a Projectile or Lob pattern aimed at `target`; `charge` when it is a primary
  // attack (its damage charges the owner's meter).
  void LaunchCharacter(engine::Vector3 position, engine::Vector3 direction,
                       const characters::AttackPattern& pattern, engine::Vector3 target,
                       GameObject* source, ReleaseAction release, bool charge);
  void Configure(engine::physics::SphereCollider* sphereCollider) {
    projectileCollider = sphereCollider;
  }
  // Notes the renderers the projectile shows when no attack visual replaces them. A pool does
  // it as it makes the projectile, so that the first launch in play allocates nothing; otherwise
  // the first launch does.
  void CollectDefaultRenderers();

  bool IsLaunched() const { return launched_; }
  GameObject* Owner() const { return owner_.get(); }
  common::TeamId OwnerTeam() const { return ownerTeam_; }
  float Speed() const { return speed_; }
  float Damage() const { return damage_; }
  float Lifetime() const { return lifetime_; }
  float Age() const { return age_; }
  float ExplosionRadius() const { return explosionRadius_; }
  bool FriendlyFireEnabled() const { return friendlyFireEnabled_; }
  bool IsHeroShot() const { return characterPattern_.has_value(); }
  float LobDuration() const { return lobDuration_; }
  engine::Vector3 LobTarget() const { return lobTarget_; }
  // The point of a lobbed flight after `age` seconds: on the line from launch to target,
  // raised by 8 t (1 - t) metres (2 m at mid-flight).
  engine::Vector3 LobPoint(float age) const;
  vfx::PooledCombatVfx* UltimateTrail() const { return ultimateTrail_.get(); }

  // Whether this shot may damage the target under the friendly-fire rule.
  bool FriendlyFireAllows(const Health* target) const;

  // One physics step of dt seconds (FixedUpdate calls it with the fixed step).
  void Step(float dt);

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void StepPlain(float dt);
  void StepHero(float dt);
  bool HeroContact(engine::physics::Collider* collider, engine::Vector3 point,
                   engine::Vector3 normal, bool start);
  void HeroImpact(engine::Vector3 point, engine::Vector3 normal);
  void HeroExplosion(engine::Vector3 point);
  void Explode(engine::Vector3 centre, Health* direct);
  void DamageTarget(Health* target);
  bool InOwnerHierarchy(const GameObject* object) const;
  float SweepRadius() const;
  void ShowVisual(const std::shared_ptr<engine::core::ObjectTemplate>& visual);
  void Release();

  std::array<engine::physics::RaycastHit, MaxSweepHits> sweepHits_{};
  std::array<engine::physics::Collider*, MaxExplosionHits> explosionHits_{};
  // One more than the overlap buffer: the direct target plus every overlapped one.
  std::vector<const Health*> damagedTargets_;
  engine::core::Ref<GameObject> owner_;
  common::TeamId ownerTeam_ = common::TeamId::None;
  ReleaseAction releaseAction_;
  float speed_ = 0;
  float damage_ = 0;
  float lifetime_ = 0.01f;
  float age_ = 0;
  bool launched_ = false;
  float explosionRadius_ = 0;
  engine::core::Ref<vfx::CombatVfxPool> vfxPool_;
  engine::core::Ref<combat::ICombatSound> audioEmitter_;
  bool friendlyFireEnabled_ = true;
  std::optional<characters::AttackPattern> characterPattern_;
  bool chargesUltimate_ = false;
  engine::Vector3 launchPosition_{0, 0, 0};
  engine::Vector3 lobTarget_{0, 0, 0};
  float lobDuration_ = 0.2f;
  // Room for the targets one shot passes through, so its first flight allocates nothing.
  static constexpr size_t kPiercedRoom = 16;
  HealthSet pierced_;
  std::unordered_map<const engine::core::ObjectTemplate*,
                     engine::core::Ref<engine::core::GameObject>>
      visualCache_;
  // Visual templates stay alive while their instances are cached.
  std::vector<std::shared_ptr<engine::core::ObjectTemplate>> visualTemplates_;
  std::vector<engine::core::Ref<engine::render::Renderer>> defaultRenderers_;
  bool defaultRenderersCollected_ = false;
  engine::core::Ref<vfx::ProjectilePresentation> presentation_;
  engine::core::Ref<vfx::PooledCombatVfx> ultimateTrail_;
  uint32_t ultimateTrailGeneration_ = 0;
};

}  // namespace brasswold::combat

#pragma once
// One hero or tank taking part in a match: the hub between the match controller and the
// combatant's own combat components on the same object. It holds the identity (display name,
// team, player flag) and the life (alive flag, kills, deaths), and the operations by which the
// match prepares, releases, freezes, kills and respawns the combatant.
//
// Per match: PrepareForMatch (placed, whole, visible, frozen) during the countdown, then
// BeginPlaying (released, protected), deaths and respawns while playing, and CancelRespawn with
// SetGameplayEnabled(false) when the match finishes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/combat/combatant.h"
#include "game/common/combatant_relation.h"
#include "game/common/match_types.h"
#include "game/loadout/loadout_listeners.h"
#include "game/match/match_link_answers.h"

namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics
namespace engine::render {
class Renderer;
}
namespace brasswold::abilities {
class TankAbilityController;
}
namespace brasswold::hero_animation {
class HeroAnimationPresenter;
}  // namespace brasswold::hero_animation

namespace brasswold::combat {
class DamageModifierController;
class Health;
class TankWeapon;
class UltimateCharge;
}  // namespace brasswold::combat

namespace brasswold::match {

class CarriedCells;
class ICombatantConcealment;
class MatchController;
class SpawnProtection;
class SpawnSystem;

// Carries a combatant's team and its team marker.
class TeamMember : public engine::core::Component {
 public:
  TeamMember() = default;
  explicit TeamMember(common::TeamId team) : team_(team) {}

  common::TeamId Team() const { return team_; }
  engine::core::GameObject* TeamIndicator() const { return teamIndicator_.get(); }
  void Configure(common::TeamId teamId, engine::core::GameObject* indicator);
  void SetTeam(common::TeamId teamId) { team_ = teamId; }
  void SetIndicatorVisible(bool visible);
  // Tints the indicator in the relation's colour, so the player tells themselves, allies and
  // enemies apart on the floor; none until the match first says.
  void ShowRelation(common::CombatantRelation relation);
  std::optional<common::CombatantRelation> Relation() const { return relation_; }

  void RemapReferences(const engine::core::RefRemap& map) override { teamIndicator_.Remap(map); }

 private:
  common::TeamId team_ = common::TeamId::None;
  std::optional<common::CombatantRelation> relation_;
  engine::core::Ref<engine::core::GameObject> teamIndicator_;
  MatchLinkAnswers linkAnswers_;
};

class MatchCombatant : public engine::core::Component,
                       public combat::ICombatant,
                       public loadout::ILoadoutCombatant {
 public:
  using ComponentList = std::vector<engine::core::Ref<engine::core::Component>>;
  using ColliderList = loadout::ILoadoutCombatant::ColliderList;
  using RendererList = loadout::ILoadoutCombatant::RendererList;

  MatchCombatant() = default;
  explicit MatchCombatant(bool playerControlled) : playerControlled_(playerControlled) {}

  common::TeamId Team() const;
  common::TeamId AuthoredTeam() const { return authoredTeam_; }
  // The identity when set; otherwise "Player" for the player and the object's name for a bot.
  std::string DisplayName() const;
  bool IsPlayerControlled() const override { return playerControlled_; }
  combat::Health* Health() const { return health_.get(); }
  combat::TankWeapon* Weapon() const { return weapon_.get(); }
  abilities::TankAbilityController* Abilities() const { return abilities_.get(); }
  combat::UltimateCharge* UltimateCharge() const { return ultimateCharge_.get(); }
  combat::DamageModifierController* DamageModifiers() const { return damageModifiers_.get(); }
  match::CarriedCells* CarriedCells() const { return carriedCells_.get(); }
  // The energy cells carried now; 0 without a carrier.
  int32_t CarriedCellCount() const;
  match::SpawnProtection* SpawnProtection() const { return spawnProtection_.get(); }
  engine::physics::Rigidbody* Body() const { return body_.get(); }
  MatchController* Match() const { return matchController_.get(); }
  // The bush concealment; none when the scene has no bush system.
  ICombatantConcealment* Concealment() const;
  // Alive flag set and a Health that is not dead; never without a Health.
  bool IsAlive() const;
  // Without concealment the living are seen by everyone; with it, the concealment decides.
  bool IsVisibleTo(const MatchCombatant* observer) const;
  // The death animation keeps a dead hero visible; false without a hero presenter.
  bool IsDeathPresentationVisible() const;
  int32_t Kills() const { return kills_; }
  int32_t Deaths() const { return deaths_; }
  bool HasPendingRespawn() const { return respawnRoutine_.handle.IsRunning(); }

  // ---- wiring
  // Authoring: stores every reference and takes the authored team from the member. References
  // left empty are found on the object when it is created.
  void Configure(TeamMember* member, bool isPlayer, combat::Health* tankHealth,
                 combat::TankWeapon* tankWeapon,
                 abilities::TankAbilityController* abilityController,
                 combat::UltimateCharge* charge, combat::DamageModifierController* modifiers,
                 match::CarriedCells* cells, match::SpawnProtection* protection,
                 engine::physics::Rigidbody* rigidbody, ComponentList activeBehaviours,
                 ColliderList colliders, RendererList renderers);
  // Trimmed; blank becomes the object's name.
  void ConfigureIdentity(const std::string& identity);
  void BindMatch(MatchController* controller, SpawnSystem* spawns);
  void SetBodyColliders(ColliderList colliders) override {
    gameplayColliders_ = std::move(colliders);
  }
  // The visible model; its hero presenter is the one on or above the first renderer.
  void SetTankRenderers(RendererList renderers) override;
  // Free for all: no team and no indicator; off again restores the authored team.
  void SetFreeForAll(bool enabled);
  // The floor marker's colour as the player sees this combatant.
  void ShowRelation(common::CombatantRelation relation);
  const RendererList& TankRenderers() const { return tankRenderers_; }
  // Called by the bush system with the concealment it configured on the object.
  void SetConcealment(ICombatantConcealment* concealment);

  // ---- match operations
  void PrepareForMatch(bool resetStatistics);
  void BeginPlaying(float protectionDuration);
  // A dead combatant is never switched on, whatever the caller asks.
  void SetGameplayEnabled(bool enabled);
  void RegisterKill();
  void CancelRespawn();
  void ResetRuntimeState();
  void CancelSpawnProtectionOnOffensiveAction();
  // Once the match is over no hit lands any more, in-flight projectiles, lingering areas and
  // ticking effects included: an incoming multiplier of 0 under `key` until the next reset.
  void BlockDamageUntilReset(const void* key);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void FindCollaborators();
  void Attach();
  void Detach();
  void SetPresentation(bool visible);
  void HandleDamaged(float amount, engine::core::GameObject* source);
  void HandleDeath(engine::core::GameObject* source);
  bool MatchIsOver() const;
  engine::core::Routine RespawnAfterDelay(float delay);

  engine::core::Ref<TeamMember> teamMember_;
  std::string combatantId_;
  bool playerControlled_ = false;
  engine::core::Ref<combat::Health> health_;
  engine::core::Ref<combat::TankWeapon> weapon_;
  engine::core::Ref<abilities::TankAbilityController> abilities_;
  engine::core::Ref<combat::UltimateCharge> ultimateCharge_;
  engine::core::Ref<combat::DamageModifierController> damageModifiers_;
  engine::core::Ref<match::CarriedCells> carriedCells_;
  engine::core::Ref<match::SpawnProtection> spawnProtection_;
  engine::core::Ref<engine::physics::Rigidbody> body_;
  ComponentList gameplayBehaviours_;
  ColliderList gameplayColliders_;
  RendererList tankRenderers_;
  engine::core::Ref<hero_animation::HeroAnimationPresenter> heroPresentation_;
  engine::core::Ref<ICombatantConcealment> concealment_;
  engine::core::Ref<MatchController> matchController_;
  engine::core::Ref<SpawnSystem> spawnSystem_;
  engine::core::UncopiedRoutine respawnRoutine_;
  // Attached to the health while non-empty; copies start empty.
  engine::core::Subscriptions subscriptions_;
  bool alive_ = true;
  common::TeamId authoredTeam_ = common::TeamId::None;
  int32_t kills_ = 0;
  int32_t deaths_ = 0;
  MatchLinkAnswers linkAnswers_;
};

}  // namespace brasswold::match

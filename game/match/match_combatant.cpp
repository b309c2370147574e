/*
 * Runs one combatant through the lives of a match, driving its health, weapon, abilities, motion
 * and visuals through references that may be empty. PrepareForMatch places and resets it with
 * gameplay off, BeginPlaying switches play on, and damage and death arrive as health events. A
 * death is reported to the controller and, if play goes on outside battle royale, followed by a
 * delayed respawn that repeats the placement and reset. The alive_ flag marks off one life from
 * the next: HandleDeath clears it, ResetRuntimeState sets it, and gameplay can be enabled only
 * while it is set.
 */
#include "game/match/match_combatant.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_sounds.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/match/carried_cells.h"
#include "game/match/combatant_concealment.h"
#include "game/match/combatant_renewal.h"
#include "game/match/match_controller.h"
#include "game/match/spawn_protection.h"
#include "game/match/spawn_system.h"
#include "game/tanks/tank_motor.h"

namespace brasswold::match {

namespace {

// The reverse search's base() lies just past the last non-space character. In text of spaces only,
// begin is the end of the text and end its start, so the comparison yields an empty string instead
// of an inverted range.
std::string Trim(const std::string& text) {
  auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

void StopBody(engine::physics::Rigidbody* body) {
  body->SetVelocity(engine::Vector3(0.0f));
  body->SetAngularVelocity(engine::Vector3(0.0f));
}

}  // namespace

// ---- TeamMember ------------------------------------------------------------------------------

void TeamMember::Configure(common::TeamId teamId, engine::core::GameObject* indicator) {
  team_ = teamId;
  teamIndicator_ = indicator;
}

void TeamMember::SetIndicatorVisible(bool visible) {
  if (engine::core::GameObject* indicator = teamIndicator_.get()) indicator->SetActive(visible);
}

void TeamMember::ShowRelation(common::CombatantRelation relation) {
  // Stored before the early returns, so the relation is kept even without an indicator or a
  // renderer.
  relation_ = relation;
  engine::core::GameObject* indicator = teamIndicator_.get();
  if (!indicator) return;
  auto* renderer = indicator->GetComponent<engine::render::Renderer>();
  if (!renderer) return;
  engine::render::MaterialPropertyBlock block;
  // The current block is read first, so that writing it back changes the colour and keeps its
  // other overrides.
  renderer->GetPropertyBlock(block);
  block.SetColor("_BaseColor", common::RelationColor(relation).ToVector4());
  renderer->SetPropertyBlock(block);
}

// ---- identity and wiring ---------------------------------------------------------------------

common::TeamId MatchCombatant::Team() const {
  const TeamMember* member = teamMember_.get();
  return member ? member->Team() : common::TeamId::None;
}

std::string MatchCombatant::DisplayName() const {
  // Trimming serves only the test; the id is returned as stored.
  if (!Trim(combatantId_).empty()) return combatantId_;
  return playerControlled_ ? "Player" : gameObject()->name();
}

bool MatchCombatant::IsAlive() const {
  const combat::Health* health = health_.get();
  // Without a health component the combatant counts as dead, whatever the flag says.
  return alive_ && health && !health->IsDead();
}

bool MatchCombatant::IsDeathPresentationVisible() const {
  const hero_animation::HeroAnimationPresenter* presenter = heroPresentation_.get();
  return presenter && presenter->ShowingDeath();
}

void MatchCombatant::SetTankRenderers(RendererList renderers) {
  tankRenderers_ = std::move(renderers);
  // Cleared first, so an empty list or an empty first entry does not leave the presenter of the
  // previous model in place.
  heroPresentation_ = nullptr;
  if (!tankRenderers_.empty()) {
    if (engine::render::Renderer* first = tankRenderers_.front().get()) {
      heroPresentation_ = first->GetComponentInParent<hero_animation::HeroAnimationPresenter>(true);
    }
  }
  if (ICombatantConcealment* concealment = concealment_.get()) {
    concealment->SetRenderers(tankRenderers_);
  }
}

ICombatantConcealment* MatchCombatant::Concealment() const {
  return concealment_.get();
}

bool MatchCombatant::IsVisibleTo(const MatchCombatant* observer) const {
  const ICombatantConcealment* concealment = concealment_.get();
  // Without concealment, every observer sees the combatant while it is alive and none once it is
  // dead.
  return concealment ? concealment->IsVisibleTo(observer) : IsAlive();
}

void MatchCombatant::SetConcealment(ICombatantConcealment* concealment) {
  concealment_ = concealment;
}

// Fills only empty references, so collaborators handed over by Configure take precedence over
// those found on the object.
void MatchCombatant::FindCollaborators() {
  if (!teamMember_) teamMember_ = GetComponent<TeamMember>();
  if (!health_) health_ = GetComponent<combat::Health>();
  if (!weapon_) weapon_ = GetComponent<combat::TankWeapon>();
  if (!abilities_) abilities_ = GetComponent<abilities::TankAbilityController>();
  if (!ultimateCharge_) ultimateCharge_ = GetComponent<combat::UltimateCharge>();
  if (!damageModifiers_) damageModifiers_ = GetComponent<combat::DamageModifierController>();
  if (!carriedCells_) carriedCells_ = GetComponent<match::CarriedCells>();
  if (!spawnProtection_) spawnProtection_ = GetComponent<match::SpawnProtection>();
  if (!body_) body_ = GetComponent<engine::physics::Rigidbody>();
}

void MatchCombatant::Awake() {
  FindCollaborators();
  // SetFreeForAll overwrites the member's team with None and restores it from this value.
  authoredTeam_ = Team();
  // Attached already when configured before creation; collaborators found just now join.
  Detach();
  Attach();
}

void MatchCombatant::OnEnable() {
  Attach();
}

void MatchCombatant::OnDisable() {
  Detach();
}

void MatchCombatant::Attach() {
  // A non-empty list means attached. The check keeps Awake followed by OnEnable from subscribing
  // twice, which would handle each hit twice.
  if (subscriptions_.size() > 0) return;
  combat::Health* health = health_.get();
  // Without a health nothing is subscribed, the abilities included, so the list stays empty and a
  // later Attach can still do the whole work.
  if (!health) return;
  subscriptions_ +=
      health->Died.Subscribe([this](engine::core::GameObject* source) { HandleDeath(source); });
  subscriptions_ += health->Damaged.Subscribe(
      [this](float amount, engine::core::GameObject* source) { HandleDamaged(amount, source); });
  if (abilities::TankAbilityController* abilities = abilities_.get()) {
    subscriptions_ +=
        abilities->OffensiveAction.Subscribe([this] { CancelSpawnProtectionOnOffensiveAction(); });
  }
}

void MatchCombatant::Detach() {
  subscriptions_.Clear();
}

void MatchCombatant::Configure(
    TeamMember* member, bool isPlayer, combat::Health* tankHealth, combat::TankWeapon* tankWeapon,
    abilities::TankAbilityController* abilityController, combat::UltimateCharge* charge,
    combat::DamageModifierController* modifiers, match::CarriedCells* cells,
    match::SpawnProtection* protection, engine::physics::Rigidbody* rigidbody,
    ComponentList activeBehaviours, ColliderList colliders, RendererList renderers) {
  // Has to come before the references change: with old subscriptions left, Attach would return
  // early and the new health would go unheard.
  Detach();
  teamMember_ = member;
  playerControlled_ = isPlayer;
  health_ = tankHealth;
  weapon_ = tankWeapon;
  abilities_ = abilityController;
  ultimateCharge_ = charge;
  damageModifiers_ = modifiers;
  carriedCells_ = cells;
  spawnProtection_ = protection;
  body_ = rigidbody;
  gameplayBehaviours_ = std::move(activeBehaviours);
  gameplayColliders_ = std::move(colliders);
  SetTankRenderers(std::move(renderers));
  authoredTeam_ = Team();
  // A disabled or inactive combatant attaches in OnEnable instead.
  if (isActiveAndEnabled()) Attach();
}

void MatchCombatant::ConfigureIdentity(const std::string& identity) {
  const std::string trimmed = Trim(identity);
  combatantId_ = trimmed.empty() ? gameObject()->name() : trimmed;
}

void MatchCombatant::BindMatch(MatchController* controller, SpawnSystem* spawns) {
  matchController_ = controller;
  spawnSystem_ = spawns;
  // The cells need their owner from here: without one, CarriedCells::TryAdd cannot refuse a dead
  // combatant or tell whether the player picked them up.
  if (match::CarriedCells* cells =
          carriedCells_ ? carriedCells_.get() : GetComponent<match::CarriedCells>()) {
    carriedCells_ = cells;
    cells->Configure(this);
  }
}

void MatchCombatant::SetFreeForAll(bool enabled) {
  TeamMember* member = teamMember_.get();
  if (!member) return;
  // The indicator stays in every mode: in a free-for-all it is what tells the player apart.
  member->SetTeam(enabled ? common::TeamId::None : authoredTeam_);
  member->SetIndicatorVisible(alive_);
}

void MatchCombatant::ShowRelation(common::CombatantRelation relation) {
  if (TeamMember* member = teamMember_.get()) member->ShowRelation(relation);
}

// ---- match operations ------------------------------------------------------------------------

void MatchCombatant::PrepareForMatch(bool resetStatistics) {
  // Comes first, so a respawn still waiting from earlier play cannot place and reset the combatant
  // again in the middle of the new match.
  CancelRespawn();
  if (auto* pool = GetComponent<combat::ProjectilePool>()) pool->ReleaseAllActive();
  if (auto* executor = GetComponent<hero_attacks::CharacterAttackExecutor>())
    executor->ResetForMatch();
  if (resetStatistics) {
    kills_ = 0;
    deaths_ = 0;
  }
  // Placement precedes the reset, so the body is stopped and the motor reset at the new position.
  if (SpawnSystem* spawns = spawnSystem_.get()) spawns->PlaceAtNextSpawn(this);
  ResetRuntimeState();
  SetPresentation(true);
  // Gameplay stays off until BeginPlaying switches it on.
  SetGameplayEnabled(false);
}

int32_t MatchCombatant::CarriedCellCount() const {
  const match::CarriedCells* cells = carriedCells_.get();
  return cells ? cells->Count() : 0;
}

void MatchCombatant::ResetRuntimeState() {
  // Needed before SetGameplayEnabled(true), which would switch everything off while the flag is
  // false.
  alive_ = true;
  if (auto* concealment = concealment_.get()) concealment->ResetState();
  if (auto* modifiers = damageModifiers_.get()) modifiers->ClearModifiers();
  if (auto* protection = spawnProtection_.get()) protection->Cancel();
  if (auto* abilities = abilities_.get()) abilities->ResetState();
  if (auto* weapon = weapon_.get()) weapon->FillAmmo();
  if (auto* charge = ultimateCharge_.get()) charge->ResetCharge();
  // After a death the counter is already zero, since HandleDeath empties it; this covers a reset
  // in the middle of a life.
  if (auto* cells = carriedCells_.get()) cells->ResetWithoutDrop();
  engine::core::detail::ScratchList<ICombatantRenewal*> renewals;  // a respawn allocates nothing
  gameObject()->GetComponents(*renewals);
  for (ICombatantRenewal* renewal : *renewals) renewal->RenewBeforeHealth();
  if (auto* health = health_.get()) health->ResetHealth();
  if (auto* body = body_.get()) {
    // SetPresentation(false) left the body kinematic at death. It becomes dynamic again before its
    // velocities are written.
    body->SetIsKinematic(false);
    StopBody(body);
  }
  if (auto* motor = GetComponent<tanks::TankMotor>()) motor->ResetMotion();
  for (ICombatantRenewal* renewal : *renewals) renewal->RenewAfterMotion();
}

void MatchCombatant::SetPresentation(bool visible) {
  for (const auto& ref : tankRenderers_) {
    if (auto* renderer = ref.get()) renderer->SetEnabled(visible);
  }
  for (const auto& ref : gameplayColliders_) {
    if (auto* collider = ref.get()) collider->SetEnabled(visible);
  }
  if (TeamMember* member = teamMember_.get()) member->SetIndicatorVisible(visible);
  if (!visible) {
    if (auto* body = body_.get()) {
      // Velocities are zeroed only on a dynamic body, and before it turns kinematic. Showing the
      // combatant does not undo this; ResetRuntimeState does.
      if (!body->isKinematic()) StopBody(body);
      body->SetIsKinematic(true);
    }
  }
}

void MatchCombatant::SetGameplayEnabled(bool enabled) {
  // A request to enable a dead combatant disables it instead; a request to disable takes effect in
  // either state.
  const bool effective = enabled && alive_;
  for (const auto& ref : gameplayBehaviours_) {
    if (auto* behaviour = ref.get()) behaviour->SetEnabled(effective);
  }
  // The input components are looked up on each call rather than listed with the behaviours, so one
  // added after Configure is covered too.
  if (auto* router = GetComponent<input::PlayerInputRouter>()) router->SetEnabled(effective);
  if (auto* touch = GetComponent<input::MobileTankCommandSource>()) touch->SetEnabled(effective);
}

void MatchCombatant::BeginPlaying(float protectionDuration) {
  if (!IsAlive()) return;
  SetGameplayEnabled(true);
  if (auto* protection = spawnProtection_.get()) protection->Activate(protectionDuration);
}

void MatchCombatant::RegisterKill() {
  // Stops at the maximum, since signed overflow is undefined.
  if (kills_ < INT32_MAX) ++kills_;
  if (playerControlled_) common::MatchSounds::PlayKill(transform().position());
}

void MatchCombatant::CancelRespawn() {
  if (respawnRoutine_.handle.IsRunning()) StopRoutine(respawnRoutine_.handle);
  // Cleared even when the routine has already ended, so no stale handle remains.
  respawnRoutine_.handle = {};
}

void MatchCombatant::CancelSpawnProtectionOnOffensiveAction() {
  if (auto* protection = spawnProtection_.get()) protection->Cancel();
}

void MatchCombatant::BlockDamageUntilReset(const void* key) {
  combat::Health* health = health_.get();
  if (!health) return;
  combat::DamageModifierController* modifiers = health->DamageModifiers();
  // The modifiers come from the health, else from its object, else they are created. Those found
  // or created are handed to the health, so that it and this method work on the same controller.
  if (!modifiers) {
    engine::core::GameObject* owner = health->gameObject();
    modifiers = owner->GetComponent<combat::DamageModifierController>();
    if (!modifiers) modifiers = owner->AddComponent<combat::DamageModifierController>();
    health->SetDamageModifiers(modifiers);
  }
  // The reset clears the combatant's multipliers: make sure it clears these.
  if (!damageModifiers_) damageModifiers_ = modifiers;
  // The zero factor stays under this key until the modifiers are cleared; a second call with the
  // same key needs no other handling.
  modifiers->SetIncomingModifier(key, 0.0f);
}

bool MatchCombatant::MatchIsOver() const {
  const MatchController* match = matchController_.get();
  return match && match->State() == common::MatchState::Finished;
}

void MatchCombatant::HandleDamaged(float amount, engine::core::GameObject*) {
  // Written as a negation so that NaN is refused as well; a test for amount <= 0 would let it
  // pass.
  if (!(amount > 0) || MatchIsOver()) return;
  const engine::Vector3 at = transform().position();
  if (SpawnSystem* spawns = spawnSystem_.get()) spawns->RecordCombat(at);
  common::MatchSounds::PlayDamage(at, playerControlled_);
}

void MatchCombatant::HandleDeath(engine::core::GameObject* source) {
  // Once per life; and nothing of a finished match changes any more.
  if (!alive_ || MatchIsOver()) return;
  if (auto* cells = carriedCells_.get()) cells->DropAll();
  // Cleared before the calls below can raise further events, so a repeated Died in the same life
  // stops at the check above.
  alive_ = false;
  if (auto* concealment = concealment_.get()) concealment->ResetState();
  if (deaths_ < INT32_MAX) ++deaths_;
  common::MatchSounds::PlayDeath(transform().position(), playerControlled_);
  SetGameplayEnabled(false);
  SetPresentation(false);
  if (auto* protection = spawnProtection_.get()) protection->Cancel();
  if (SpawnSystem* spawns = spawnSystem_.get()) spawns->RecordDeath(transform().position());

  // Handles: the controller's subscribers may destroy objects.
  engine::core::Ref<MatchCombatant> self(this);
  // By now the combatant has settled its own state, so whatever the controller calls finds it
  // dead, hidden and already counted.
  if (MatchController* match = matchController_.get()) match->HandleTankDeath(this, source);
  // This object may be gone after the call, so no member may be touched before this check.
  if (!self) return;
  // Read again, because the report may have ended the match or removed the controller. A respawn
  // follows only while play goes on, and in battle royale a death is final.
  MatchController* match = matchController_.get();
  if (match && match->State() == common::MatchState::Playing &&
      match->ActiveModeKind() != common::GameModeKind::BattleRoyale) {
    respawnRoutine_.handle = StartRoutine(RespawnAfterDelay(match->RespawnDelay()));
  }
}

engine::core::Routine MatchCombatant::RespawnAfterDelay(float delay) {
  co_await engine::core::Seconds(std::max(0.0f, delay));
  // The routine drops its own handle before going on, so a CancelRespawn reached from the calls
  // below does not try to stop the routine it runs in.
  respawnRoutine_.handle = {};
  MatchController* match = matchController_.get();
  // Repeats the conditions of HandleDeath, since they may have changed during the wait: a death 2
  // s before the end with a delay of 3 s must not bring the combatant back into a finished match.
  if (!match || match->State() != common::MatchState::Playing ||
      match->ActiveModeKind() == common::GameModeKind::BattleRoyale) {
    co_return;
  }
  if (SpawnSystem* spawns = spawnSystem_.get()) spawns->PlaceAtNextSpawn(this);
  // Comes after the placement and before gameplay is enabled, for the same reasons as in
  // PrepareForMatch.
  ResetRuntimeState();
  common::MatchSounds::PlayRespawn(transform().position(), playerControlled_);
  SetPresentation(true);
  SetGameplayEnabled(true);
  // Last, because ResetRuntimeState cancels the protection and would end it at once if the order
  // were reversed.
  if (auto* protection = spawnProtection_.get()) {
    protection->Activate(match->SpawnProtectionDuration());
  }
}

// Points a copy's references at the copied components. A new reference to one of the combatant's
// own parts needs a line here, or the copy would go on using the original's part.
void MatchCombatant::RemapReferences(const engine::core::RefRemap& map) {
  teamMember_.Remap(map);
  health_.Remap(map);
  weapon_.Remap(map);
  abilities_.Remap(map);
  ultimateCharge_.Remap(map);
  damageModifiers_.Remap(map);
  carriedCells_.Remap(map);
  spawnProtection_.Remap(map);
  body_.Remap(map);
  engine::core::RemapAll(gameplayBehaviours_, map);
  engine::core::RemapAll(gameplayColliders_, map);
  engine::core::RemapAll(tankRenderers_, map);
  heroPresentation_.Remap(map);
  // A copy's concealment is configured by its own bush system, if any; until then the copy
  // is seen like any combatant without one.
  concealment_ = nullptr;
}

}  // namespace brasswold::match

/*
 * Turns broken crates into strength for whoever picks up the cubes. A crate's death asks the mode
 * for a cube, the cube's trigger looks for the power state of the combatant touching it, and that
 * state raises maximum health and the damage multiplier. Cubes appear from crates and are
 * collected only while the match is playing. A power state has to be configured before it accepts
 * cubes, because it needs both settings and health.
 */
#include "game/match/modes/battle_royale_pickups.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/common/match_sounds.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/battle_royale_settings.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::match::modes {

using engine::Vector3;
using engine::core::GameObject;

// ---------------------------------------------------------------- crate

bool BattleRoyaleCrate::IsAvailable() const {
  const combat::Health* health = health_.get();
  return gameObject()->activeInHierarchy() && health && !health->IsDead();
}

void BattleRoyaleCrate::Configure(BattleRoyaleGameMode* owner, float maximumHealth) {
  mode_ = owner;
  combat::Health* health = health_.get();
  if (!health) health = GetComponent<combat::Health>();
  if (!health) health = gameObject()->AddComponent<combat::Health>(maximumHealth);
  health_ = health;
  health->ConfigureMaxHealth(maximumHealth, true);
  // Dropping earlier subscriptions keeps a second Configure from answering one death twice and
  // leaving two cubes.
  handlers_.Clear();
  handlers_ += health->Damaged.Subscribe([this](float amount, GameObject*) {
    if (amount > 0) common::MatchSounds::PlayWallImpact(transform().position(), false);
  });
  handlers_ += health->Died.Subscribe([this](GameObject*) { OnDied(); });
}

void BattleRoyaleCrate::Restore() {
  gameObject()->SetActive(true);
  if (combat::Health* health = health_.get()) health->ResetHealth();
}

void BattleRoyaleCrate::OnDied() {
  const Vector3 at = transform().position();
  BattleRoyaleGameMode* owner = mode_.get();
  // A crate broken while no match is playing still vanishes, but leaves no cube.
  if (owner && owner->MatchIsPlaying()) owner->SpawnCube(at + Vector3(0, 0.45f, 0));
  common::MatchSounds::PlayDeath(at, false);
  // The object is switched off rather than destroyed, so Restore can bring it back. This also
  // raises AvailabilityChanged through OnDisable.
  gameObject()->SetActive(false);
}

void BattleRoyaleCrate::RemapReferences(const engine::core::RefRemap& map) {
  health_.Remap(map);
  mode_.Remap(map);
  // The handlers capture `this`, which a remap cannot redirect, so they are dropped. The crate
  // reacts to damage again only after another Configure.
  handlers_.Clear();
}

// ---------------------------------------------------------------- cube

void BattleRoyalePowerCube::AddRequired(GameObject& object) {
  if (!object.GetComponent<engine::physics::SphereCollider>()) {
    object.AddComponent<engine::physics::SphereCollider>();
  }
}

void BattleRoyalePowerCube::PlaceVisual(GameObject& visual) {
  visual.transform().SetLocalPosition(Vector3(0, 0.15f, 0));
  visual.transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  visual.transform().SetLocalScale(Vector3(0.4f));
}

void BattleRoyalePowerCube::Configure(BattleRoyaleGameMode* owner) {
  mode_ = owner;
  // A cube that was collected before has to be cleared here, or TryCollect would refuse it for
  // good.
  collected_ = false;
  if (auto* sphere = GetComponent<engine::physics::SphereCollider>()) {
    sphere->SetIsTrigger(true);
    sphere->SetRadius(1.0f);
  }
}

void BattleRoyalePowerCube::Update() {
  GameObject* visual = visual_.get();
  if (!visual) return;
  const auto t = static_cast<float>(engine::core::Time::time());
  const float degrees = 65.0f * engine::core::Time::deltaTime();
  // The turn is added to the current rotation on the left, so the cube spins about the world's up
  // axis, one full turn in about 5.5 seconds.
  visual->transform().SetRotation(engine::math::AngleAxis(degrees, engine::math::kUp) *
                                  visual->transform().rotation());
  // The height is computed from the clock, not accumulated, so it cannot drift. It swings between
  // 0.03 and 0.27.
  visual->transform().SetLocalPosition(Vector3(0, 0.15f + 0.12f * std::sin(3.0f * t), 0));
}

// Runs on entering and on staying, so a combatant refused at first, for example before play
// starts, can still collect the cube without leaving it.
void BattleRoyalePowerCube::TryCollect(engine::physics::Collider* other) {
  if (collected_ || !other) return;
  BattleRoyaleGameMode* owner = mode_.get();
  if (!owner || !owner->MatchIsPlaying()) return;
  MatchCombatant* combatant = other->GetComponentInParent<MatchCombatant>();
  if (!combatant || !combatant->IsAlive()) return;
  auto* power = combatant->GetComponent<BattleRoyalePowerState>();
  // This test comes last because AddCube changes the combatant when it succeeds. On refusal the
  // cube stays where it is.
  if (!power || !power->AddCube()) return;
  // Set before the cube is returned, so another collider touching it in the same step gets
  // nothing.
  collected_ = true;
  common::MatchSounds::PlayGem(transform().position(), combatant->IsPlayerControlled());
  owner->ReturnCube(this);
}

void BattleRoyalePowerCube::RemapReferences(const engine::core::RefRemap& map) {
  mode_.Remap(map);
  visual_.Remap(map);
}

// ---------------------------------------------------------------- power state

float BattleRoyalePowerState::DamageMultiplier() const {
  if (!settings_) return 1.0f;
  // Bonuses add up and do not compound: three cubes at 0.1 each give 1.3.
  return 1.0f + settings_->DamageBonusPerCube() * static_cast<float>(cubes_);
}

void BattleRoyalePowerState::Configure(std::shared_ptr<BattleRoyaleSettings> values) {
  settings_ = std::move(values);
  health_ = GetComponent<combat::Health>();
  ResetForMatch();
}

void BattleRoyalePowerState::ResetForMatch() {
  if (!health_) health_ = GetComponent<combat::Health>();
  combat::Health* health = health_.get();
  std::shared_ptr<characters::HeroDefinition> hero;
  const auto* loadouts = GetComponent<loadout::TankLoadoutController>();
  const auto* current = loadouts ? loadouts->Current().get() : nullptr;
  if (current && current->Tank()) {
    // The base is read anew from the tank, so neither cube bonuses nor an earlier progression
    // multiplier carry over.
    baseMaxHealth_ = current->Tank()->MaxHealth();
    hero = current->Hero();
  } else {
    if (baseMaxHealth_ <= 0) baseMaxHealth_ = health ? health->MaxHealth() : 0.0f;
    baseMaxHealth_ = std::max(1.0f, baseMaxHealth_);
    if (current) hero = current->Hero();
  }
  const auto* combatant = GetComponent<MatchCombatant>();
  // Hero progression strengthens player-controlled combatants only; others keep the plain base.
  if (hero && combatant && combatant->IsPlayerControlled()) {
    baseMaxHealth_ *= progression::LocalHeroProgression::PowerMultiplier(
        progression::LocalHeroProgression::PowerLevel(hero->Id()));
  }
  cubes_ = 0;
  if (health) health->ConfigureMaxHealth(baseMaxHealth_, true);
}

bool BattleRoyalePowerState::AddCube() {
  combat::Health* health = health_.get();
  if (!settings_ || !health || health->IsDead() || cubes_ >= settings_->CubeCap()) return false;
  ++cubes_;
  // The bonus is a share of the base, not of the current maximum. With a base of 3000 and 0.1 per
  // cube, two cubes make 3300 and then 3600.
  const float bonus = baseMaxHealth_ * settings_->MaxHealthBonusPercentPerCube();
  health->ConfigureMaxHealth(baseMaxHealth_ + bonus * static_cast<float>(cubes_), false);
  // Healing follows the raised maximum, so a combatant at full health has room for it.
  health->ApplyHealing(bonus);
  return true;
}

// The count is taken before the cubes are cleared. Call it once per death, since even a holder of
// no cubes drops the base amount.
int32_t BattleRoyalePowerState::ConsumeDroppedCubes() {
  if (!settings_) {
    cubes_ = 0;
    return 0;
  }
  const int32_t n = settings_->DeathDropCount(cubes_);
  cubes_ = 0;
  return n;
}

}  // namespace brasswold::match::modes

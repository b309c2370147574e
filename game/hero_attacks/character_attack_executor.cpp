/*
 * Turns an accepted attack request into damage, projectiles and areas. TryExecute checks the
 * request, takes a private copy of the pattern, settles its damage, direction and target, and
 * starts RunSequence, which waits, calls PerformSpecial and then hands over to SpawnArea or to
 * Emit. Running sequences share a counter and an epoch number: FinishSequence lowers the counter,
 * while CancelSequences zeroes it and raises the epoch so that older sequences stop. Areas and
 * displaced-target sets are made ahead and lent out again. Awake installs the links to the weapon
 * and projectiles, and ResetForMatch returns it all to rest before play.
 */
#include "game/hero_attacks/character_attack_executor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/ability_definition.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/combat/character_combat_effects.h"
#include "game/combat/combatant.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/hero_attacks/character_attack_area.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/input/command_source.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/progression/local_hero_progression.h"
#include "game/tanks/tank_aim.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::hero_attacks {

using engine::Quaternion;
using engine::Vector3;
using engine::core::GameObject;
using engine::core::Ref;
namespace math = engine::math;

// ---------------------------------------------------------------- registration

void RegisterHeroAttacks() {
  // The weapon reaches the executor through these callbacks, so an object without an executor gets
  // one the first time the weapon asks, and one without timed effects fires at its normal rate, a
  // multiplier of 1.
  combat::TankWeapon::HeroLink link;
  link.addExecutor = [](GameObject& object) -> combat::IHeroAttackExecutor* {
    auto* executor = object.GetComponent<CharacterAttackExecutor>();
    if (!executor) executor = object.AddComponent<CharacterAttackExecutor>();
    return executor;
  };
  link.fireIntervalMultiplier = [](const GameObject& object) {
    const auto* effects = object.GetComponent<combat::CharacterCombatEffects>();
    return effects ? effects->FireIntervalMultiplier() : 1.0f;
  };
  combat::TankWeapon::SetHeroLink(std::move(link));

  combat::Projectile::HeroRules rules;
  rules.damage = &combat::CharacterCombatQuery::Damage;
  // A projectile can outlive or lack its owner: without an owner, or with one that has no
  // executor, no area is started.
  rules.spawnArea = [](GameObject* owner, const characters::AttackPattern& area, Vector3 centre,
                       bool chargesUltimate) {
    if (!owner) return;
    if (auto* executor = owner->GetComponent<CharacterAttackExecutor>()) {
      executor->SpawnArea(area, centre, chargesUltimate);
    }
  };
  combat::Projectile::SetHeroRules(std::move(rules));
}

// ---------------------------------------------------------------- life cycle

CharacterAttackExecutor::CharacterAttackExecutor() {
  visited_.reserve(kOverlapCapacity);
}

// A copy starts at rest: its sequences, areas and collaborators belong to its own object.
CharacterAttackExecutor::CharacterAttackExecutor(const CharacterAttackExecutor& other)
    : Component(other), combat::IHeroAttackExecutor(other) {
  // The member initialisers leave the set empty, so the room is reserved here again, as in the
  // default constructor.
  visited_.reserve(kOverlapCapacity);
}

CharacterAttackExecutor::~CharacterAttackExecutor() = default;

// Registration runs again for each executor that wakes and simply replaces the links with equal
// ones. The loop tops the sets up to four, so a second call would add none.
void CharacterAttackExecutor::Awake() {
  RegisterHeroAttacks();
  FindCollaborators();
  displacedSets_.reserve(kDisplacedSetRoom);
  while (displacedSets_.size() < kPreparedDisplacedSets) {
    displacedSets_.push_back(std::make_shared<characters::DisplacedTargetSet>());
  }
}

// Looks up only what is still missing, so it can be called again cheaply: TryExecute and
// ResetForMatch do so to pick up components added after Awake. The timed effects are the one
// collaborator created when absent.
void CharacterAttackExecutor::FindCollaborators() {
  if (!pool_) pool_ = GetComponent<combat::ProjectilePool>();
  if (!weapon_) weapon_ = GetComponent<combat::TankWeapon>();
  if (!vfx_) vfx_ = GetComponent<vfx::CombatVfxPool>();
  if (!effects_) {
    auto* effects = GetComponent<combat::CharacterCombatEffects>();
    if (!effects) effects = gameObject()->AddComponent<combat::CharacterCombatEffects>();
    effects_ = effects;
  }
}

void CharacterAttackExecutor::OnEnable() {
  const auto& subscribe = CharacterAttackLinks::Get().subscribeCancel;
  if (subscribe) {
    // The callback holds a Ref and not a raw pointer, so a cancel that arrives after the executor
    // is gone finds null and does nothing.
    Ref<CharacterAttackExecutor> self(this);
    cancelSubscription_ = subscribe([self]() {
      if (CharacterAttackExecutor* executor = self.get()) executor->HandleInputCancelled();
    });
  }
}

void CharacterAttackExecutor::OnDisable() {
  // Lets go of the cancel callback first, then ends what is running, so a disabled executor
  // neither listens nor counts a sequence as active.
  cancelSubscription_ = engine::core::Subscription();
  CancelSequences();
}

void CharacterAttackExecutor::OnDestroy() {
  // MakeArea creates each area as an object of its own, so it has to be destroyed explicitly. A
  // Ref whose area is already gone yields null and is skipped.
  for (auto& area : areas_) {
    if (CharacterAttackArea* a = area.get()) GameObject::Destroy(a->gameObject());
  }
  areas_.clear();
}

void CharacterAttackExecutor::RemapReferences(const engine::core::RefRemap& map) {
  pool_.Remap(map);
  weapon_.Remap(map);
  effects_.Remap(map);
  vfx_.Remap(map);
}

// Cancelled input concerns the player's own combatant; bots that share the same signal keep their
// sequences.
void CharacterAttackExecutor::HandleInputCancelled() {
  const auto* combatant = GetComponent<combat::ICombatant>();
  if (combatant && combatant->IsPlayerControlled()) CancelSequences();
}

combat::CharacterCombatEffects* CharacterAttackExecutor::Effects() const {
  return effects_.get();
}

// A combatant without a Health component counts as alive.
bool CharacterAttackExecutor::IsDead() const {
  const combat::Health* health = GetComponent<combat::Health>();
  return health && health->CurrentHealth() <= 0.0f;
}

GameObject* CharacterAttackExecutor::Combatant() const {
  return combat::CharacterCombatQuery::CombatantObject(gameObject());
}

// ---------------------------------------------------------------- aiming

Vector3 CharacterAttackExecutor::Origin() const {
  return combat::CharacterCombatQuery::Raised(transform().position());
}

Vector3 CharacterAttackExecutor::ShotDirection() const {
  const auto* aim = GetComponent<tanks::TankAim>();
  Vector3 direction = aim ? aim->AimDirection() : transform().forward();
  // The height is dropped before normalising, so a tilted aim still gives full length: (0.6, 0.8,
  // 0) becomes (1, 0, 0).
  direction.y = 0.0f;
  return math::Normalized(direction);
}

// Tries the sources in order: a world aim wins, then a screen aim projected through the main
// camera, and otherwise the point at full range along the direction. Without a command source the
// last one applies at once.
Vector3 CharacterAttackExecutor::TargetPoint(Vector3 direction, float range) const {
  const Vector3 position = transform().position();
  Vector3 target = position + direction * range;
  const auto& find = CharacterAttackLinks::Get().aimSource;
  const input::ITankCommandSource* source = find ? find(*gameObject()) : nullptr;
  if (!source) return target;
  // A negative range would make no sense as a clamp length, so it counts as zero and the aimed
  // point falls on the combatant.
  const float reach = std::max(0.0f, range);
  if (source->HasWorldAim()) {
    Vector3 offset = source->AimWorldPosition() - position;
    offset.y = 0.0f;
    // Only a far aim is shortened: with a range of 8, an aim 12 away lands 8 away in the same
    // direction, and one 5 away stays put. The result keeps the combatant's height.
    return position + math::ClampMagnitude(offset, reach);
  }
  if (source->HasAimInput()) {
    if (const auto* camera = engine::render::Camera::main()) {
      const engine::render::Ray ray = camera->ScreenPointToRay(source->AimScreenPosition());
      // The horizontal plane through the combatant; the meeting point must lie ahead.
      if (std::fabs(ray.direction.y) > 1e-6f) {
        // Solves the ray for the combatant's height: a camera at height 10 over a combatant at 0,
        // with direction.y of -0.5, gives (0 - 10) / -0.5 = 20. A negative distance lies behind
        // the camera and keeps the default target.
        const float distance = (position.y - ray.origin.y) / ray.direction.y;
        if (distance > 0.0f) {
          Vector3 offset = ray.GetPoint(distance) - position;
          offset.y = 0.0f;
          target = position + math::ClampMagnitude(offset, reach);
        }
      }
    }
  }
  return target;
}

// ---------------------------------------------------------------- starting

bool CharacterAttackExecutor::TryExecute(const characters::AttackPattern& pattern, bool ultimate) {
  return TryExecute(&pattern, ultimate);
}

// Every refusal comes before the first change of state, so a refused request spends no bonus,
// starts no effect and leaves the counter alone.
bool CharacterAttackExecutor::TryExecute(const characters::AttackPattern* pattern, bool ultimate) {
  if (!pattern) return false;
  FindCollaborators();
  combat::TankWeapon* weapon = weapon_.get();
  if (!weapon || !weapon->Muzzle()) return false;
  if (IsDead()) return false;
  const bool shoots = pattern->delivery == characters::AttackDelivery::Projectile ||
                      pattern->delivery == characters::AttackDelivery::Lob;
  if (shoots && !pool_) return false;
  // A sequence is a routine of this component, which only an active object can run.
  if (!gameObject()->activeInHierarchy()) return false;

  const auto& links = CharacterAttackLinks::Get();
  GameObject& self = *gameObject();
  Sequence sequence;
  // The changes below go to this copy; the caller's pattern stays as it was and need not outlive
  // the call, even when a warm-up follows.
  sequence.pattern = pattern->Copy();
  sequence.ultimate = ultimate;
  characters::AttackPattern& copy = sequence.pattern;

  copy.Presentation = nullptr;
  // An ultimate takes its look from the ability controller's definition, a primary attack from the
  // weapon's hero. Where neither is found the attack runs without a profile.
  if (ultimate) {
    if (const auto* abilities = GetComponent<abilities::TankAbilityController>()) {
      if (const auto& definition = abilities->UltimateDefinition()) {
        copy.Presentation = definition->VfxProfile();
      }
    }
  } else if (const auto& definition = weapon->Definition()) {
    copy.Presentation = definition->VfxProfile();
  }
  copy.DisplacedTargets = copy.displacement != 0.0f ? FreshDisplacedTargets() : nullptr;

  // The stored bonus is spent by primary attacks alone. It is added before the multipliers, so
  // they scale it too: damage 20 with a bonus of 10 and a multiplier of 1.5 gives 45.
  if (!ultimate) {
    if (combat::CharacterCombatEffects* effects = effects_.get())
      copy.damage += effects->ConsumeBonus();
  }
  if (links.powerMultiplier) {
    if (const auto multiplier = links.powerMultiplier(self); multiplier && copy.damage > 0.0f) {
      copy.damage *= *multiplier;
    }
  }
  if (copy.damage > 0.0f) {
    const auto* loadouts = GetComponent<loadout::TankLoadoutController>();
    const characters::TankLoadoutDefinition* loadout =
        loadouts ? loadouts->Current().get() : nullptr;
    const auto* combatant = GetComponent<combat::ICombatant>();
    // The stored progression belongs to the local player, so bots get no power from it, whatever
    // hero they drive.
    if (loadout && loadout->Hero() && combatant && combatant->IsPlayerControlled()) {
      copy.damage *= PlayerPowerMultiplier(*loadout->Hero());
    }
  }

  // Aim is fixed here, before the warm-up: turning during the wait does not redirect the attack.
  sequence.direction = ShotDirection();
  sequence.target = TargetPoint(sequence.direction, copy.range);

  // Must come before StartRoutine: an attack without waits calls FinishSequence inside that call,
  // and counting afterwards would leave the executor marked as busy.
  ++activeSequences_;
  isExecuting_ = true;

  const auto& profile = copy.Presentation;
  if (profile && profile->activation) {
    // Forgets the previous cast first, so a later cancel stops the latest activation effect or
    // none. The generation is kept beside the Ref because effects are pooled and the same object
    // may serve another use by then.
    castPresentation_.Reset();
    castGeneration_ = 0;
    if (vfx::CombatVfxPool* effects = vfx_.get()) {
      vfx::PooledCombatVfx* cast = effects->PlayProfile(
          profile->activation, Origin(), math::LookRotation(sequence.direction),
          std::max(0.25f, copy.warmup), profile->activationScale, &self, Combatant(), nullptr);
      if (cast) {
        castPresentation_ = cast;
        castGeneration_ = cast->Generation();
      }
    }
  }

  // The current epoch travels with the sequence, to be compared with the member after each point
  // where a cancel may have happened.
  StartRoutine(RunSequence(std::move(sequence), epoch_));
  return true;
}

// ---------------------------------------------------------------- the sequence

engine::core::Routine CharacterAttackExecutor::RunSequence(Sequence sequence, uint64_t epoch) {
  // The sequence is taken by value and so lives in the routine's own frame; this reference stays
  // valid across the waits.
  characters::AttackPattern& pattern = sequence.pattern;
  if (pattern.warmup > 0.0f) {
    co_await engine::core::Seconds(pattern.warmup);
    // Leaves without FinishSequence: the cancel has already zeroed the counter, and lowering it
    // again would take away a sequence started since.
    if (epoch != epoch_) co_return;
  }

  const bool delivers = PerformSpecial(sequence);
  if (epoch != epoch_) co_return;
  if (!delivers) {
    FinishSequence();
    co_return;
  }

  if (pattern.delivery == characters::AttackDelivery::Area) {
    // An area at the caster follows the position after warm-up and dash, while a targeted one
    // keeps the point chosen at the start.
    const Vector3 center = pattern.atCaster ? transform().position() : sequence.target;
    // A wall between the caster and the centre silently cancels the area.
    if (combat::CharacterCombatQuery::Clear(
            Origin(), center + Vector3(0, CharacterAttackArea::kSearchHeight, 0), gameObject(),
            nullptr)) {
      SpawnArea(pattern, center, !sequence.ultimate);
    }
    // Starting the area may itself lead to a cancel, so the counter is lowered only if the epoch
    // still matches.
    if (epoch == epoch_) FinishSequence();
    co_return;
  }

  // A count of zero or less still delivers one emission.
  const int count = std::max(1, pattern.count);
  for (int i = 0; i < count; ++i) {
    // Death between emissions drops the rest, but the loop is left with break so that the sequence
    // is still counted as finished.
    if (IsDead()) break;
    float angle = 0.0f;
    if (count >= 2 && pattern.interval <= 0.0f) {
      // Simultaneous emissions fan out evenly around the aim: a count of 3 and a spread of 30 give
      // -15, 0 and 15 degrees. A single emission, or a series with an interval, goes straight
      // ahead.
      angle = -pattern.spread / 2.0f +
              pattern.spread * math::Clamp(float(i) / float(count - 1), 0.0f, 1.0f);
    }
    const Quaternion turn = math::AngleAxis(angle, math::kUp);
    const Vector3 direction = turn * sequence.direction;
    Vector3 target = sequence.target;
    if (pattern.delivery == characters::AttackDelivery::Lob) {
      const Vector3 position = transform().position();
      // A lob flies to a point, not along a direction, so its target is turned around the
      // combatant by the same angle, keeping its distance.
      target = position + turn * (sequence.target - position);
    }
    Emit(pattern, direction, target, !sequence.ultimate, i);
    if (epoch != epoch_) co_return;
    // No wait follows the last emission, so the sequence ends as soon as it is delivered.
    if (i < count - 1 && pattern.interval > 0.0f) {
      co_await engine::core::Seconds(pattern.interval);
      if (epoch != epoch_) co_return;
    }
  }
  FinishSequence();
}

bool CharacterAttackExecutor::PerformSpecial(Sequence& sequence) {
  // A reference into the sequence, so that what a special action changes here is what RunSequence
  // then delivers.
  characters::AttackPattern& pattern = sequence.pattern;
  const auto& profile = pattern.Presentation;
  combat::CharacterCombatEffects* effects = effects_.get();
  vfx::CombatVfxPool* pool = vfx_.get();
  switch (pattern.special) {
    case characters::SpecialAction::DashStrike: {
      const Vector3 from = Origin();
      combat::CharacterCombatQuery::Move(gameObject(), sequence.direction, pattern.displacement);
      // Read again after the move, so the effects start from where the combatant really ended up.
      const Vector3 to = Origin();
      if (pool && profile) {
        pool->PlayProfile(profile->active, to, math::LookRotation(sequence.direction), 0.22f, 1.0f,
                          nullptr, nullptr, nullptr);
        if (profile->traceShape == characters::UltimateTraceShape::Dash) {
          pool->PlayGeometry(profile.get(), from, to, 0.0f, 0.0f);
        }
      }
      // The strike that follows pushes nobody.
      pattern.displacement = 0.0f;
      return true;
    }
    case characters::SpecialAction::DashEmpower: {
      const Vector3 from = Origin();
      combat::CharacterCombatQuery::Move(gameObject(), sequence.direction, pattern.displacement);
      if (pool) pool->PlayGeometry(profile.get(), from, Origin(), 0.0f, 0.0f);
      if (effects) {
        effects->Empower(pattern.bonusDamage, pattern.duration);
        effects->Present(profile, pattern.duration);
      }
      // The dash and the timed effects are the whole action; false makes RunSequence finish
      // without an emission.
      return false;
    }
    case characters::SpecialAction::Protection:
      if (effects) {
        effects->Protect(pattern.protection, pattern.duration);
        effects->Present(profile, pattern.duration);
      }
      return false;
    case characters::SpecialAction::Overdrive:
      if (effects) {
        effects->Overdrive(pattern.fireRateMultiplier, pattern.duration);
        effects->Present(profile, pattern.duration);
      }
      return false;
    case characters::SpecialAction::Attack:
    case characters::SpecialAction::Chain:
    case characters::SpecialAction::Pull:
      return true;
  }
  return true;
}

std::shared_ptr<characters::DisplacedTargetSet> CharacterAttackExecutor::FreshDisplacedTargets() {
  // A set still held by an attack in flight stays with it; one nobody holds is emptied and lent
  // again, and only when every set is held is another made.
  for (const auto& set : displacedSets_) {
    // A count of one means that the list itself is the only holder. Attack patterns share the set
    // through DisplacedTargets, so it is not cleared under an attack that still uses it.
    if (set.use_count() == 1) {
      set->Clear();
      return set;
    }
  }
  // With four prepared sets all held, a fifth is added and stays in the list for later attacks.
  return displacedSets_.emplace_back(std::make_shared<characters::DisplacedTargetSet>());
}

float CharacterAttackExecutor::PlayerPowerMultiplier(const characters::HeroDefinition& hero) {
  // Subscribes at the first use. A progression change only forgets the hero, and the next call
  // then reads the multiplier anew.
  if (!progressionSubscription_.active()) {
    progressionSubscription_ =
        progression::LocalHeroProgression::Changed().Subscribe([this] { powerHero_ = nullptr; });
  }
  if (powerHero_ != &hero) {
    powerHero_ = &hero;
    powerMultiplier_ = progression::LocalHeroProgression::PowerMultiplier(
        progression::LocalHeroProgression::PowerLevel(hero.Id()));
  }
  return powerMultiplier_;
}

void CharacterAttackExecutor::FinishSequence() {
  // Never falls below zero. With two sequences running, the first to finish leaves one, and the
  // executor still reports that it is executing.
  activeSequences_ = std::max(0, activeSequences_ - 1);
  isExecuting_ = activeSequences_ > 0;
}

// ---------------------------------------------------------------- areas, cancel, reset

void CharacterAttackExecutor::SpawnArea(const characters::AttackPattern& pattern, Vector3 center,
                                        bool charge) {
  // An area whose object is switched off counts as idle and is taken first; a new one is made only
  // when all are busy or gone.
  CharacterAttackArea* area = nullptr;
  for (auto& candidate : areas_) {
    CharacterAttackArea* a = candidate.get();
    if (a && !a->gameObject()->activeSelf()) {
      area = a;
      break;
    }
  }
  if (!area) area = MakeArea(false);
  // A prepared area used for the first time takes the frame order of one made now, so that
  // the match plays as it did when areas were made at their first use.
  engine::core::Runtime::RenewCreationOrder(area);
  area->Begin(gameObject(), pattern, center, charge);
}

CharacterAttackArea* CharacterAttackExecutor::MakeArea(bool idle) {
  GameObject* object = GameObject::Create(kAreaObjectName);
  if (idle) object->SetActive(false);  // before the component: not woken until its first use
  CharacterAttackArea* area = object->AddComponent<CharacterAttackArea>();
  areas_.emplace_back(area);
  return area;
}

void CharacterAttackExecutor::PrepareAreas() {
  areas_.reserve(kPreparedAreas * 2);
  // Counts living areas and not list entries, since a Ref to a destroyed area stays in the list as
  // null. With three alive, one more is made.
  size_t usable = 0;
  for (const auto& area : areas_) usable += area ? 1 : 0;
  for (; usable < kPreparedAreas; ++usable) MakeArea(true);
}

void CharacterAttackExecutor::CancelSequences() {
  // Both steps are needed: stopping the routines ends those that wait, while the raised epoch ends
  // one that is in the middle of a step when the cancel is called from within its own delivery.
  ++epoch_;
  StopAllRoutines();
  activeSequences_ = 0;
  isExecuting_ = false;
  // Passing the generation tells the pooled effect which of its uses is to be stopped. Attack
  // areas already started are left running.
  if (vfx::PooledCombatVfx* cast = castPresentation_.get()) cast->Stop(castGeneration_);
  castPresentation_.Reset();
  castGeneration_ = 0;
}

// Sequences are cancelled first so that none can start an area or effect while the rest is being
// put to rest. Areas are switched off, not destroyed, and are thereby idle for SpawnArea.
void CharacterAttackExecutor::ResetForMatch() {
  CancelSequences();
  FindCollaborators();
  if (combat::CharacterCombatEffects* effects = effects_.get()) effects->ResetEffects();
  for (auto& area : areas_) {
    if (CharacterAttackArea* a = area.get()) a->gameObject()->SetActive(false);
  }
  PrepareAreas();
  if (vfx::CombatVfxPool* pool = vfx_.get()) pool->ResetPresentation();
  // The player's power comes from the stored progression: read it now rather than at the
  // first shot of the match.
  const auto* loadouts = GetComponent<loadout::TankLoadoutController>();
  const characters::TankLoadoutDefinition* loadout = loadouts ? loadouts->Current().get() : nullptr;
  const auto* combatant = GetComponent<combat::ICombatant>();
  if (loadout && loadout->Hero() && combatant && combatant->IsPlayerControlled()) {
    // The result is dropped on purpose; the call fills the cached multiplier that TryExecute uses.
    PlayerPowerMultiplier(*loadout->Hero());
  }
}

}  // namespace brasswold::hero_attacks

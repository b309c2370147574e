/*
 * Flies reusable shots in fixed steps: each step tests what the shot touches where it stands,
 * sweeps the path ahead, settles the hits and only then moves on. Plain shots end at their nearest
 * hit, while hero shots follow an attack pattern and may pierce, fly an arc or explode through
 * installed rules. Both kinds end in Release, which drops the references of the flight and hands
 * the shot back through a callback. That callback may start a new flight, so a step must return
 * right after it.
 */
#include "game/combat/projectile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/physics/physics.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/combat/combat_sound.h"
#include "game/combat/health.h"
#include "game/combat/ultimate_charge.h"
#include "game/common/match_link.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::combat {

using engine::Quaternion;
using engine::Vector3;
using engine::core::GameObject;
namespace math = engine::math;
namespace physics = engine::physics;

namespace {

constexpr float kDirectionEpsilon = 0.00001f;
constexpr float kTrailFadeSeconds = 0.16f;
constexpr float kLobLift = 0.15f;
constexpr float kInsideTolerance = 0.00001f;
constexpr auto kIgnoreTriggers = physics::QueryTriggerInteraction::Ignore;

// Without the executor's rules a hero hit is a plain hostile hit that charges the meter.
float DefaultHeroDamage(GameObject* owner, Health* target, const characters::AttackPattern& pattern,
                        bool chargesUltimate, Vector3) {
  // Hostile also refuses a missing target, so target can be dereferenced below.
  if (!CharacterCombatQuery::Hostile(owner, target) || common::MatchLink::MatchOver()) return 0.0f;
  const float dealt = target->ApplyDamage(pattern.damage, owner);
  if (dealt <= 0.0f) return 0.0f;
  if (chargesUltimate && owner) {
    if (auto* charge = owner->GetComponent<UltimateCharge>()) charge->RegisterDamageDealt(dealt);
  }
  return dealt;
}

// One rule set serves all projectiles and is read at the moment of a hit, so replacing it also
// affects shots already in flight.
Projectile::HeroRules& Rules() {
  static Projectile::HeroRules rules;
  return rules;
}

// Rotation of an impact effect: from world up to the surface normal (up for no normal).
Quaternion UpToNormal(Vector3 normal) {
  if (math::SqrMagnitude(normal) <= 0.0f) return math::Identity();
  return math::FromToRotation(math::kUp, normal);
}

}  // namespace

void Projectile::SetHeroRules(HeroRules rules) {
  Rules() = std::move(rules);
}

const Projectile::HeroRules& Projectile::GetHeroRules() {
  return Rules();
}

// A copy takes over only the collider reference; it starts without the other's flight, owner or
// cached visuals.
Projectile::Projectile(const Projectile& other)
    : Component(other), projectileCollider(other.projectileCollider) {}

Projectile::~Projectile() = default;

void Projectile::RemapReferences(const engine::core::RefRemap& map) {
  projectileCollider.Remap(map);
}

void Projectile::Awake() {
  if (!projectileCollider) projectileCollider = GetComponent<physics::SphereCollider>();
  presentation_ = GetComponent<vfx::ProjectilePresentation>();
  // The extra slot is for the direct target, which Explode records ahead of those found by the
  // overlap.
  damagedTargets_.reserve(MaxExplosionHits + 1);
  pierced_.reserve(kPiercedRoom);
}

// ---------------------------------------------------------------- launching

void Projectile::Launch(Vector3 position, Vector3 direction, float projectileSpeed,
                        float projectileDamage, float projectileLifetime,
                        GameObject* projectileOwner, ReleaseAction onRelease, float radius,
                        vfx::CombatVfxPool* effects, combat::ICombatSound* audio,
                        bool allowFriendlyFire) {
  const Vector3 forward = math::Magnitude(direction) < kDirectionEpsilon
                              ? Vector3(0, 0, 0)
                              : math::Normalized(direction);
  transform().SetPositionAndRotation(position, math::LookRotation(forward, math::kUp));

  owner_ = projectileOwner;
  lifetime_ = std::max(0.01f, projectileLifetime);
  speed_ = std::max(0.0f, projectileSpeed);
  damage_ = std::max(0.0f, projectileDamage);
  explosionRadius_ = std::max(0.0f, radius);
  // Saved at launch, so FriendlyFireAllows can still compare teams when the owner has gone before
  // the shot lands.
  ownerTeam_ = projectileOwner ? common::MatchLink::TeamOf(projectileOwner) : common::TeamId::None;

  releaseAction_ = std::move(onRelease);
  vfxPool_ = effects;
  audioEmitter_ = audio;
  friendlyFireEnabled_ = allowFriendlyFire;
  age_ = 0;
  // A reused projectile may still hold the pattern of an earlier hero flight, and Step would then
  // take the hero path.
  characterPattern_.reset();

  ShowVisual(nullptr);
  if (auto* p = presentation_.get()) p->Begin();
  launched_ = true;
}

// Runs the plain launch first and then adds the hero state. The order matters, because Launch
// clears the pattern, shows the default visual and stores the null pool and sound passed here. The
// lifetime is range over speed: 12 units at speed 24 last 0.5 s.
void Projectile::LaunchCharacter(Vector3 position, Vector3 direction,
                                 const characters::AttackPattern& pattern, Vector3 target,
                                 GameObject* source, ReleaseAction release, bool charge) {
  Launch(position, direction, pattern.speed, pattern.damage,
         pattern.range / std::max(0.01f, pattern.speed), source, std::move(release), 0.0f, nullptr,
         nullptr, false);
  characterPattern_ = pattern;
  chargesUltimate_ = charge;
  pierced_.clear();
  if (source) {
    vfxPool_ = source->GetComponent<vfx::CombatVfxPool>();
    audioEmitter_ = source->GetComponent<combat::ICombatSound>();
  }

  launchPosition_ = position;
  const float sourceHeight = source ? source->transform().position().y : position.y;
  // Only x and z of the target count; the lob comes down kLobLift above the source's height.
  lobTarget_ = Vector3(target.x, sourceHeight + kLobLift, target.z);
  // The flight time in seconds is the share of the range covered, held between 0.2 and 1. A lob of
  // 6 units with a range of 10 takes 0.6 s, and pattern.speed plays no part in it.
  lobDuration_ =
      math::Clamp(math::Distance(position, lobTarget_) / std::max(0.1f, pattern.range), 0.2f, 1.0f);

  ShowVisual(pattern.projectileVisual);
  const characters::UltimateVfxProfile* profile = pattern.Presentation.get();
  if (auto* p = presentation_.get()) p->UseProfileTrail(profile && profile->projectile);
  // ShowVisual has just switched the default renderers on, as there is no replacement visual, so
  // hiding them has to come after it.
  if (!pattern.projectileVisual && profile && profile->hideDefaultProjectile) {
    for (auto& r : defaultRenderers_) {
      if (r && !dynamic_cast<engine::render::TrailRenderer*>(r.get())) r->SetEnabled(false);
    }
  }
  if (profile && vfxPool_) {
    // The effect is asked for 0.1 s longer than the planned flight, which leaves Release to end it
    // with a fade.
    const float seconds =
        (pattern.delivery == characters::AttackDelivery::Lob ? lobDuration_ : lifetime_) + 0.1f;
    vfx::PooledCombatVfx* trail = vfxPool_->PlayProfile(
        profile->projectile, position, math::LookRotation(direction, math::kUp), seconds,
        profile->projectileScale, gameObject(), nullptr, nullptr);
    ultimateTrail_ = trail;
    if (trail) {
      // Stored beside the effect and handed back when it is ended, to tell this use of the pooled
      // effect from a later one.
      ultimateTrailGeneration_ = trail->Generation();
      trail->TintTrails(profile->color.ToVector4(), profile->traceWidth);
    }
  }
}

// Must run before the first replacement visual is added as a child, or that visual's renderers
// would be collected as defaults and switched with them. The flag keeps later calls from searching
// again.
void Projectile::CollectDefaultRenderers() {
  if (defaultRenderersCollected_) return;
  defaultRenderersCollected_ = true;
  engine::core::detail::ScratchList<engine::render::Renderer*> renderers;
  gameObject()->GetComponentsInChildren(*renderers, true);
  defaultRenderers_.assign(renderers->begin(), renderers->end());
}

void Projectile::ShowVisual(const std::shared_ptr<engine::core::ObjectTemplate>& visual) {
  CollectDefaultRenderers();
  for (auto& r : defaultRenderers_) {
    if (r && !dynamic_cast<engine::render::TrailRenderer*>(r.get())) r->SetEnabled(!visual);
  }
  for (auto& [key, instance] : visualCache_) {
    if (GameObject* g = instance.get()) g->SetActive(key == visual.get());
  }
  // A template is instantiated once per projectile and then only switched on and off.
  // visualTemplates_ shares ownership of it, so its address, used as the key, cannot pass to
  // another template.
  if (visual && !visualCache_.count(visual.get())) {
    GameObject* instance = engine::core::Instantiate(*visual, gameObject());
    visualCache_[visual.get()] = instance;
    visualTemplates_.push_back(visual);
  }
}

// A straight line plus a bump of 8t(1 - t), which is 0 at both ends and 2 units high at t = 0.5,
// whatever the distance. A duration of 0 counts as arrived.
Vector3 Projectile::LobPoint(float age) const {
  const float t = math::Clamp01(lobDuration_ > 0 ? age / lobDuration_ : 1.0f);
  return math::LerpUnclamped(launchPosition_, lobTarget_, t) + math::kUp * (8.0f * t * (1.0f - t));
}

// ---------------------------------------------------------------- flight

void Projectile::FixedUpdate() {
  Step(engine::core::Time::fixedDeltaTime());
}

void Projectile::Step(float dt) {
  if (!launched_) return;
  if (characterPattern_) {
    StepHero(dt);
  } else {
    StepPlain(dt);
  }
}

// The larger of the x and z scales widens the radius and the y scale is left out: radius 0.1 at
// scale (2, 5, 3) sweeps 0.3.
float Projectile::SweepRadius() const {
  const auto* sphere = projectileCollider.get();
  if (!sphere) return kDefaultSweepRadius;
  const Vector3 s = transform().lossyScale();
  return sphere->radius() * std::max(std::fabs(s.x), std::fabs(s.z));
}

bool Projectile::InOwnerHierarchy(const GameObject* object) const {
  const GameObject* owner = owner_.get();
  return owner && object && object->IsUnder(owner);
}

void Projectile::StepPlain(float dt) {
  const float r = SweepRadius();
  const Vector3 position = transform().position();

  physics::Collider* contact = nullptr;
  Vector3 contactPoint;
  if (CharacterCombatQuery::InitialContact(position, r, owner_.get(), contact, contactPoint,
                                           nullptr)) {
    // No contact here means that the overlap was saturated; the shot then ends without hurting
    // anything.
    if (contact) {
      Health* target = contact->GetComponentInParent<Health>();
      if (explosionRadius_ > 0.0f) {
        Explode(contactPoint, target);
      } else {
        DamageTarget(target);
      }
    }
    Release();
    return;
  }

  const Vector3 forward = transform().forward();
  const float travel = speed_ * dt;
  // A shot that does not move casts nothing, but it still ages below and so expires.
  const int count = travel > 0.0f ? physics::Physics::SphereCastNonAlloc(
                                        position, r, forward, sweepHits_, travel,
                                        CharacterCombatQuery::kMask, kIgnoreTriggers)
                                  : 0;
  const physics::RaycastHit* best = nullptr;
  const physics::Collider* own = projectileCollider.get();
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit& hit = sweepHits_[size_t(i)];
    if (!hit.collider || hit.collider == own) continue;
    if (InOwnerHierarchy(hit.collider->gameObject())) continue;
    // Takes the minimum by distance, so the order of the buffer matters only for ties, where the
    // first hit found stays.
    if (!best || hit.distance < best->distance) best = &hit;
  }

  if (best) {
    const Vector3 point = best->point;
    const Vector3 normal = best->normal;
    transform().SetPosition(point);
    Health* direct = best->collider->GetComponentInParent<Health>();
    if (explosionRadius_ > 0.0f) {
      Explode(point, direct);
    } else {
      DamageTarget(direct);
    }
    if (auto* effects = vfxPool_.get()) {
      // The scale grows with the blast: radius 4 gives 2, and a shot without a blast keeps 1.
      effects->Play(
          explosionRadius_ > 0.0f ? vfx::CombatVfxType::Explosion : vfx::CombatVfxType::Impact,
          point, UpToNormal(normal), explosionRadius_ * 0.25f + 1.0f, nullptr);
    }
    if (auto* audio = audioEmitter_.get()) {
      if (!direct && explosionRadius_ <= 0.0f) {
        audio->PlayWallImpact(point);
      } else {
        audio->PlayImpact(point, false);
      }
    }
    Release();
    return;
  }

  transform().SetPosition(position + forward * travel);
  age_ += dt;
  // A plain shot that runs out of time just ends, without exploding even when it has a radius.
  if (age_ >= lifetime_) Release();
}

// The direct target is damaged and recorded first, so it is hit once whether or not the overlap
// finds it again. The same list keeps a target with several colliders from being hit once per
// collider. There is no falloff: each target is given the full damage_.
void Projectile::Explode(Vector3 centre, Health* direct) {
  damagedTargets_.clear();
  if (direct) {
    DamageTarget(direct);
    damagedTargets_.push_back(direct);
  }
  const int count = physics::Physics::OverlapSphereNonAlloc(
      centre, explosionRadius_, explosionHits_, CharacterCombatQuery::kMask, kIgnoreTriggers);
  for (int i = 0; i < count; ++i) {
    physics::Collider* collider = explosionHits_[size_t(i)];
    if (!collider) continue;
    Health* target = collider->GetComponentInParent<Health>();
    if (!target || InOwnerHierarchy(target->gameObject())) continue;
    if (std::find(damagedTargets_.begin(), damagedTargets_.end(), target) != damagedTargets_.end())
      continue;
    DamageTarget(target);
    damagedTargets_.push_back(target);
  }
  damagedTargets_.clear();
}

// Asks in order the flag, the match's verdict and the team saved at launch. Without a verdict only
// a known, equal team is refused; a shot or a target without a team lets the damage through.
bool Projectile::FriendlyFireAllows(const Health* target) const {
  if (friendlyFireEnabled_) return true;
  if (!target) return false;
  if (auto hostile = common::MatchLink::HostileInMatch(owner_.get(), target->gameObject()))
    return *hostile;
  if (ownerTeam_ == common::TeamId::None) return true;
  const common::TeamId team = common::MatchLink::TeamOf(target->gameObject());
  return team == common::TeamId::None || team != ownerTeam_;
}

void Projectile::DamageTarget(Health* target) {
  if (!target || InOwnerHierarchy(target->gameObject())) return;
  if (!FriendlyFireAllows(target)) return;
  // Nothing lands once a match is over, not even from shots still in flight.
  if (common::MatchLink::MatchOver()) return;
  GameObject* owner = owner_.get();
  const float dealt = target->ApplyDamage(damage_, owner);
  // The meter is credited with what the target really lost, so absorbed damage and overkill earn
  // nothing.
  if (dealt > 0.0f && owner) {
    if (auto* charge = owner->GetComponentInParent<UltimateCharge>())
      charge->RegisterDamageDealt(dealt);
  }
}

void Projectile::StepHero(float dt) {
  GameObject* owner = owner_.get();
  // Hero hits are judged and credited through the owner, so the shot ends without effect once the
  // owner has gone.
  if (!owner) {
    Release();
    return;
  }
  const characters::AttackPattern& pattern = *characterPattern_;

  // Whatever the shot already touches where it stands.
  for (;;) {
    physics::Collider* contact = nullptr;
    Vector3 point;
    if (!CharacterCombatQuery::InitialContact(transform().position(), kHeroSweepRadius, owner,
                                              contact, point, &pierced_))
      break;
    if (!contact) {
      Release();
      return;
    }
    // False means that the target was pierced and is now in pierced_. InitialContact skips it on
    // the next pass, which is what brings this loop to an end.
    if (HeroContact(contact, point, -transform().forward(), true)) return;
  }

  // Age advances before the position is worked out, because LobPoint gives the place on the arc at
  // the end of this step.
  age_ += dt;
  const bool lob = pattern.delivery == characters::AttackDelivery::Lob;
  const Vector3 position = transform().position();
  const Vector3 next = lob ? LobPoint(age_) : position + transform().forward() * (speed_ * dt);

  const Vector3 path = next - position;
  const float distance = math::Magnitude(path);
  int count = 0;
  // A step of no length has no direction to divide out, so nothing is cast.
  if (distance > 0.0f) {
    count = physics::Physics::SphereCastNonAlloc(position, kHeroSweepRadius, path / distance,
                                                 sweepHits_, distance, CharacterCombatQuery::kMask,
                                                 kIgnoreTriggers);
  }
  // A full buffer may have left out a wall, so the shot ends here instead of perhaps flying
  // through it.
  if (count >= MaxSweepHits) {
    Release();
    return;
  }
  // Hits come nearest first, equal distances in the order found.
  for (int i = 0; i < count; ++i) {
    const physics::RaycastHit hit = sweepHits_[size_t(i)];
    if (!hit.collider || CharacterCombatQuery::BelongsToProjectile(hit.collider)) continue;
    if (InOwnerHierarchy(hit.collider->gameObject())) continue;
    // Several targets can be pierced within one step; true means that the shot has been released
    // and this step must stop.
    if (HeroContact(hit.collider, hit.point, hit.normal, false)) return;
  }

  transform().SetPosition(next);
  if (age_ >= (lob ? lobDuration_ : lifetime_)) {
    // A shot with a radius also bursts when it has met nothing, which is how a lob goes off where
    // it lands.
    if (pattern.radius > 0.0f) HeroExplosion(next);
    Release();
  }
}

// Settles one contact and returns true once the shot has been released. With a radius the contact
// sets off an explosion; without one a target is damaged and perhaps pierced, and a wall ends the
// flight. `start` marks a contact found where the shot stands, whose normal is merely the reversed
// flight direction.
bool Projectile::HeroContact(physics::Collider* collider, Vector3 point, Vector3 normal,
                             bool start) {
  const characters::AttackPattern& pattern = *characterPattern_;
  Health* target = collider->GetComponentInParent<Health>();
  if (target && pierced_.count(target)) return false;

  bool wall = !target;
  if (start && !target) {
    const Vector3 position = transform().position();
    // ClosestPoint gives back the position itself when that lies inside the collider, so a
    // distance above the tolerance means the shot's centre is still outside.
    const bool outside =
        math::Distance(collider->ClosestPoint(position), position) > kInsideTolerance;
    // With its centre inside a wall the shot does not explode, even with a radius; it falls
    // through to the wall impact at the end.
    if (!outside) wall = true;
    if (outside && pattern.radius > 0.0f) {
      HeroExplosion(point + normal * 0.12f);
      Release();
      return true;
    }
  } else if (pattern.radius > 0.0f) {
    // Shifting the centre 0.12 along the normal puts the blast on the shot's side of the surface.
    HeroExplosion(point + normal * 0.12f);
    Release();
    return true;
  }

  if (!wall) {
    // Recorded whatever the damage turns out to be, so a target that is not hostile uses up
    // penetration too.
    pierced_.insert(target);
    const auto& damage = Rules().damage;
    GameObject* owner = owner_.get();
    if (damage) {
      // The transform moves only after all hits of a step are settled, so the origin passed here
      // is where the step began.
      damage(owner, target, pattern, chargesUltimate_, transform().position());
    } else {
      DefaultHeroDamage(owner, target, pattern, chargesUltimate_, transform().position());
    }
    HeroImpact(point, normal);
    // With penetration 2 the first target leaves 1 < 2 and the shot flies on, and the second ends
    // it. Values of 0 and 1 both stop at the first target.
    if (int(pierced_.size()) < pattern.penetration) return false;
    Release();
    return true;
  }

  HeroImpact(point, normal);
  if (auto* audio = audioEmitter_.get()) audio->PlayWallImpact(point);
  Release();
  return true;
}

void Projectile::HeroImpact(Vector3 point, Vector3 normal) {
  auto* effects = vfxPool_.get();
  if (!effects) return;
  const characters::UltimateVfxProfile* profile =
      characterPattern_ ? characterPattern_->Presentation.get() : nullptr;
  if (profile) {
    effects->PlayProfile(profile->impact, point, math::Identity(), 0.35f, profile->impactScale,
                         nullptr, nullptr, nullptr);
    return;
  }
  const Vector3 facing = math::SqrMagnitude(normal) <= 0.01f ? math::kUp : normal;
  effects->Play(vfx::CombatVfxType::Impact, point, math::FromToRotation(math::kForward, facing),
                0.75f, nullptr);
}

void Projectile::HeroExplosion(Vector3 point) {
  const characters::AttackPattern& pattern = *characterPattern_;
  if (auto* effects = vfxPool_.get()) {
    if (const characters::UltimateVfxProfile* profile = pattern.Presentation.get()) {
      effects->PlayProfile(profile->impact, point, math::Identity(), 0.55f, pattern.radius, nullptr,
                           nullptr, nullptr);
    } else {
      // Radius 2 gives scale 1, radius 1 is raised from 0.5 to 0.65 and radius 4 is cut from 2 to
      // 1.4.
      effects->Play(vfx::CombatVfxType::Explosion, point, math::Identity(),
                    math::Clamp(pattern.radius * 0.5f, 0.65f, 1.4f), nullptr);
    }
  }
  // A shot that does not charge the meter counts as part of an ultimate, hence the negation.
  if (auto* audio = audioEmitter_.get()) audio->PlayImpact(point, !chargesUltimate_);
  // The damage of the blast is left to spawnArea; without that rule, or without an owner, the
  // explosion is only effect and sound.
  if (const auto& spawn = Rules().spawnArea; spawn && owner_) {
    // Works on a copy, so the change of delivery does not reach the pattern of the shot itself.
    characters::AttackPattern area = pattern.Copy();
    area.delivery = characters::AttackDelivery::Area;
    spawn(owner_.get(), area, point - math::kUp * 0.5f, chargesUltimate_);
  }
}

// ---------------------------------------------------------------- release

void Projectile::Release() {
  if (!launched_) return;
  // Cleared first, so a second call during the same release returns at once.
  launched_ = false;
  if (auto* trail = ultimateTrail_.get())
    trail->DissipateTrail(ultimateTrailGeneration_, kTrailFadeSeconds);
  ultimateTrail_.Reset();
  owner_.Reset();
  vfxPool_.Reset();
  audioEmitter_.Reset();
  ownerTeam_ = common::TeamId::None;
  friendlyFireEnabled_ = true;
  // The callback is moved out before it runs, because it may launch this projectile again.
  // Clearing releaseAction_ after the call would wipe the callback of the new flight.
  ReleaseAction action = std::move(releaseAction_);
  releaseAction_ = nullptr;
  if (action) action(this);
}

// Stops the effect at once when the shot is disabled in mid-flight. After Release the handle is
// already empty, so the fade begun there is left to finish.
void Projectile::OnDisable() {
  if (auto* trail = ultimateTrail_.get()) trail->Stop(ultimateTrailGeneration_);
  ultimateTrail_.Reset();
}

}  // namespace brasswold::combat

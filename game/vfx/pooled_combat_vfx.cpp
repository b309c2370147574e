/*
 * Runs one reusable combat effect from the moment it is lent out until it is handed back. Awake
 * gathers the pieces once; Play resets them, starts them and keeps the release action; Present and
 * the Show methods then add a fixed time, a node to follow, or a line or jet. They must come after
 * Play, which clears their times and hides their shapes. Update ends the effect by presentation
 * time if one is set, otherwise by trace time, otherwise when the particles have died. These ends
 * and Stop meet in Release, which clears the state and calls the release action once.
 */
#include "game/vfx/pooled_combat_vfx.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/common/match_link.h"
#include "game/vfx/effect_subjects.h"

namespace brasswold::vfx {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::core::Time;
using engine::render::ParticleSystem;
using engine::render::StopBehavior;
namespace math = engine::math;
namespace physics = engine::physics;

namespace {

constexpr float kConeWidth = 0.18f;
constexpr Vector4 kConeStartColor{1.0f, 1.0f, 0.82f, 0.95f};
constexpr Vector4 kConeEndColor{1.0f, 1.0f, 0.82f, 0.34f};
constexpr float kLightningOffset = 0.14f;
// The inward ring stops short of its center, at 8 percent of its radius.
constexpr float kInwardRingShrink = 0.92f;
constexpr float kAttachedLift = 0.15f;
// Every layer but the one that ignores ray casts.
constexpr physics::LayerMask kGeometryMask = physics::AllLayersExcept(2);

// A wall for the cone and jet shapes: anything solid that is neither a target nor a shot.
bool IsWall(const physics::Collider* collider) {
  // A hit without a collider shortens nothing. The parents are searched too, so a collider on a
  // child of a target is passed through like the target itself.
  if (!collider) return false;
  return !collider->GetComponentInParent<IEffectPassThrough>();
}

Vector3 AboutUp(float degrees, Vector3 v) {
  return math::AngleAxis(degrees, math::kUp) * v;
}

}  // namespace

// Copies only the authored references. The gathered lists, the jet mesh and the playing state
// start fresh, so two instances never write into the same mesh.
PooledCombatVfx::PooledCombatVfx(const PooledCombatVfx& other)
    : Component(other),
      particles(other.particles),
      shotTrace(other.shotTrace),
      jetSurface(other.jetSurface) {}

// After a copy the references still name the source's pieces, and this points them at the copy's
// own. A new authored reference must be added both here and in the copy constructor.
void PooledCombatVfx::RemapReferences(const engine::core::RefRemap& map) {
  particles.Remap(map);
  shotTrace.Remap(map);
  jetSurface.Remap(map);
}

// Called before Awake, this takes the place of the lookup there. Called later, it changes which
// system counts as the root but not the list of systems that Play starts.
void PooledCombatVfx::Configure(ParticleSystem* particleSystem) {
  particles = particleSystem;
}

void PooledCombatVfx::Awake() {
  if (!particles) particles = GetComponent<ParticleSystem>();

  std::vector<engine::render::Renderer*> renderers;
  // The lists are taken once, inactive children included. A piece added after Awake is not
  // started, hidden or cleared with the rest.
  gameObject()->GetComponentsInChildren(renderers, true);
  effectRenderers_.assign(renderers.begin(), renderers.end());
  std::vector<ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  systems_.assign(systems.begin(), systems.end());
  std::vector<engine::render::TrailRenderer*> trails;
  gameObject()->GetComponentsInChildren(trails, true);
  trails_.assign(trails.begin(), trails.end());

  if (jetSurface) {
    jetRenderer_ = jetSurface->GetComponent<engine::render::Renderer>();
    jetMesh_ = engine::render::Mesh::Create("Pooled jet surface");
    jetMesh_->MarkDynamic();
    jetMesh_->SetVertices(jetVertices_);
    std::vector<uint32_t> triangles;
    triangles.reserve(30 * 3);
    // A fan around point 0: the first triangle is 0, 1, 2 and the last 0, 30, 31. Point 32 only
    // closes the outline back to the start, so no triangle uses it. ShowGeometry rewrites
    // positions and colors but relies on these indices.
    for (uint32_t k = 1; k <= 30; ++k) {
      triangles.push_back(0);
      triangles.push_back(k);
      triangles.push_back(k + 1);
    }
    jetMesh_->SetTriangles(triangles);
    std::array<Vector2, kShapePoints> uvs{};
    uvs[0] = Vector2(0.5f, 0.0f);
    // The far edge runs across the texture from 0 to 1, so the middle point, k = 16, gets 15 / 30
    // = 0.5, straight above the tip.
    for (int k = 1; k <= 31; ++k) uvs[size_t(k)] = Vector2(float(k - 1) / 30.0f, 1.0f);
    uvs[32] = Vector2(0.0f, 0.0f);
    jetMesh_->SetUVs(uvs);
    jetMesh_->SetColors(jetColors_);
    jetSurface->SetSharedMesh(jetMesh_);
    if (jetRenderer_) jetRenderer_->SetEnabled(false);
  }

  if (shotTrace) {
    // ShowCone and ShowGeometry overwrite the line's look, so the authored one is kept here for
    // ShowTrace to put back.
    traceStartWidth_ = shotTrace->startWidth();
    traceEndWidth_ = shotTrace->endWidth();
    traceStartColor_ = shotTrace->startColor();
    traceEndColor_ = shotTrace->endColor();
  }
}

void PooledCombatVfx::Play(Vector3 position, Quaternion rotation, float scale,
                           ReleaseAction onRelease) {
  transform().SetPositionAndRotation(position, rotation);
  // A scale of zero or less becomes 0.01, since a jet's points are later taken through the inverse
  // of this transform.
  const float s = std::max(0.01f, scale);
  transform().SetLocalScale(Vector3(s, s, s));

  releaseAction_ = std::move(onRelease);
  traceUntil_ = 0;
  presentationUntil_ = 0;
  playing_ = true;
  // Marks this use of the effect. A caller that kept the number 5 can no longer stop it once it
  // has been lent again as 6.
  ++generation_;
  follow_.Reset();
  naturalEnd_ = nullptr;
  inward_ = false;
  following_ = false;
  attached_ = false;

  HideLineAndJet();

  for (auto& system : systems_) {
    if (!system) continue;
    // The list already holds the child systems, so each call leaves children out; otherwise a
    // nested system would be restarted once for every parent.
    system->Stop(false, StopBehavior::StopEmittingAndClear);
    system->Clear(false);
    system->Play(false);
  }
  for (auto& trail : trails_) {
    if (!trail) continue;
    // Cleared after the move above, or the trail would draw a streak from where the effect last
    // ended.
    trail->Clear();
    trail->SetEmitting(true);
  }
}

// Gives the effect a fixed lifetime, at least 0.01 seconds, during which Update ignores trace time
// and particles. Without a target it stays where Play put it. The separate following flag lets
// Update tell a target that has vanished from one that was never given.
void PooledCombatVfx::Present(float seconds, GameObject* target, bool attachedToOwner,
                              Callback onNaturalEnd) {
  const double now = Time::time();
  presentationStarted_ = now;
  presentationUntil_ = now + std::max(0.01f, seconds);
  follow_ = target;
  following_ = target != nullptr;
  attached_ = attachedToOwner;
  naturalEnd_ = std::move(onNaturalEnd);
}

void PooledCombatVfx::ShowTrace(Vector3 from, Vector3 to) {
  if (!shotTrace) return;
  // The line replaces the flash. Update checks the trace time before it looks at particles, so
  // clearing them doesn't end the effect early.
  if (particles) particles->Stop(true, StopBehavior::StopEmittingAndClear);
  shotTrace->SetEnabled(true);
  shotTrace->SetStartWidth(traceStartWidth_);
  shotTrace->SetEndWidth(traceEndWidth_);
  shotTrace->SetStartColor(traceStartColor_);
  shotTrace->SetEndColor(traceEndColor_);
  // A line that drew a shape before holds more points than a trace needs.
  if (shotTrace->positionCount() != 2) shotTrace->SetPositionCount(2);
  shotTrace->SetPosition(0, from);
  shotTrace->SetPosition(1, to);
  traceUntil_ = Time::time() + kTraceSeconds;
}

void PooledCombatVfx::ShowCone(Vector3 from, Vector3 to, float endWidth) {
  if (!shotTrace) return;
  if (particles) particles->Stop(true, StopBehavior::StopEmittingAndClear);
  shotTrace->SetEnabled(true);
  shotTrace->SetStartWidth(kConeWidth);
  // The far end is never narrower than the near one: a width of 0.1 becomes 0.18, while 2 stays 2.
  shotTrace->SetEndWidth(std::max(kConeWidth, endWidth));
  shotTrace->SetStartColor(kConeStartColor);
  shotTrace->SetEndColor(kConeEndColor);
  if (shotTrace->positionCount() != 2) shotTrace->SetPositionCount(2);
  shotTrace->SetPosition(0, from);
  shotTrace->SetPosition(1, to);
  traceUntil_ = Time::time() + kConeSeconds;
}

// Lays the profile's shape between the two points, or around the first, lifted by the trace
// height. It sets no end time of its own, so Present has to supply one. Without a line or a
// profile nothing is drawn.
void PooledCombatVfx::ShowGeometry(Vector3 from, Vector3 to,
                                   const characters::UltimateVfxProfile* profile, float radius,
                                   float angle) {
  if (!shotTrace || !profile) return;
  const characters::UltimateTraceShape shape = profile->traceShape;
  const float h = profile->traceHeight;
  const Vector3 start = from + math::kUp * h;
  const Vector3 end = to + math::kUp * h;
  // Kept so that Update can lay the ring again each frame as it closes in.
  inward_ = shape == characters::UltimateTraceShape::InwardRing;
  geometryRadius_ = radius;
  geometryCenter_ = start;

  const Vector4 color = profile->color.ToVector4();
  shotTrace->SetEnabled(shape != characters::UltimateTraceShape::Jet);
  shotTrace->SetPositionCount(kShapePoints);
  shotTrace->SetStartColor(color);
  shotTrace->SetEndColor(color);
  shotTrace->SetStartWidth(profile->traceWidth);
  shotTrace->SetEndWidth(profile->traceWidth);

  // The heading ignores height. When the points are less than 0.01 apart on the ground there is no
  // usable direction between them, so the effect's own forward is taken.
  Vector3 flat = end - start;
  flat.y = 0;
  Vector3 d = math::SqrMagnitude(flat) < 0.0001f ? math::Normalized(transform().forward())
                                                 : math::Normalized(flat);
  const Vector3 side = glm::cross(math::kUp, d);

  for (int i = 0; i < kShapePoints; ++i) {
    const float t = float(i) / float(kShapePoints - 1);
    Vector3 p;
    switch (shape) {
      case characters::UltimateTraceShape::Lightning: {
        float j = 0;
        // The inner points swing to alternate sides, while the two ends stay exactly on start and
        // end.
        if (i != 0 && i != kShapePoints - 1)
          j = (i % 2 == 0) ? kLightningOffset : -kLightningOffset;
        p = start + (end - start) * t + side * j;
        break;
      }
      case characters::UltimateTraceShape::Slash:
        // Sweeps the arc evenly about the heading: an angle of 90 runs from -45 through 0 to 45
        // degrees.
        p = start + AboutUp(-angle / 2 + angle * t, d) * radius;
        break;
      case characters::UltimateTraceShape::Cone:
      case characters::UltimateTraceShape::Jet: {
        // The first and last points sit at the tip and close the outline. Points 1 to 31 spread
        // over the angle: with 60 degrees they run from -30 through 0 at point 16 to 30.
        if (i == 0 || i == kShapePoints - 1) {
          p = start;
          break;
        }
        const float u = float(i - 1) / 30.0f;
        const Vector3 r = AboutUp(-angle / 2 + angle * u, d);
        float reach = radius;
        if (radius > 0 && math::SqrMagnitude(r) > 0) {
          const int n =
              physics::Physics::RaycastNonAlloc(from, r, geometryHits_, radius, kGeometryMask,
                                                physics::QueryTriggerInteraction::Ignore);
          // All the hits are compared, since their order isn't relied on and targets among them
          // don't count. With a radius of 6, a target at 2 and walls at 5 and 4, the reach becomes
          // 4.
          for (int k = 0; k < n; ++k) {
            const auto& hit = geometryHits_[size_t(k)];
            if (IsWall(hit.collider)) reach = std::min(reach, hit.distance);
          }
        }
        p = start + r * reach;
        break;
      }
      case characters::UltimateTraceShape::Ring:
      case characters::UltimateTraceShape::InwardRing:
        // The first and last points fall together at 0 and 360 degrees, which closes the ring.
        p = start + AboutUp(t * 360.0f, math::kForward) * radius;
        break;
      case characters::UltimateTraceShape::Line:
      case characters::UltimateTraceShape::Dash:
      default:
        p = start + (end - start) * t;
        break;
    }
    points_[size_t(i)] = p;
  }
  shotTrace->SetPositions(points_);

  if (shape == characters::UltimateTraceShape::Jet && jetMesh_ && jetSurface) {
    const auto& surface = jetSurface->transform();
    for (int i = 0; i < kShapePoints; ++i) {
      // The points are in world space but mesh vertices are local to the surface, so they are
      // converted with its transform as it stands now.
      jetVertices_[size_t(i)] = surface.InverseTransformPoint(points_[size_t(i)]);
      Vector4 c = color;
      // The jet thins out from its tip: a color alpha of 0.8 gives 0.68 there and 0.4 at the other
      // points.
      c.w *= i == 0 ? 0.85f : 0.5f;
      jetColors_[size_t(i)] = c;
    }
    jetMesh_->SetVertices(jetVertices_);
    jetMesh_->SetColors(jetColors_);
    jetMesh_->RecalculateBounds();
    if (jetRenderer_) jetRenderer_->SetEnabled(true);
  }
}

// Colors the trails and fades them to transparent at the tail. Play doesn't undo this, so a reused
// effect keeps its last tint until it is tinted again.
void PooledCombatVfx::TintTrails(Vector4 color, float width) {
  for (auto& trail : trails_) {
    if (!trail) continue;
    trail->SetStartColor(color);
    trail->SetEndColor(Vector4(color.x, color.y, color.z, 0.0f));
    trail->SetStartWidth(width);
    trail->SetEndWidth(0.015f);
  }
}

// An early stop is not a natural end: that callback is dropped, but the release action still runs
// if the effect was playing.
void PooledCombatVfx::Stop() {
  naturalEnd_ = nullptr;
  Release();
}

void PooledCombatVfx::Stop(uint32_t generation) {
  if (generation == generation_) Stop();
}

// Detaches the effect and lets the particles and trail points already out fade for the given time.
// The new presentation replaces the old end time and drops its natural-end callback. Does nothing
// if this use is already over.
void PooledCombatVfx::DissipateTrail(uint32_t generation, float seconds) {
  if (!playing_ || generation != generation_) return;
  follow_.Reset();
  visibilityOwner_.Reset();
  following_ = false;
  attached_ = false;
  for (auto& system : systems_) {
    if (system) system->Stop(false, StopBehavior::StopEmitting);
  }
  for (auto& trail : trails_) {
    if (trail) trail->SetEmitting(false);
  }
  Present(seconds, nullptr, false, nullptr);
}

void PooledCombatVfx::SetVisibilityOwner(GameObject* owner) {
  visibilityOwner_ = owner;
  // Applied at once rather than at the end of the frame, so a hidden owner's effect doesn't show
  // in between.
  RefreshVisibility();
}

bool PooledCombatVfx::ParticlesAlive() const {
  const ParticleSystem* root = particles.get();
  if (!root) return false;
  if (root->IsAlive(false)) return true;
  const GameObject* rootObject = root->gameObject();
  for (const auto& system : systems_) {
    const ParticleSystem* s = system.get();
    // The root was asked above, and an inactive child must not hold the effect back.
    if (!s || s == root || !s->gameObject()->activeInHierarchy()) continue;
    if (s->gameObject()->IsUnder(rootObject) && s->IsAlive(false)) return true;
  }
  return false;
}

// Shrinks the ring with the share of the presentation that has passed. With a radius of 5 it is at
// 5 * (1 - 0.46) = 2.7 halfway through and at 0.4 by the end.
void PooledCombatVfx::LayInwardRing(double now) {
  const double span = presentationUntil_ - presentationStarted_;
  float a = span == 0 ? 0.0f : float((now - presentationStarted_) / span);
  a = math::Clamp01(a) * kInwardRingShrink;
  const float r = geometryRadius_ * (1.0f - a);
  for (int i = 0; i < kShapePoints; ++i) {
    const float degrees = float(i) * 360.0f / float(kShapePoints - 1);
    points_[size_t(i)] = geometryCenter_ + AboutUp(degrees, math::kForward) * r;
  }
  shotTrace->SetPositions(points_);
}

void PooledCombatVfx::Update() {
  const double now = Time::time();
  if (presentationUntil_ == 0) {
    if (traceUntil_ > 0) {
      if (now >= traceUntil_) {
        traceUntil_ = 0;
        Release();
      }
      // While a trace shows, its particles are already cleared, so the check below would release
      // it too soon.
      return;
    }
    if (playing_ && particles && !ParticlesAlive()) Release();
    return;
  }

  if (inward_ && shotTrace) LayInwardRing(now);

  const bool followGone = following_ && !follow_;
  const bool ownerDied =
      attached_ && visibilityOwner_ && !common::MatchLink::IsAlive(visibilityOwner_.get());
  // Losing the followed node, or the death of the owner it is attached to, cuts the effect short
  // without the natural-end callback.
  if (followGone || ownerDied) {
    naturalEnd_ = nullptr;
    Release();
    return;
  }
  if (now >= presentationUntil_) {
    // Taken out first because Release clears it, and called last so that the callback finds the
    // effect already handed back and may start another.
    Callback callback = std::move(naturalEnd_);
    naturalEnd_ = nullptr;
    Release();
    if (callback) callback();
  }
}

void PooledCombatVfx::EndOfFrame() {
  if (following_) {
    if (GameObject* node = follow_.get()) {
      Vector3 p = node->transform().position();
      // An attached effect rides a little above the node's position. Only the position follows;
      // the rotation stays as Play set it.
      if (attached_) p += math::kUp * kAttachedLift;
      transform().SetPosition(p);
    }
  }
  RefreshVisibility();
}

void PooledCombatVfx::RefreshVisibility() {
  const bool hidden =
      visibilityOwner_ && !common::MatchLink::IsLocallyVisible(visibilityOwner_.get());
  for (auto& r : effectRenderers_) {
    // Separate from the enabled flags, so hiding an effect doesn't disturb which line or jet is
    // switched on.
    if (r) r->SetForceRenderingOff(hidden);
  }
}

void PooledCombatVfx::HideLineAndJet() {
  if (shotTrace) shotTrace->SetEnabled(false);
  if (jetRenderer_) jetRenderer_->SetEnabled(false);
}

void PooledCombatVfx::Release() {
  // Makes a second release harmless: the action can't hand the same use back twice.
  if (!playing_) return;
  playing_ = false;
  traceUntil_ = 0;
  presentationUntil_ = 0;
  follow_.Reset();
  following_ = false;
  attached_ = false;
  naturalEnd_ = nullptr;
  visibilityOwner_.Reset();

  for (auto& system : systems_) {
    if (system) system->Stop(false, StopBehavior::StopEmittingAndClear);
  }
  for (auto& trail : trails_) {
    if (!trail) continue;
    trail->SetEmitting(false);
    trail->Clear();
  }
  HideLineAndJet();

  // Moved out and called last, when everything is reset: the action may lend the effect out again
  // at once, and clearing the member afterwards would wipe the new action.
  ReleaseAction action = std::move(releaseAction_);
  releaseAction_ = nullptr;
  if (action) action(this);
}

// Drops both callbacks uncalled, so a dying effect is not handed back for reuse. The mesh is
// detached only if the surface still shows the one made in Awake.
void PooledCombatVfx::OnDestroy() {
  playing_ = false;
  releaseAction_ = nullptr;
  naturalEnd_ = nullptr;
  following_ = false;
  attached_ = false;
  follow_.Reset();
  visibilityOwner_.Reset();
  if (jetSurface && jetSurface->sharedMesh() == jetMesh_) jetSurface->SetSharedMesh(nullptr);
  jetMesh_.reset();
}

// ---------------------------------------------------------------- ProjectilePresentation

void ProjectilePresentation::Begin() {
  if (!trail) return;
  trail->SetEnabled(true);
  // Old points go before emission resumes, so the new shot isn't joined to the end of the last
  // one.
  trail->Clear();
  trail->SetEmitting(true);
}

// When the profile supplies a trail, the shot's own is switched off so that the two don't overlap;
// otherwise it is switched on, starting empty.
void ProjectilePresentation::UseProfileTrail(bool supplied) {
  if (!trail) return;
  trail->Clear();
  trail->SetEmitting(!supplied);
  trail->SetEnabled(!supplied);
}

// Empties the trail as the shot goes out of use, so no old points show when it is enabled again
// elsewhere.
void ProjectilePresentation::OnDisable() {
  if (!trail) return;
  trail->SetEmitting(false);
  trail->Clear();
}

void ProjectilePresentation::RemapReferences(const engine::core::RefRemap& map) {
  trail.Remap(map);
}

}  // namespace brasswold::vfx

/*
 * Builds the combat effect templates out of particle systems, lines, a trail and a jet surface,
 * and registers one builder per path. A builder creates a root object, hangs its pieces on it
 * through AddBurst and AddLine, and ends in Finish, which puts the PooledCombatVfx on the root and
 * strips the pieces in a headless run. Finish has to come last, since the stripping reaches only
 * what already hangs under the root. Materials are made on first use and shared by the effects, so
 * a change to one shows in each effect that uses it.
 */
#include "game/vfx/effect_library.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::vfx {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::core::Runtime;
using engine::render::EmitterShape;
using engine::render::LineRenderer;
using engine::render::Material;
using engine::render::MinMax;
using engine::render::ParticleSystem;
using engine::render::TrailRenderer;

namespace {

// A combat material over one of the engine's particle defaults: additive (glows, sparks,
// shots) or normally blended (smoke and surfaces); neither writes depth, so effects never hide
// one another.
std::shared_ptr<Material> CombatMaterial(const Material& base, const std::string& name,
                                         bool additive) {
  // The clone keeps the settings below off the engine's default, which other renderers may share.
  auto material = Material::Clone(base);
  material->SetName(name);
  if (additive) {
    // Only the additive kind sets blend factors; the blended kind keeps those of its base.
    material->SetFloat("_SrcBlend", 5);
    material->SetFloat("_DstBlend", 1);
  }
  material->SetFloat("_ZWrite", 0);
  return material;
}

// Lines, trails and surfaces: plain, so a line keeps its full width to its ends.
const std::shared_ptr<Material>& AdditiveMaterial() {
  static const std::shared_ptr<Material> m =
      CombatMaterial(*engine::render::DefaultParticleMaterial(), "Combat-Additive", true);
  return m;
}

const std::shared_ptr<Material>& BlendedMaterial() {
  static const std::shared_ptr<Material> m =
      CombatMaterial(*engine::render::DefaultParticleMaterial(), "Combat-Blended", false);
  return m;
}

// Particles are soft round spots: flat squares read as debris of the screen, not of the world.
const std::shared_ptr<Material>& ParticleMaterial(bool additive) {
  // Both materials are made on the first call, whichever of the two is asked for.
  static const std::shared_ptr<Material> glow = CombatMaterial(
      *engine::render::DefaultSoftParticleMaterial(), "Combat-Particle-Additive", true);
  static const std::shared_ptr<Material> smoke = CombatMaterial(
      *engine::render::DefaultSoftParticleMaterial(), "Combat-Particle-Blended", false);
  return additive ? glow : smoke;
}

// The settings of one particle system. The defaults describe a short additive burst from a small
// sphere that fades and shrinks, so a builder names only what differs.
struct BurstSpec {
  float duration = 0.2f;
  bool loop = false;
  MinMax lifetime{0.2f};
  MinMax speed{2.0f};
  MinMax size{0.3f};
  Vector4 color{1, 1, 1, 1};
  Vector4 color2{-1, -1, -1, -1};
  // Particles thrown out at time 0 of a cycle. Zero or less adds no burst, which leaves only the
  // steady rate.
  int burst = 10;
  float rate = 0;
  EmitterShape shape = EmitterShape::Sphere;
  float angle = 25;
  float radius = 0.1f;
  float gravity = 0;
  float drag = 0;
  bool fade = true;
  bool shrink = true;
  bool additive = true;
  engine::render::SimulationSpace space = engine::render::SimulationSpace::Local;
};

// Copies the settings onto a new particle system on the given object. The system doesn't start by
// itself: PooledCombatVfx::Play starts it each time the effect is lent out.
ParticleSystem* AddBurst(GameObject* g, const BurstSpec& spec) {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.duration = spec.duration;
  ps->main.loop = spec.loop;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = spec.lifetime;
  ps->main.startSpeed = spec.speed;
  ps->main.startSize = spec.size;
  ps->main.startColor = spec.color;
  ps->main.startColor2 = spec.color2;
  ps->main.gravityModifier = spec.gravity;
  ps->main.drag = spec.drag;
  ps->main.simulationSpace = spec.space;
  // Room for two bursts and one second of steady emission, but never under 16. The glow gets 6 * 2
  // + 24 = 36, the muzzle flash 12 * 2 = 24, and the smoke's 8 * 2 just meets the floor. A longer
  // lifetime or a higher rate may need more room than this.
  ps->main.maxParticles = std::max(16, spec.burst * 2 + int(spec.rate));
  ps->emission.rateOverTime = spec.rate;
  ps->emission.bursts.clear();
  if (spec.burst > 0) ps->emission.bursts.push_back({0.0f, spec.burst});
  ps->shape.shape = spec.shape;
  ps->shape.angle = spec.angle;
  ps->shape.radius = spec.radius;
  ps->colorOverLifetime.enabled = spec.fade;
  // White at both ends with only the alpha falling, so a fading particle keeps its own hue.
  ps->colorOverLifetime.start = Vector4(1, 1, 1, 1);
  ps->colorOverLifetime.end = Vector4(1, 1, 1, 0);
  ps->sizeOverLifetime.enabled = spec.shrink;
  ps->sizeOverLifetime.start = 1.0f;
  ps->sizeOverLifetime.end = 0.35f;
  if (auto* r = g->GetComponent<engine::render::ParticleSystemRenderer>()) {
    r->SetSharedMaterial(ParticleMaterial(spec.additive));
  }
  return ps;
}

// Adds a line that stays hidden until one of the Show methods enables it. It works in world space
// because those methods hand it world points, which the root's own position and scale must not
// shift. The widths and colors given here are what ShowTrace later restores.
LineRenderer* AddLine(GameObject* g, int points, float startWidth, float endWidth,
                      Vector4 startColor, Vector4 endColor) {
  auto* line = g->AddComponent<LineRenderer>();
  line->SetUseWorldSpace(true);
  line->SetPositionCount(points);
  line->SetStartWidth(startWidth);
  line->SetEndWidth(endWidth);
  line->SetStartColor(startColor);
  line->SetEndColor(endColor);
  line->SetSharedMaterial(AdditiveMaterial());
  line->SetEnabled(false);
  return line;
}

// Headless runs keep every piece (the effect's timing depends on them) but draw and emit
// nothing: no materials, no emission, and a non-looping system lives as long as its particles
// would have.
void StripForHeadless(GameObject* root) {
  std::vector<engine::render::Renderer*> renderers;
  root->GetComponentsInChildren(renderers, true);
  for (auto* r : renderers) r->SetSharedMaterials({});
  std::vector<ParticleSystem*> systems;
  root->GetComponentsInChildren(systems, true);
  for (auto* ps : systems) {
    ps->emission.enabled = false;
    ps->main.maxParticles = 0;
    // Without particles only the duration keeps a system alive, so the longest lifetime is added
    // to it. The explosion's fire runs 0.15 + 0.55 = 0.7 seconds and its smoke 0.15 + 0.9 = 1.05,
    // which is when the effect may go back. Looping systems need no such change, as they don't run
    // out.
    if (!ps->main.loop) ps->main.duration += ps->main.startLifetime.max;
  }
}

// Pieces an effect lacks are passed as null, and PooledCombatVfx then skips the work that needs
// them.
GameObject* Finish(GameObject* root, ParticleSystem* particles, LineRenderer* line,
                   engine::render::MeshFilter* jet = nullptr) {
  auto* vfx = root->AddComponent<PooledCombatVfx>();
  vfx->particles = particles;
  vfx->shotTrace = line;
  vfx->jetSurface = jet;
  if (Runtime::headless()) StripForHeadless(root);
  return root;
}

// One template serves two uses: played alone it is a flash, while a call to ShowTrace clears the
// flash and draws the line in its place.
GameObject* BuildMuzzle(GameObject* parent) {
  auto* root = GameObject::Create("MuzzleFlash", parent);
  BurstSpec flash;
  flash.duration = 0.1f;
  flash.lifetime = MinMax(0.06f, 0.14f);
  flash.speed = MinMax(3.0f, 7.0f);
  flash.size = MinMax(0.22f, 0.42f);
  flash.color = Vector4(1.0f, 0.9f, 0.45f, 1.0f);
  flash.color2 = Vector4(1.0f, 0.55f, 0.15f, 1.0f);
  flash.burst = 12;
  flash.shape = EmitterShape::Cone;
  flash.angle = 16;
  flash.radius = 0.05f;
  auto* ps = AddBurst(root, flash);
  auto* line = AddLine(root, 2, 0.08f, 0.035f, Vector4(1.0f, 0.95f, 0.6f, 1.0f),
                       Vector4(1.0f, 0.65f, 0.25f, 0.6f));
  return Finish(root, ps, line);
}

GameObject* BuildImpact(GameObject* parent) {
  auto* root = GameObject::Create("Impact", parent);
  BurstSpec sparks;
  sparks.duration = 0.1f;
  sparks.lifetime = MinMax(0.15f, 0.32f);
  sparks.speed = MinMax(2.0f, 5.0f);
  sparks.size = MinMax(0.1f, 0.22f);
  sparks.color = Vector4(1.0f, 0.85f, 0.5f, 1.0f);
  sparks.color2 = Vector4(1.0f, 1.0f, 0.9f, 1.0f);
  sparks.burst = 10;
  sparks.gravity = 1.0f;
  auto* ps = AddBurst(root, sparks);
  return Finish(root, ps, nullptr);
}

// Only the fire is handed to Finish, yet the smoke still counts: ParticlesAlive also asks the
// systems below the root. The effect is therefore kept until the smoke is gone, up to 0.9 seconds,
// and not just the fire's 0.55.
GameObject* BuildExplosion(GameObject* parent) {
  auto* root = GameObject::Create("Explosion", parent);
  BurstSpec fire;
  fire.duration = 0.15f;
  fire.lifetime = MinMax(0.3f, 0.55f);
  fire.speed = MinMax(2.5f, 6.5f);
  fire.size = MinMax(0.5f, 0.95f);
  fire.color = Vector4(1.0f, 0.62f, 0.2f, 1.0f);
  fire.color2 = Vector4(1.0f, 0.88f, 0.35f, 1.0f);
  fire.burst = 26;
  fire.drag = 1.5f;
  auto* ps = AddBurst(root, fire);
  auto* smokeObject = GameObject::Create("Smoke", root);
  BurstSpec smoke;
  smoke.duration = 0.15f;
  smoke.lifetime = MinMax(0.6f, 0.9f);
  smoke.speed = MinMax(0.5f, 1.5f);
  smoke.size = MinMax(0.8f, 1.25f);
  smoke.color = Vector4(0.3f, 0.28f, 0.26f, 0.55f);
  smoke.burst = 8;
  smoke.shrink = false;
  // Additive blending can only brighten what lies behind it, so dark grey smoke has to be blended
  // normally.
  smoke.additive = false;
  AddBurst(smokeObject, smoke);
  return Finish(root, ps, nullptr);
}

GameObject* BuildAbility(GameObject* parent) {
  auto* root = GameObject::Create("AbilityBurst", parent);
  BurstSpec ring;
  ring.duration = 0.1f;
  ring.lifetime = MinMax(0.35f, 0.5f);
  ring.speed = MinMax(0.8f, 1.6f);
  ring.size = MinMax(0.3f, 0.45f);
  ring.color = Vector4(0.45f, 0.9f, 1.0f, 1.0f);
  ring.burst = 24;
  ring.shape = EmitterShape::Circle;
  ring.radius = 1.0f;
  auto* ps = AddBurst(root, ring);
  // Circles lie in the local XY plane; lay it on the ground.
  ps->transform().SetLocalEulerAngles(Vector3(90, 0, 0));
  return Finish(root, ps, nullptr);
}

// Has no particle system, so nothing runs out by itself: the effect ends through a trace time, a
// presentation time or Stop. ShowGeometry replaces the white color and the widths with those of
// the profile.
GameObject* BuildTraceLine(GameObject* parent) {
  auto* root = GameObject::Create("TraceLine", parent);
  auto* line = AddLine(root, PooledCombatVfx::kShapePoints, 0.12f, 0.12f, Vector4(1, 1, 1, 1),
                       Vector4(1, 1, 1, 1));
  return Finish(root, nullptr, line);
}

GameObject* BuildJetTrace(GameObject* parent) {
  auto* root = GameObject::Create("JetTrace", parent);
  // The jet needs a line even though ShowGeometry keeps it disabled for this shape: without one
  // that method returns before it fills the surface.
  auto* line = AddLine(root, PooledCombatVfx::kShapePoints, 0.12f, 0.12f, Vector4(1, 1, 1, 1),
                       Vector4(1, 1, 1, 1));
  auto* surface = GameObject::Create("Surface", root);
  // The filter starts without a mesh. PooledCombatVfx::Awake gives each instance its own, because
  // the vertices differ from one jet to the next.
  auto* filter = surface->AddComponent<engine::render::MeshFilter>();
  auto* renderer = surface->AddComponent<engine::render::MeshRenderer>();
  renderer->SetSharedMaterial(BlendedMaterial());
  return Finish(root, nullptr, line, filter);
}

// Loops, so its particles never die out: whoever plays it must set a presentation time or call
// Stop, or the pool doesn't get it back.
GameObject* BuildGlow(GameObject* parent) {
  auto* root = GameObject::Create("Glow", parent);
  BurstSpec glow;
  glow.duration = 1.0f;
  glow.loop = true;
  glow.lifetime = MinMax(0.25f, 0.45f);
  glow.speed = MinMax(0.2f, 0.8f);
  glow.size = MinMax(0.35f, 0.6f);
  glow.color = Vector4(1.0f, 0.95f, 0.8f, 0.9f);
  glow.burst = 6;
  glow.rate = 24;
  glow.radius = 0.25f;
  auto* ps = AddBurst(root, glow);
  return Finish(root, ps, nullptr);
}

GameObject* BuildBurst(GameObject* parent) {
  auto* root = GameObject::Create("Burst", parent);
  BurstSpec burst;
  burst.duration = 0.1f;
  burst.lifetime = MinMax(0.2f, 0.35f);
  burst.speed = MinMax(1.5f, 4.0f);
  burst.size = MinMax(0.25f, 0.45f);
  burst.color = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
  burst.burst = 16;
  auto* ps = AddBurst(root, burst);
  return Finish(root, ps, nullptr);
}

// A looping core with a trail behind it. When the shot ends, DissipateTrail can stop both from
// emitting and let what is already in the air fade out.
GameObject* BuildProjectileGlow(GameObject* parent) {
  auto* root = GameObject::Create("ProjectileGlow", parent);
  BurstSpec core;
  core.duration = 1.0f;
  core.loop = true;
  core.lifetime = MinMax(0.12f, 0.2f);
  core.speed = MinMax(0.0f, 0.3f);
  core.size = MinMax(0.3f, 0.45f);
  core.burst = 2;
  core.rate = 30;
  core.radius = 0.05f;
  // In world space the particles stay where they were emitted, so a moving shot leaves them behind
  // instead of dragging them along.
  core.space = engine::render::SimulationSpace::World;
  auto* ps = AddBurst(root, core);
  auto* trail = root->AddComponent<TrailRenderer>();
  // A trail point lives a quarter of a second, so a shot at 20 units per second draws a tail about
  // 5 units long.
  trail->SetTime(0.25f);
  trail->SetMinVertexDistance(0.08f);
  trail->SetStartWidth(0.12f);
  trail->SetEndWidth(0.015f);
  trail->SetSharedMaterial(AdditiveMaterial());
  return Finish(root, ps, nullptr);
}

}  // namespace

void RegisterEffectLibrary() {
  using engine::core::Templates;
  // Profiles hold templates by identity: registering again would give them new identities.
  if (Templates::Find(effect_paths::kMuzzle)) return;
  // The muzzle path alone is tested above and stands for the whole set, so a new template belongs
  // in this same run of calls.
  Templates::Register(std::string(effect_paths::kMuzzle), BuildMuzzle);
  Templates::Register(std::string(effect_paths::kImpact), BuildImpact);
  Templates::Register(std::string(effect_paths::kExplosion), BuildExplosion);
  Templates::Register(std::string(effect_paths::kAbility), BuildAbility);
  Templates::Register(std::string(effect_paths::kTraceLine), BuildTraceLine);
  Templates::Register(std::string(effect_paths::kJetTrace), BuildJetTrace);
  Templates::Register(std::string(effect_paths::kGlow), BuildGlow);
  Templates::Register(std::string(effect_paths::kBurst), BuildBurst);
  Templates::Register(std::string(effect_paths::kProjectileGlow), BuildProjectileGlow);
}

// Registers first, so the lookups below find their templates whatever ran before. Templates
// already set on the pool are replaced.
void UseDefaultTemplates(CombatVfxPool& pool) {
  using engine::core::Templates;
  RegisterEffectLibrary();
  pool.muzzleTemplate = Templates::Find(effect_paths::kMuzzle);
  pool.impactTemplate = Templates::Find(effect_paths::kImpact);
  pool.explosionTemplate = Templates::Find(effect_paths::kExplosion);
  pool.abilityTemplate = Templates::Find(effect_paths::kAbility);
}

}  // namespace brasswold::vfx

/*
 * Changes how renderers are drawn while bushes conceal or surround a hero. One class suppresses a
 * combatant's renderers and swaps its models to faded materials; the other fades grass near the
 * local observer. Both remember the original materials when a renderer is taken in, get
 * translucent copies from the bush world on first need, and put the originals back when the fade
 * ends. Either can outlast its renderers or the world, so references are checked before use.
 */
#include "game/cover/bush_presentation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "game/combat/projectile.h"
#include "game/cover/bush_stealth.h"
#include "game/cover/bush_stealth_settings.h"
#include "game/cover/bush_stealth_world.h"
#include "game/match/match_combatant.h"
#include "game/vfx/pooled_combat_vfx.h"

namespace brasswold::cover {

using engine::core::GameObject;
using engine::render::Renderer;

namespace {

// Projectiles and pooled effects live under their combatant but are drawn by their own rules:
// a shot in flight stays visible, an effect hides through its visibility owner.
bool DrawnByItsOwnRules(const Renderer* renderer) {
  const GameObject* object = renderer->gameObject();
  return object->GetComponentInParent<combat::Projectile>(true) != nullptr ||
         object->GetComponentInParent<vfx::PooledCombatVfx>(true) != nullptr;
}

}  // namespace

// ---- BushStealthPresentation ------------------------------------------------------------------

BushStealthPresentation::BushStealthPresentation(GameObject* root, RendererList models,
                                                 BushStealthWorld* world)
    : models_(std::move(models)), world_(world) {
  if (root) {
    std::vector<Renderer*> found;
    root->GetComponentsInChildren<Renderer>(found, true);
    for (Renderer* renderer : found) {
      if (!DrawnByItsOwnRules(renderer)) allRenderers_.emplace_back(renderer);
    }
  }
  // Originals and faded copies run parallel to the models by index; a missing model still gets an
  // empty entry, which keeps the indexes aligned.
  originals_.reserve(models_.size());
  for (const auto& ref : models_) {
    const Renderer* model = ref.get();
    originals_.push_back(model ? model->sharedMaterials() : MaterialList{});
  }
  faded_.resize(models_.size());
}

// Draw suppression is sent on every call, while materials are touched only when the fade changes.
void BushStealthPresentation::Apply(bool hidden, bool ownerFade) {
  for (const auto& ref : allRenderers_) {
    if (Renderer* renderer = ref.get()) renderer->SetForceRenderingOff(hidden);
  }
  hidden_ = hidden;
  if (ownerFade == isFaded_) return;

  // The copies are made on the first fade only and reused later. Without a world the original
  // materials stand in for them.
  if (ownerFade && !fadePrepared_) {
    BushStealthWorld* world = world_.get();
    for (size_t i = 0; i < models_.size(); ++i) {
      if (!models_[i]) continue;
      MaterialList copies;
      copies.reserve(originals_[i].size());
      for (const auto& material : originals_[i]) {
        copies.push_back(world ? world->GetFadedMaterial(material) : material);
      }
      faded_[i] = std::move(copies);
    }
    fadePrepared_ = true;
  }

  isFaded_ = ownerFade;
  for (size_t i = 0; i < models_.size(); ++i) {
    if (Renderer* model = models_[i].get()) {
      model->SetSharedMaterials(ownerFade ? faded_[i] : originals_[i]);
    }
  }
}

// ---- BushGrassPresentation --------------------------------------------------------------------

BushGrassPresentation::BushGrassPresentation(BushStealthWorld* environment) : world_(environment) {}

void BushGrassPresentation::Add(Renderer* renderer) {
  if (!renderer) return;
  Entry entry;
  entry.renderer = renderer;
  entry.bounds = renderer->bounds();
  entry.original = renderer->sharedMaterials();
  entries_.push_back(std::move(entry));
}

// Full up to half the radius, then a smooth curve down to 0: for a radius of 4 m, 2 m gives 1, 3 m
// gives 0.5 and 4 m gives 0. The negated test also turns away a radius that is not a number.
float BushGrassPresentation::FadeAt(float distance, float radius) {
  if (!(radius > 0.0f)) return 0.0f;
  const float inner = radius * 0.5f;
  const float span = radius - inner;
  const float t = inner == radius ? 0.0f : engine::math::Clamp01((distance - inner) / span);
  const float s = t * t * (3.0f - 2.0f * t);
  return 1.0f - s;
}

int BushGrassPresentation::StepOf(float fade) {
  // Rounds up, so a slight fade still shows: 0.5 gives step 4, 0.51 gives step 5 and 0.02 gives
  // step 1.
  const int step = static_cast<int>(std::ceil(fade * static_cast<float>(FadeSteps)));
  return std::clamp(step, 1, FadeSteps);
}

float BushGrassPresentation::StepAlpha(int step, float grassAlpha) {
  // The factor 0.125 is one over FadeSteps and must change with it. With a grass alpha of 0.4,
  // step 4 gives 0.7.
  return 1.0f + (grassAlpha - 1.0f) * engine::math::Clamp01(static_cast<float>(step) * 0.125f);
}

// Without a living local combatant inside a bush, or without settings, each tile falls through to
// its original materials.
void BushGrassPresentation::Refresh() {
  BushStealthWorld* world = world_.get();
  const BushStealthSettings* settings = world ? world->Settings() : nullptr;

  bool hasObserver = false;
  engine::Vector3 observer(0.0f);
  if (world) {
    const match::MatchCombatant* local = world->LocalObserver();
    const BushStealth* concealment = BushStealth::Of(local);
    if (local && local->IsAlive() && concealment && concealment->ContainingVolumeCount() > 0) {
      hasObserver = true;
      observer = local->transform().position();
    }
  }

  const float radius = settings ? settings->VisibleTankGrassRadius() : 0.0f;
  const float grassAlpha = settings ? settings->VisibleTankGrassAlpha() : 1.0f;
  fadedRendererCount_ = 0;
  for (Entry& entry : entries_) {
    Renderer* renderer = entry.renderer.get();
    if (!renderer) continue;
    // An infinite distance fades to 0, so with no observer the faded tiles are restored by the
    // same path.
    float distance = std::numeric_limits<float>::infinity();
    if (hasObserver) {
      // Measured to the tile's box, not its middle, and without height, so a tile the observer
      // stands in has distance 0.
      const engine::Vector3 nearest = entry.bounds.ClosestPoint(observer);
      const float dx = nearest.x - observer.x;
      const float dz = nearest.z - observer.z;
      distance = std::sqrt(dx * dx + dz * dz);
    }
    const float fade = radius > 0.0f ? FadeAt(distance, radius) : 0.0f;
    if (radius > 0.0f && fade > kFadeThreshold) {
      ++fadedRendererCount_;
      const int step = StepOf(fade);
      // Already counted above, so a tile that keeps its step stays in the total but costs no
      // material work.
      if (entry.fadeStep == step) continue;
      const auto slot = static_cast<size_t>(step);
      // A separate flag, because an empty list is a valid result for a renderer without materials
      // and would otherwise be rebuilt each time.
      if (!entry.built[slot]) {
        const float alpha = StepAlpha(step, grassAlpha);
        MaterialList variant;
        variant.reserve(entry.original.size());
        for (const auto& material : entry.original) {
          variant.push_back(world ? world->GetGrassMaterial(material, step, alpha) : material);
        }
        entry.variants[slot] = std::move(variant);
        entry.built[slot] = true;
      }
      renderer->SetSharedMaterials(entry.variants[slot]);
      entry.fadeStep = step;
    } else if (entry.fadeStep != -1) {
      renderer->SetSharedMaterials(entry.original);
      entry.fadeStep = -1;
    }
  }
}

// The cached variants stay, so a later Refresh can fade the tiles again without building them
// anew.
void BushGrassPresentation::Restore() {
  for (Entry& entry : entries_) {
    Renderer* renderer = entry.renderer.get();
    if (renderer && entry.fadeStep >= 0) {
      renderer->SetSharedMaterials(entry.original);
      entry.fadeStep = -1;
    }
  }
  fadedRendererCount_ = 0;
}

}  // namespace brasswold::cover

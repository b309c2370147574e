#pragma once
// What the local player sees of bush concealment, applied at the end of every frame by the bush
// system:
// - BushStealthPresentation, one per combatant: hides every renderer of a combatant the local
//   player cannot see (through the renderers' draw-suppression switch, never `enabled`, which
//   the combatant and its hero animation own), and swaps the local player's own model to
//   translucent copies of its materials while it hides (the owner fade).
// - BushGrassPresentation, one per match: while the local player stands in a bush, the grass
//   tiles around it are drawn translucent in eight steps that fade back to opaque with
//   distance, so the player's own hero stays readable inside the grass.
// Both swap material arrays only when what they show changes, and every translucent copy is
// made once and cached by the bush system, so a player standing still costs no material work.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace brasswold::cover {

class BushStealthWorld;

class BushStealthPresentation {
 public:
  using RendererList = std::vector<engine::core::Ref<engine::render::Renderer>>;
  using MaterialList = std::vector<std::shared_ptr<engine::render::Material>>;

  // Takes every renderer under `root` (inactive ones included) except those of projectiles and
  // pooled combat effects, which are drawn or hidden by their own rules; `models` are the
  // renderers that fade, with their shared materials as they are now.
  BushStealthPresentation(engine::core::GameObject* root, RendererList models,
                          BushStealthWorld* world);

  void Apply(bool hidden, bool ownerFade);
  void Restore() { Apply(false, false); }

  bool IsHidden() const { return hidden_; }
  bool IsFaded() const { return isFaded_; }
  const RendererList& AllRenderers() const { return allRenderers_; }
  const RendererList& Models() const { return models_; }

 private:
  RendererList allRenderers_;
  RendererList models_;
  std::vector<MaterialList> originals_;
  std::vector<MaterialList> faded_;
  engine::core::Ref<BushStealthWorld> world_;
  bool fadePrepared_ = false;
  bool isFaded_ = false;
  bool hidden_ = false;
};

class BushGrassPresentation {
 public:
  static constexpr int FadeSteps = 8;
  // Fades at or below this count as none.
  static constexpr float kFadeThreshold = 0.015f;

  explicit BushGrassPresentation(BushStealthWorld* environment);

  // Registers a grass tile's renderer with its world bounds and materials as they are now;
  // none is ignored.
  void Add(engine::render::Renderer* renderer);
  void Refresh();
  // Every faded tile gets its own materials back.
  void Restore();

  int FadedRendererCount() const { return fadedRendererCount_; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // The step tile i shows (-1: its own materials).
  int FadeStepOf(int entry) const { return entries_.at(static_cast<size_t>(entry)).fadeStep; }

  // The fade of a tile whose nearest point lies `distance` metres (flat) from the observer, for
  // a fading reach of `radius`: 1 near the player, easing to 0 at the reach.
  static float FadeAt(float distance, float radius);
  // The step a fade is shown at (1..8).
  static int StepOf(float fade);
  // The opacity of step s: opaque at step 0, `grassAlpha` at step 8.
  static float StepAlpha(int step, float grassAlpha);

 private:
  using MaterialList = std::vector<std::shared_ptr<engine::render::Material>>;
  struct Entry {
    engine::core::Ref<engine::render::Renderer> renderer;
    engine::Bounds bounds;
    MaterialList original;
    std::array<MaterialList, FadeSteps + 1> variants;
    std::array<bool, FadeSteps + 1> built{};
    int fadeStep = -1;
  };

  engine::core::Ref<BushStealthWorld> world_;
  std::vector<Entry> entries_;
  int fadedRendererCount_ = 0;
};

}  // namespace brasswold::cover

#pragma once
// The bush system of one match, on the match controller's object. At initialisation it turns
// every grass tile of the controller's scene (a mesh holder whose mesh is listed as gameplay
// grass) into a concealing volume, registers the tile's renderer for grass fading, and gives
// every combatant of the roster its configured concealment. Late in every frame, before the
// frame is drawn, it refreshes what the local player sees of every combatant, then the grass:
// what is drawn is what the frame's positions and lives say, with no frame of delay (an enemy
// walking up sees into the bush in the very frame it arrives). A headless run draws nothing and
// skips it.
//
// It answers the two distance questions of concealment (flat distance only: heights never
// matter), names the local observer (the match's player combatant), and owns the translucent
// material copies of the owner fade and of faded grass: each is made once per base material
// (and per fade step for grass) and destroyed with the system.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "game/cover/bush_presentation.h"
#include "game/cover/bush_stealth_settings.h"
#include "game/cover/bush_volume_index.h"

namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::cover {

class BushStealthWorld : public engine::core::Component {
 public:
  // Labels of the translucent copies (the copy of "Grass" is "Grass (Bush readability)").
  static constexpr const char* kOwnerFadeLabel = "Bush owner fade";
  static constexpr const char* kGrassLabel = "Bush readability";

  BushStealthWorld() = default;
  // A copy starts uninitialised, with caches of its own.
  BushStealthWorld(const BushStealthWorld& other);
  ~BushStealthWorld() override;

  // The match's bush system, when the settings asset exists and the match has a roster: the one
  // on the controller's object (added when missing), initialised with the shipped settings.
  // Without the asset nobody is ever concealed.
  static void SetUp(match::MatchController& match);

  // No settings: the defaults.
  void Initialize(match::MatchController* owner,
                  std::shared_ptr<const BushStealthSettings> settings);

  const BushStealthSettings* Settings() const { return settings_.get(); }
  // None before initialisation.
  const BushVolumeIndex* Volumes() const { return volumes_.get(); }
  match::MatchController* Match() const { return match_.get(); }
  // The match's player combatant; none without a match.
  match::MatchCombatant* LocalObserver() const;

  // A living combatant hostile to the subject stands within the reveal radius of it.
  bool HasNearbyEnemy(const match::MatchCombatant* subject) const;
  bool IsInRevealRange(engine::Vector3 observer, engine::Vector3 subject) const;
  void RefreshPresentation();

  // The owner-fade copy of a material (alpha LocalHiddenAlpha), made once; none for none.
  std::shared_ptr<engine::render::Material> GetFadedMaterial(
      const std::shared_ptr<engine::render::Material>& base);
  // The grass copy of a material for a fade step (1..8), made once per material and step at
  // the alpha of the first request; none for none.
  std::shared_ptr<engine::render::Material> GetGrassMaterial(
      const std::shared_ptr<engine::render::Material>& base, int step, float alpha);

  // Diagnostics: cached copies (owner fade plus grass), and grass tiles the last refresh faded.
  int FadedMaterialCount() const {
    return static_cast<int>(fadedMaterials_.size() + grassMaterials_.size());
  }
  int GrassFadedRendererCount() const {
    return grassPresentation_ ? grassPresentation_->FadedRendererCount() : 0;
  }
  const BushGrassPresentation* GrassPresentation() const { return grassPresentation_.get(); }

  // A translucent copy of `base` made by the recipe of the maps: the gradient shaders keep
  // theirs with faded colours, a readability shader (when given) replaces the shader, anything
  // else gets the transparent state of the lit surface.
  static std::shared_ptr<engine::render::Material> MakeTranslucentCopy(
      const engine::render::Material& base, float alpha, const char* label,
      const std::shared_ptr<engine::render::Shader>& readabilityShader);

  // After every other component's late update.
  int executionOrder() const override { return 1000; }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void RestoreCombatants();

  engine::core::Ref<match::MatchController> match_;
  // Keyed by the base material's identity number, never reused by another material.
  std::map<uint64_t, std::shared_ptr<engine::render::Material>> fadedMaterials_;
  std::map<std::pair<uint64_t, int>, std::shared_ptr<engine::render::Material>> grassMaterials_;
  std::unique_ptr<BushGrassPresentation> grassPresentation_;
  std::shared_ptr<const BushStealthSettings> settings_;
  std::unique_ptr<BushVolumeIndex> volumes_;
};

}  // namespace brasswold::cover

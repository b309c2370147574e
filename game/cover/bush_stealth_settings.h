#pragma once
// Tuning of bush concealment: how close a hostile observer must come to see into a bush, how
// long an attack or a hit gives a hidden combatant away, how the local player's own hero and
// the grass around it are drawn while it hides, and which grass tile meshes count as bushes.
//
// Loaded by the match from the built-in resources under ResourceName; a missing asset means
// the match has no bush concealment at all.

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace brasswold::cover {

// The concealing box of one grass tile, in the tile's local space.
struct GrassTileBox {
  engine::Vector3 center{0.0f, 1.0f, 0.0f};
  engine::Vector3 extents{1.0f, 1.5f, 1.0f};  // half-extents

  static void DescribeFields(engine::assets::FieldList<GrassTileBox>& f) {
    f.Vector3("center", &GrassTileBox::center, engine::Vector3(0.0f, 1.0f, 0.0f));
    f.Vector3("extents", &GrassTileBox::extents, engine::Vector3(1.0f, 1.5f, 1.0f));
  }
};

// Grass meshes by their map-mesh path (see map_meshes.h); an unknown path is an asset error.
struct GrassMeshListCodec {
  using Value = std::vector<std::shared_ptr<engine::render::Mesh>>;
  static void Read(const engine::assets::Json& j, Value& out, engine::assets::ReadContext& ctx);
  static engine::assets::OrderedJson Write(const Value& v);
};

// A shader by its registered name; null or "" is none, an unknown name an asset error.
struct ShaderByNameCodec {
  using Value = std::shared_ptr<engine::render::Shader>;
  static void Read(const engine::assets::Json& j, Value& out, engine::assets::ReadContext& ctx);
  static engine::assets::OrderedJson Write(const Value& v);
};

class BushStealthSettings : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "BushStealthSettings";
  static constexpr const char* ResourceName = "BW_BushStealthSettings";

  // Negative values read as 0.
  float BushProximityRevealRadius() const { return std::max(0.0f, bushProximityRevealRadius_); }
  float RevealAfterAttackDuration() const { return std::max(0.0f, revealAfterAttackDuration_); }
  float RevealAfterDamageDuration() const { return std::max(0.0f, revealAfterDamageDuration_); }
  // As stored.
  float LocalHiddenAlpha() const { return localHiddenAlpha_; }
  float VisibleTankGrassAlpha() const { return visibleTankGrassAlpha_; }
  float VisibleTankGrassRadius() const { return visibleTankGrassRadius_; }
  const std::shared_ptr<engine::render::Shader>& ReadabilityShader() const {
    return readabilityShader_;
  }
  const std::vector<std::shared_ptr<engine::render::Mesh>>& GameplayGrassMeshes() const {
    return gameplayGrassMeshes_;
  }
  engine::Bounds GrassTileVolume() const {
    return engine::Bounds::FromCenterExtents(grassTileVolume_.center, grassTileVolume_.extents);
  }

  // The mesh is present and is one of the gameplay grass meshes (the same object).
  bool IsGameplayGrass(const engine::render::Mesh* mesh) const;

  // Authoring and tests.
  void ConfigureReveal(float proximityRadius, float afterAttack, float afterDamage);
  void ConfigurePresentation(float localAlpha, float grassAlpha, float grassRadius,
                             std::shared_ptr<engine::render::Shader> readability);
  void ConfigureGrass(std::vector<std::shared_ptr<engine::render::Mesh>> meshes,
                      engine::Bounds tileVolume);

  // The shipped asset, or none when it is missing. A malformed asset is reported and read as
  // missing: a broken data file turns concealment off rather than stopping the match.
  static std::shared_ptr<BushStealthSettings> LoadShipped();

  static void DescribeFields(engine::assets::FieldList<BushStealthSettings>& f);

 private:
  float bushProximityRevealRadius_ = 4.0f;
  float revealAfterAttackDuration_ = 1.0f;
  float revealAfterDamageDuration_ = 1.0f;
  float localHiddenAlpha_ = 0.7f;
  float visibleTankGrassAlpha_ = 0.2f;
  float visibleTankGrassRadius_ = 5.0f;
  std::shared_ptr<engine::render::Shader> readabilityShader_;
  std::vector<std::shared_ptr<engine::render::Mesh>> gameplayGrassMeshes_;
  GrassTileBox grassTileVolume_;
};

}  // namespace brasswold::cover

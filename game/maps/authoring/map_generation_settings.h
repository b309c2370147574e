#pragma once
// Every input of the map generator: seed, size and its cell presets, target mode, theme and the
// visual theme assets, edge treatment, layout strategy and symmetry, lanes, three densities, six
// cover and decoration budgets authored for a Medium map, the decoration spacing, the protected
// open radii, the lane clearance and the owned destructible cover. The accessors give the
// effective values: dimensions from the presets, a region count by mode, budgets scaled to the
// map's size, open radii reduced on small maps.
//
// Stored values are used as they are (an asset written outside the editor is not clamped); the
// Configure operations clamp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "game/common/match_types.h"
#include "game/maps/authoring/map_theme_definition.h"
#include "game/maps/map_asset_entry.h"
#include "game/maps/map_enums.h"
#include "game/maps/map_size_presets.h"

namespace brasswold::maps::authoring {

class MapGenerationSettings : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MapGenerationSettings";

  // The size's preset (a missing presets record is replaced by the defaults and kept).
  MapGridDimensions Dimensions() const;
  // 7 for Reactor Rush, else 6: the node count of the region graph.
  int32_t RegionCount() const;
  const std::vector<std::shared_ptr<MapThemeDefinition>>& VisualThemes() const {
    return visualThemes_;
  }
  MapEdgeTreatment EdgeTreatment() const { return edgeTreatment_; }
  int32_t Seed() const { return seed_; }
  MapSize Size() const { return size_; }
  common::GameModeKind TargetGameMode() const { return targetGameMode_; }
  MapTheme Theme() const { return theme_; }
  MapGenerationStrategy Strategy() const { return strategy_; }
  float Symmetry() const { return symmetry_; }
  int32_t LaneCount() const { return laneCount_; }
  float CoverDensity() const { return coverDensity_; }
  float DestructibleDensity() const { return destructibleDensity_; }
  float DecorationDensity() const { return decorationDensity_; }
  // Scaled to the map's size and region count.
  int32_t MainCoverBudget() const { return ScaleBudget(mainCoverBudget_); }
  int32_t SecondaryCoverBudget() const { return ScaleBudget(secondaryCoverBudget_); }
  int32_t DestructibleBudget() const { return ScaleBudget(destructibleBudget_); }
  int32_t DecorativeRockBudget() const { return ScaleBudget(decorativeRockBudget_); }
  int32_t DecorativePropBudget() const { return ScaleBudget(decorativePropBudget_); }
  int32_t PlantBudget() const { return ScaleBudget(plantBudget_); }
  // As authored, for a Medium map.
  int32_t MediumMainCoverBudget() const { return mainCoverBudget_; }
  int32_t MediumSecondaryCoverBudget() const { return secondaryCoverBudget_; }
  int32_t MediumDestructibleBudget() const { return destructibleBudget_; }
  int32_t MediumDecorativeRockBudget() const { return decorativeRockBudget_; }
  int32_t MediumDecorativePropBudget() const { return decorativePropBudget_; }
  int32_t MediumPlantBudget() const { return plantBudget_; }
  int32_t DecorationSpacingCells() const { return decorationSpacingCells_; }
  int32_t ConfiguredSpawnOpenRadiusCells() const { return spawnOpenRadiusCells_; }
  int32_t ConfiguredObjectiveOpenRadiusCells() const { return objectiveOpenRadiusCells_; }
  // A Small map keeps a radius above 0 at 1.
  int32_t SpawnOpenRadiusCells() const;
  int32_t ObjectiveOpenRadiusCells() const;
  int32_t LaneClearHalfWidthCells() const { return laneClearHalfWidthCells_; }
  const MapTemplate& DestructibleTemplate() const { return destructibleTemplate_; }

  void ConfigureVisuals(std::vector<std::shared_ptr<MapThemeDefinition>> themes,
                        MapEdgeTreatment edgeTreatment);
  // Symmetry to 0..1; lanes to at most 5, below 2 to 1; cover to 0.04..0.25; destructible to
  // 0..1; decoration to 0..0.15.
  void Configure(int32_t seed, MapSize size, common::GameModeKind mode, MapTheme theme,
                 MapGenerationStrategy strategy, float symmetry, int32_t lanes, float cover,
                 float destructible, float decoration, MapTemplate destructibleTemplate);
  // Budgets to at least 0; spacing to 1..4; open radii to 1..3; lane clearance to 0..2.
  void ConfigureReadabilityBudgets(int32_t mainCover, int32_t secondaryCover, int32_t destructibles,
                                   int32_t rocks, int32_t props, int32_t plants,
                                   int32_t decorationSpacing, int32_t spawnOpenRadius,
                                   int32_t objectiveOpenRadius, int32_t laneClearHalfWidth);
  void SetSeed(int32_t seed) { seed_ = seed; }
  // Tools pick the size presets; a missing record stands for the defaults.
  void SetSizePresets(std::optional<MapSizePresets> presets) { sizePresets_ = presets; }

  static void DescribeFields(engine::assets::FieldList<MapGenerationSettings>& f);

 private:
  int32_t ScaleBudget(int32_t mediumBudget) const;

  int32_t seed_ = 41001;
  MapSize size_ = MapSize::Medium;
  mutable std::optional<MapSizePresets> sizePresets_ = MapSizePresets();
  common::GameModeKind targetGameMode_ = common::GameModeKind::Annihilation;
  MapTheme theme_ = MapTheme::Mixed;
  std::vector<std::shared_ptr<MapThemeDefinition>> visualThemes_;
  MapEdgeTreatment edgeTreatment_ = MapEdgeTreatment::None;
  MapGenerationStrategy strategy_ = MapGenerationStrategy::CompetitiveSymmetric;
  float symmetry_ = 1.0f;
  int32_t laneCount_ = 3;
  float coverDensity_ = 0.09f;
  float destructibleDensity_ = 0.12f;
  float decorationDensity_ = 0.025f;
  int32_t mainCoverBudget_ = 12;
  int32_t secondaryCoverBudget_ = 8;
  int32_t destructibleBudget_ = 4;
  int32_t decorativeRockBudget_ = 2;
  int32_t decorativePropBudget_ = 3;
  int32_t plantBudget_ = 2;
  int32_t decorationSpacingCells_ = 2;
  int32_t spawnOpenRadiusCells_ = 2;
  int32_t objectiveOpenRadiusCells_ = 2;
  int32_t laneClearHalfWidthCells_ = 1;
  MapTemplate destructibleTemplate_;
};

}  // namespace brasswold::maps::authoring

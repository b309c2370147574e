#pragma once
// One visual theme: the ground tiles, rocks, plants and props that dress a generated map, and
// how many of its plants stay.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "engine/math/random.h"
#include "game/maps/map_asset_entry.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps::authoring {

class MapThemeDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MapThemeDefinition";

  MapTheme Theme() const { return theme_; }
  const std::vector<MapTemplate>& Ground() const { return ground_; }

  // The plant retention is clamped to 0..1.
  void Configure(MapTheme theme, std::vector<MapTemplate> floors, std::vector<MapTemplate> rocks,
                 std::vector<MapTemplate> plants, std::vector<MapTemplate> props,
                 float plantRetention);
  // A rock from the rock pool, a plant from the plant pool (kept with the retention
  // probability), anything else from the prop pool; none from an empty pool or a dropped plant.
  MapTemplate ChooseDecoration(MapAssetCategory category, engine::math::Random& random) const;

  static void DescribeFields(engine::assets::FieldList<MapThemeDefinition>& f);

 private:
  MapTheme theme_ = MapTheme::Mixed;
  std::vector<MapTemplate> ground_;
  std::vector<MapTemplate> rocks_;
  std::vector<MapTemplate> plants_;
  std::vector<MapTemplate> props_;
  float plantRetention_ = 1.0f;
};

}  // namespace brasswold::maps::authoring

/*
 * Stores a theme's template pools and picks decorations from them with the caller's random source.
 * The same source and the same order of calls are needed to repeat a choice.
 */
#include "game/maps/authoring/map_theme_definition.h"

#include <algorithm>
#include <utility>

namespace brasswold::maps::authoring {

void MapThemeDefinition::Configure(MapTheme theme, std::vector<MapTemplate> floors,
                                   std::vector<MapTemplate> rocks, std::vector<MapTemplate> plants,
                                   std::vector<MapTemplate> props, float plantRetention) {
  theme_ = theme;
  ground_ = std::move(floors);
  rocks_ = std::move(rocks);
  plants_ = std::move(plants);
  props_ = std::move(props);
  // NaN fails the comparison and becomes 0.
  plantRetention_ = plantRetention >= 0.0f ? std::min(plantRetention, 1.0f) : 0.0f;
}

MapTemplate MapThemeDefinition::ChooseDecoration(MapAssetCategory category,
                                                 engine::math::Random& random) const {
  const std::vector<MapTemplate>* pool = &props_;
  if (category == MapAssetCategory::Rock) {
    pool = &rocks_;
  } else if (category == MapAssetCategory::Plant) {
    // With a retention of 0.7, a draw of 0.8 drops the plant and 0.5 keeps it. The draw comes
    // before the empty-pool test, so an empty plant pool still uses up a random number.
    if (random.NextDouble() > plantRetention_) return nullptr;
    pool = &plants_;
  }
  if (pool->empty()) return nullptr;
  return (*pool)[static_cast<size_t>(random.Next(static_cast<int32_t>(pool->size())))];
}

void MapThemeDefinition::DescribeFields(engine::assets::FieldList<MapThemeDefinition>& f) {
  using T = MapThemeDefinition;
  f.Enum("theme", &T::theme_, MapTheme::Mixed);
  f.Array("ground", &T::ground_);
  f.Array("rocks", &T::rocks_);
  f.Array("plants", &T::plants_);
  f.Array("props", &T::props_);
  f.Float("plantRetention", &T::plantRetention_, 1.0f).Range(0.0f, 1.0f);
}

}  // namespace brasswold::maps::authoring

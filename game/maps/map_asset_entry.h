#pragma once
// One row of a map asset catalogue: an object template with its name, category, tags and use.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/field_list.h"
#include "engine/core/scene.h"
#include "game/maps/map_enums.h"

namespace brasswold::maps {

using MapTemplate = std::shared_ptr<engine::core::ObjectTemplate>;

class MapAssetEntry {
 public:
  MapAssetEntry() = default;
  // Rows are authored; tools and tests build them in code too.
  MapAssetEntry(MapTemplate objectTemplate, std::string displayName, MapAssetCategory category,
                std::vector<std::string> tags = {}, MapAssetUsage usage = MapAssetUsage::None);

  const MapTemplate& Template() const { return template_; }
  const std::string& DisplayName() const { return displayName_; }
  MapAssetCategory Category() const { return category_; }
  const std::vector<std::string>& Tags() const { return tags_; }
  MapAssetUsage Usage() const { return usage_; }

  static void DescribeFields(engine::assets::FieldList<MapAssetEntry>& f);

 private:
  MapTemplate template_;
  std::string displayName_;
  MapAssetCategory category_ = MapAssetCategory::Tank;
  std::vector<std::string> tags_;
  MapAssetUsage usage_ = MapAssetUsage::None;
};

}  // namespace brasswold::maps

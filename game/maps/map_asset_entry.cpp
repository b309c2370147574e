/*
 * Builds catalogue rows in code and describes the same five fields for loading.
 */
#include "game/maps/map_asset_entry.h"

#include <utility>

namespace brasswold::maps {

// A null template is accepted here; the generator's FindEntries passes over such rows.
MapAssetEntry::MapAssetEntry(MapTemplate objectTemplate, std::string displayName,
                             MapAssetCategory category, std::vector<std::string> tags,
                             MapAssetUsage usage)
    : template_(std::move(objectTemplate)),
      displayName_(std::move(displayName)),
      category_(category),
      tags_(std::move(tags)),
      usage_(usage) {}

void MapAssetEntry::DescribeFields(engine::assets::FieldList<MapAssetEntry>& f) {
  f.Ref("template", &MapAssetEntry::template_);
  f.String("displayName", &MapAssetEntry::displayName_);
  // The Tank default here and the None default for usage repeat the member initializers, so change
  // them together.
  f.Enum("category", &MapAssetEntry::category_, MapAssetCategory::Tank);
  f.Array("tags", &MapAssetEntry::tags_);
  f.Enum("usage", &MapAssetEntry::usage_, MapAssetUsage::None);
}

}  // namespace brasswold::maps

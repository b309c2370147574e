/*
 * Resolves row indices to entry pointers and describes the rows for loading.
 */
#include "game/maps/map_asset_catalog.h"

namespace brasswold::maps {

const MapAssetEntry* MapAssetCatalog::Row(int64_t index) const {
  // Tested while still signed: -1 cast to size_t would be a huge index.
  if (index < 0 || index >= static_cast<int64_t>(entries_.size())) return nullptr;
  const auto& row = entries_[static_cast<size_t>(index)];
  return row ? &*row : nullptr;
}

void MapAssetCatalog::DescribeFields(engine::assets::FieldList<MapAssetCatalog>& f) {
  f.Array("entries", &MapAssetCatalog::entries_);
}

}  // namespace brasswold::maps

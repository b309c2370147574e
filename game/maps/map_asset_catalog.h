#pragma once
// The catalogue of placeable assets shared by maps; a placement names a row by its index. Rows
// may be missing (null in the data), which the validator reports.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "game/maps/map_asset_entry.h"

namespace brasswold::maps {

class MapAssetCatalog : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MapAssetCatalog";

  MapAssetCatalog() = default;
  explicit MapAssetCatalog(std::vector<std::optional<MapAssetEntry>> entries)
      : entries_(std::move(entries)) {}

  const std::vector<std::optional<MapAssetEntry>>& Entries() const { return entries_; }
  // The row at index, or none when the index is out of range or the row is missing.
  const MapAssetEntry* Row(int64_t index) const;

  static void DescribeFields(engine::assets::FieldList<MapAssetCatalog>& f);

 private:
  std::vector<std::optional<MapAssetEntry>> entries_;
};

}  // namespace brasswold::maps

#pragma once
// The index every "android-assets" archive holds exactly one of (the archive asset of type
// "RemoteAssetIndex"): which of the archive's sprites and clips replace which built-in ones.
// A binding names an asset of the same archive; its key must be that asset's type name, ":"
// and its name, the key the registry looks overrides up by.

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/field_list.h"

namespace brasswold::updates {

struct RemoteAssetBinding {
  std::string key;
  // The name of an asset in the same archive.
  std::string asset;

  static void DescribeFields(engine::assets::FieldList<RemoteAssetBinding>& f);
};

struct RemoteAssetIndex {
  static constexpr const char* kAssetType = "RemoteAssetIndex";
  static constexpr size_t kMaxBindings = 256;

  std::optional<std::vector<std::optional<RemoteAssetBinding>>> bindings;

  static void DescribeFields(engine::assets::FieldList<RemoteAssetIndex>& f);
};

}  // namespace brasswold::updates

/*
 * Ties the asset index's JSON keys to its records; an absent "bindings" key reads as none, which
 * the loader can tell from an empty list.
 */
#include "game/updates/remote_asset_index.h"

#include "game/common/wire_json.h"

namespace brasswold::updates {

void RemoteAssetBinding::DescribeFields(engine::assets::FieldList<RemoteAssetBinding>& f) {
  common::TextField(f, "key", &RemoteAssetBinding::key);
  common::TextField(f, "asset", &RemoteAssetBinding::asset);
}

void RemoteAssetIndex::DescribeFields(engine::assets::FieldList<RemoteAssetIndex>& f) {
  f.Add("bindings", &RemoteAssetIndex::bindings, std::nullopt);
}

}  // namespace brasswold::updates

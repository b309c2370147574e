#include "game/updates/remote_asset_index.h"

#include "game/cloud/wire_json.h"

namespace brasswold::updates {

void RemoteAssetBinding::DescribeFields(engine::assets::FieldList<RemoteAssetBinding>& f) {
  cloud::TextField(f, "key", &RemoteAssetBinding::key);
  cloud::TextField(f, "asset", &RemoteAssetBinding::asset);
}

void RemoteAssetIndex::DescribeFields(engine::assets::FieldList<RemoteAssetIndex>& f) {
  f.Add("bindings", &RemoteAssetIndex::bindings, std::nullopt);
}

}  // namespace brasswold::updates

#pragma once
// The authored configuration of the boot-time updater ("Brasswold/UpdateConfiguration"): whether
// the updater may run at all, the release server's origin, the release channel and the
// installed package's version. The payment trace reads it too: the trace records only on beta
// builds. A build without the asset runs with neither.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"

namespace brasswold::updates {

class UpdateConfiguration : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "UpdateConfiguration";
  static constexpr const char* kResourcePath = "Brasswold/UpdateConfiguration";

  bool betaEnabled = false;
  std::string origin;
  std::string channel = "beta";
  int32_t nativeVersionCode = 5;
  std::string nativeVersionName = "1.0.1";

  static void DescribeFields(engine::assets::FieldList<UpdateConfiguration>& f);
};

}  // namespace brasswold::updates

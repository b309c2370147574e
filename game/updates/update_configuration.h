#pragma once
// The authored configuration of the boot-time updater ("Brasswold/UpdateConfiguration"): whether
// the updater may run at all, the release server's origin, the release channel and the
// installed package's version, the boot overlay, and what a package must be signed with. The
// payment trace reads it too: the trace records only on beta builds. A build without the asset
// runs with neither.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "engine/core/scene.h"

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
  // The boot overlay the updater shows.
  std::shared_ptr<engine::core::ObjectTemplate> bootView;
  // The host a package's store page may be on (the wallet-app store); empty admits none.
  std::string storeHost;
  // The SHA-256 of the certificate the game's packages are signed with, as 64 hexadecimal
  // digits. A manifest naming another signer is refused and the installer checks the package
  // against this one: the manifest comes from the same server as the package, so its own word
  // on the signer proves nothing. Empty: no package can be installed.
  std::string packageCertificateSha256;

  static void DescribeFields(engine::assets::FieldList<UpdateConfiguration>& f);
};

}  // namespace brasswold::updates

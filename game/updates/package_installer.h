#pragma once
// The platform's package installer as the updater reaches it: on Android the app-side class
// that checks a downloaded package and hands it to the system installer. The call is
// synchronous and answers a status text; only "permission" means something to the game (the
// player must first allow this app to install packages). Any other answer means the package
// went to the system, whose own confirmation the player must accept. A failure of the call
// throws, like any other error.

#include <cstdint>
#include <string>
#include <string_view>

namespace brasswold::updates {

class IPackageInstaller {
 public:
  static constexpr std::string_view kPermissionStatus = "permission";

  virtual ~IPackageInstaller() = default;
  // `certificateSha256` is the signer the package must carry: the build's pinned digest.
  virtual std::string Install(const std::string& packagePath, const std::string& sha256,
                              const std::string& certificateSha256, int32_t versionCode) = 0;
};

}  // namespace brasswold::updates
